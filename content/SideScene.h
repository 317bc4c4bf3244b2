// What the side scenes (the collect round, the obstacle course) share: a plain daylight sky and the
// loading screen a LoadScene shows while it loads another scene.
#pragma once

namespace dl {
class Scene;
class SceneObject;
class LoadScene;
class Camera;

namespace content {

/// A sun, ambient light, no fog and no sky box; the camera clears to a sky blue.
void DaylightSky(Scene& scene, Camera* camera);

/// A loading screen on the HUD (panel, bar, label, percentage; the panel off) for a LoadScene of sceneID.
/// Several loaders may share one panel: pass it back in as `panel` (nullptr makes it).
LoadScene& AddLoader(SceneObject& host, SceneObject& hud, int sceneID, SceneObject*& panel);

}  // namespace content
}  // namespace dl
