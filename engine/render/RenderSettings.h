// RenderSettings: the scene's sky, fog and ambient light. The values live with the current engine's
// RenderSystem and go back to the defaults below when a scene unloads: each scene builder sets its own.
//  - skybox: a material whose shader the window draws behind everything (the blended sky reads
//    "_Texture1", "_Texture2" and "_Blend"); nullptr draws the camera's background colour.
//  - fog: off by default; mode, density and linear start/end as the window's fog shader uses them.
//  - sun: the main directional light, held by Ref (empty once the light is destroyed).
// A static facade like Time: call it while an engine exists.
#pragma once

#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace dl {

class Light;
class Material;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettingsState {
  std::shared_ptr<Material> skybox;
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
  Ref<Light> sun;
};

class RenderSettings {
 public:
  static std::shared_ptr<Material> skybox() { return State().skybox; }
  static void SetSkybox(std::shared_ptr<Material> m) { State().skybox = std::move(m); }
  static bool fog() { return State().fog; }
  static void SetFog(bool on) { State().fog = on; }
  static Color fogColor() { return State().fogColor; }
  static void SetFogColor(const Color& c) { State().fogColor = c; }
  static FogMode fogMode() { return State().fogMode; }
  static void SetFogMode(FogMode m) { State().fogMode = m; }
  static float fogDensity() { return State().fogDensity; }
  static void SetFogDensity(float d);
  static float fogStartDistance() { return State().fogStartDistance; }
  static void SetFogStartDistance(float d) { State().fogStartDistance = d; }
  static float fogEndDistance() { return State().fogEndDistance; }
  static void SetFogEndDistance(float d) { State().fogEndDistance = d; }
  static Color ambientLight() { return State().ambientLight; }
  static void SetAmbientLight(const Color& c) { State().ambientLight = c; }
  /// The same colour as ambientLight (flat ambient: the sky colour is the ambient).
  static Color ambientSkyColor() { return State().ambientLight; }
  static void SetAmbientSkyColor(const Color& c) { State().ambientLight = c; }
  static Light* sun();
  static void SetSun(Light* light);
  /// Back to the defaults.
  static void Reset() { State() = RenderSettingsState{}; }
  static RenderSettingsState& State();
};

}  // namespace dl
