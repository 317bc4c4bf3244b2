// How a run ends in the game scene, bound where a player meets each ending:
//   death      the hub kills the body at zero health; 3 s later the dead panel shows two buttons:
//              HUD/DeadPanel/Menu    the end camera glides past the train, then HUD/EndMenu returns to the
//                                    menu scene
//              HUD/DeadPanel/Ad      an ad (PlayAds while it shows, CloseAds and StopInter when it closes)
//   time over  HUD/EndRun ends the run by the body's time-over ending; the end camera follows its text
//   day won    LineHUD/WinPanel/Menu (the win panel opens when the bridge is held) ends it by the body's
//              day-won ending and starts the end camera
// The end camera is placed behind and left of the active train when it is switched on and glides along x
// to the train's right.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {
class Scene;
class SceneObject;
class Loco;
class ThirdPersonController;

namespace content {

struct PlayerRig;
struct HandsRig;
struct LineRig;

/// Where the end camera starts, from the active train, and how far past it it glides.
inline constexpr Vector3 kEndCameraOffset{-12.0f, 9.0f, -18.0f};
inline constexpr float kEndCameraGlide = 24.0f;
inline constexpr float kEndCameraSpeed = 2.0f;

class RunEnding : public Behaviour {
 public:
  Ref<ThirdPersonController> body;
  Ref<SceneObject> endCamera;
  Ref<SceneObject> deadPanel;
  Ref<SceneObject> winPanel;
  Ref<SceneObject> endRunButton;
  std::vector<Ref<Loco>> locos;
  /// An ad started from the dead panel is showing.
  bool adShowing = false;

  /// Places the end camera by the active train and switches it on (once).
  void ShowEndCamera();
  /// Only while the body plays: not once it is dying or gone.
  void TimeOver();
  void DayWon();
  void WatchAd();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void AdClosed();
};

struct Endings {
  RunEnding* director = nullptr;
  SceneObject* deadMenu = nullptr;
  SceneObject* deadAd = nullptr;
  SceneObject* winMenu = nullptr;
  SceneObject* endRun = nullptr;
};

/// Call once in the game scene's builder, after the player, hands and line rigs.
Endings BindEndings(Scene& scene, const PlayerRig& player, const HandsRig& hands, const LineRig& line);

}  // namespace content
}  // namespace dl
