// What the game scene holds of the menus and progression: the chosen character applied in the creation
// phase (the same seven cards as the menu), the run start with the unlocks and the chosen train, the pause
// with its close, menu and restart buttons, the no-internet panel with Retry, the options, the ads object,
// and screen fitting on every camera and canvas.
//
// Layout (paths from the scene root):
//   MetaRig                      LoadPerson, LoadBonusPurchase, TimerAndPause, PingInternet, MusicSound,
//                                OptionManager
//   MetaHUD                      a canvas above the HUD: Portrait (the chosen character), PauseButton,
//                                PausePanel/Box/{Resume, Menu, Restart, Music, Sound} (off),
//                                NoInternetPanel/Box/Retry (off)
//   Ads                          MerovadAds (a copy that removes itself when the menu's is kept)
// Run-start hooks the scene fills in as those parts land: the horse, the katana with its pick-up collider,
// the portable turrets and the tutorial (MetaHooks); until then the unlocks have nothing to switch on. The
// sound option's listeners switch the shared "Sound" source and the hub's own source with it: the weapons,
// the explosion and the sheriff play only while those sources are enabled.
#pragma once

#include <vector>

namespace dl {
class Collider;
class Image;
class LoadBonusPurchase;
class LoadPerson;
class PingInternet;
class Scene;
class SceneObject;
class TimerAndPause;
class Tutorial;
namespace content {

struct PlayerRig;
struct LineRig;

/// The run start's objects from other parts of the scene; null where the scene has none yet.
struct MetaHooks {
  SceneObject* horse = nullptr;
  SceneObject* katana = nullptr;
  Collider* katanaPickUp = nullptr;  // switched on by GetBonusDay when the katana is unlocked
  std::vector<SceneObject*> turrets;
  Tutorial* tutorial = nullptr;
  SceneObject* sound = nullptr;  // the "Sound"-tagged shared effects source, switched with the sound option
};

struct MetaRig {
  LoadPerson* person = nullptr;
  LoadBonusPurchase* start = nullptr;
  TimerAndPause* pause = nullptr;
  PingInternet* guard = nullptr;
  SceneObject* pausePanel = nullptr;
  SceneObject* noInternetPanel = nullptr;
  Image* portrait = nullptr;
};

/// Call once in the game scene's builder, after the player and the line.
MetaRig BuildMetaRig(Scene& scene, const PlayerRig& player, const LineRig& line, const MetaHooks& hooks = {});

/// Fits every camera (CameraWH, driven by a ChangeScreen) and every canvas scaler (ChangeScreen) of the
/// scene built so far; call last in a builder. The player's camera follows the camera rig's lens, which
/// sets its view after every frame, so there the rig has the last word.
void FitScreens(Scene& scene);

}  // namespace content
}  // namespace dl
