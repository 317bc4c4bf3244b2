/*
 * Puts the menu and progression components on one root object, builds their controls on a separate
 * canvas, and joins the two with listeners and field assignments. Clicks go from a button to
 * TimerAndPause or OptionManager, and toggle changes go to MusicSound, whose event then switches
 * the effects sources. The player and line rigs must be built beforehand, because their pointers
 * are read once during the build. FitScreens is a separate pass that covers what exists in the
 * scene when it runs.
 */
#include "content/MetaRig.h"

#include <string>

#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/MenuCards.h"
#include "content/MenuPortrait.h"
#include "content/MenuScene.h"
#include "content/MenuWidgets.h"
#include "content/PlayerRig.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/physics/Collider.h"
#include "game/line/Loco.h"
#include "game/line/ObjectSpawner.h"
#include "game/line/TimeManager.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/Interactive.h"
#include "game/line/Tutorial.h"
#include "game/meta/CameraWH.h"
#include "game/meta/ChangeScreen.h"
#include "game/meta/GetBonusDay.h"
#include "game/meta/LoadBonusPurchase.h"
#include "game/meta/LoadPerson.h"
#include "game/meta/MerovadAds.h"
#include "game/meta/MusicSound.h"
#include "game/meta/OptionManager.h"
#include "game/meta/PingInternet.h"
#include "game/meta/PrefsKeys.h"
#include "game/meta/TimerAndPause.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content {

namespace mp = menu_palette;

namespace {

// Both indices go to OptionManager::LevelChange, from the pause box's Menu and Restart buttons, so
// they have to agree with the scene numbering used there. Restart is thus an ordinary level change
// to the game scene.
constexpr int kMenuSceneIndex = 0;
constexpr int kGameSceneIndex = 1;

// Takes the pointer itself, so a press between its buttons stops at the box. The title is 40 units
// narrower than the box: 520 for the pause box's 560.
SceneObject& Box(SceneObject& parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& title) {
  Image& img = Box2D(parent, name, {0.5f, 0.5f}, pos, size, mp::Tile);
  img.raycastTarget = true;
  Label(img.gameObject(), "Title", {0.5f, 1}, {0, -46}, {size.x - 40, 70}, title, {40, TextAnchor::MiddleCenter, mp::Note});
  return img.gameObject();
}

}  // namespace

// Parts of the rigs may be null: they are either passed on as null or tested before use, so an
// incomplete player still yields a MetaRig.
MetaRig BuildMetaRig(Scene& scene, const PlayerRig& player, const LineRig& line, const MetaHooks& hooks) {
  MetaRig out;
  SceneObject& root = scene.CreateObject("MetaRig");

  // ---------------------------------------------------------------- the HUD's part
  SceneObject& hud = ScreenCanvas(scene, "MetaHUD", 5);
  out.portrait = &BuildPortrait(hud, "Portrait", {0, 1}, {62, -330}, {96, 104});

  LoadPerson& person = root.AddComponent<LoadPerson>();
  person.characters = MakeCharacterCards();
  person.Player = player.body;
  person._Interactive = player.hub;
  person.imgMenuPerson = out.portrait;
  out.person = &person;

  LoadBonusPurchase& start = root.AddComponent<LoadBonusPurchase>();
  start.horse = hooks.horse;
  start.katana = hooks.katana;
  for (SceneObject* t : hooks.turrets) start.objLayerTurrel.emplace_back(t);
  // A null loco still adds an entry, which keeps the train list's indices equal to those of
  // line.locos.
  for (Loco* loco : line.locos) start.train.emplace_back(loco ? &loco->gameObject() : nullptr);
  start._Interactive = player.hub;
  start._ObjectSpawner = line.spawner;
  start._TimeManager = line.clock;
  start._Tutorial = hooks.tutorial;
  out.start = &start;
  // Without a pick-up collider the component is not added at all, rather than added with an empty
  // field.
  if (hooks.katanaPickUp) root.AddComponent<GetBonusDay>().colKatana = hooks.katanaPickUp;

  OptionManager& options = root.AddComponent<OptionManager>();
  MusicSound& music = root.AddComponent<MusicSound>();
  music.mainMixer = AudioSystem::Current().mixer();

  // ---------------------------------------------------------------- the pause
  TimerAndPause& pause = root.AddComponent<TimerAndPause>();
  out.pause = &pause;
  // Listeners capture this Ref by value and test it on every call, so a click that finds no
  // component does nothing. The other listeners here follow the same pattern.
  Ref<TimerAndPause> pauseRef(&pause);
  Button& pauseButton = MenuButton(hud, "PauseButton", {1, 1}, {-60, -220}, {90, 80}, "II", mp::Face, 34);
  pauseButton.onClick.AddListener([pauseRef] { if (pauseRef) pauseRef->OpenPanel(); });

  RectTransform& shade = FullShade(hud, "PausePanel", Color(0, 0, 0, 0.55f));
  SceneObject& box = Box(shade.gameObject(), "Box", {0, -140}, {560, 620}, "Пауза");
  MenuButton(box, "Resume", {0.5f, 0.5f}, {0, 140}, {400, 96}, "Продолжить", mp::Go, 36)
      .onClick.AddListener([pauseRef] { if (pauseRef) pauseRef->ClosePanelMenu(); });
  Ref<OptionManager> opt(&options);
  MenuButton(box, "Menu", {0.5f, 0.5f}, {0, 35}, {400, 90}, "В меню", mp::Face, 34)
      .onClick.AddListener([opt] { if (opt) opt->LevelChange(kMenuSceneIndex); });
  MenuButton(box, "Restart", {0.5f, 0.5f}, {0, -80}, {400, 90}, "Заново", mp::Face, 34)
      .onClick.AddListener([opt] { if (opt) opt->LevelChange(kGameSceneIndex); });
  // The two toggles stand 190 units apart, 5 more than the 185 that plate and label take up
  // together.
  Toggle& musicToggle = MenuToggle(box, "Music", {0.5f, 0.5f}, {-95, -200}, "Музыка");
  Toggle& soundToggle = MenuToggle(box, "Sound", {0.5f, 0.5f}, {95, -200}, "Звук");
  music.toggleMusic = &musicToggle;
  music.toggleSound = &soundToggle;
  Ref<MusicSound> musicRef(&music);
  musicToggle.onValueChanged.AddListener([musicRef](bool on) { if (musicRef) musicRef->SetMusic(on); });
  soundToggle.onValueChanged.AddListener([musicRef](bool on) { if (musicRef) musicRef->SetSound(on); });
  // After every sound change (the first frame's too): the effects sources follow the stored option.
  Ref<AudioSource> shared(hooks.sound ? hooks.sound->GetComponent<AudioSource>() : nullptr);
  // Either source may be missing; the listener below tests both, so the option still works for the
  // one that exists.
  Ref<AudioSource> hubSound = player.hub ? player.hub->sound : Ref<AudioSource>();
  music.uEnemySound.AddListener([shared, hubSound] {
    // Reads the stored option, not the toggle's state. Just the value 1 means on; kSwitchMissing
    // is what comes back when nothing has been stored.
    const bool on = Prefs::GetInt(PrefsKeys::Sound, PrefsKeys::kSwitchMissing) == 1;
    if (shared) shared->SetEnabled(on);
    if (hubSound) hubSound->SetEnabled(on);
  }, &music);
  // Box, buttons and toggles are all descendants of the shade, so this one switch hides the whole
  // pause panel and gives the pointer back to the HUD.
  shade.gameObject().SetActive(false);
  out.pausePanel = &shade.gameObject();
  pause.panelMenu = &shade.gameObject();
  // This is the same death panel that BuildPlayerRig stores in the body, not a copy, so that
  // builder has to have run first.
  pause.panelGameOver = player.body ? player.body->panelDead : Ref<SceneObject>();
  pause.Player = player.body;
  pause.isJump = player.inputs;
  // The group can be looked up only on an existing mixer; with none, pause.mainMixer keeps its
  // default.
  if (auto mixer = AudioSystem::Current().mixer()) pause.mainMixer = mixer->FindGroup("SFX");

  // ---------------------------------------------------------------- the connectivity guard
  // A box at the top, clear of the pause panel's buttons: play may go on under it once the pause is closed.
  SceneObject& offline = Box(hud, "NoInternetPanel", {0, 330}, {600, 290}, "Нет интернета");
  Label(offline, "Text", {0.5f, 0.5f}, {0, 20}, {540, 80}, "Проверьте подключение к сети", {28, TextAnchor::MiddleCenter, mp::Ink});
  Button& retry = MenuButton(offline, "Retry", {0.5f, 0.5f}, {0, -85}, {300, 86}, "Повторить", mp::Gold, 32);
  offline.SetActive(false);
  out.noInternetPanel = &offline;
  PingInternet& guard = root.AddComponent<PingInternet>();
  guard.TimerAndPause = &pause;
  guard.panelStopInternet = &offline;
  // Retry gets no listener in this builder; the guard is handed the button itself.
  guard.retryButton = &retry;
  out.guard = &guard;

  // ---------------------------------------------------------------- ads
  scene.CreateObject("Ads").AddComponent<MerovadAds>().countdownPrefab = AdCountdownTemplate();

  return out;
}

void FitScreens(Scene& scene) {
  for (Camera* camera : scene.FindObjectsOfType<Camera>(true)) {
    SceneObject& o = camera->gameObject();
    // Makes a repeated call harmless: a camera that already has its fitter is left alone,
    // including its ChangeScreen.
    if (o.GetComponent<CameraWH>()) continue;
    CameraWH& fitter = o.AddComponent<CameraWH>();
    o.AddComponent<ChangeScreen>().CameraWH = &fitter;
  }
  for (CanvasScaler* scaler : scene.FindObjectsOfType<CanvasScaler>(true)) {
    SceneObject& o = scaler->gameObject();
    bool driven = false;
    // Looks for a ChangeScreen that drives this very scaler. Finding any ChangeScreen would not be
    // enough, since one on the same object may serve a camera instead.
    for (ChangeScreen* c : o.GetComponents<ChangeScreen>()) driven = driven || c->CanvasScaler == scaler;
    if (!driven) o.AddComponent<ChangeScreen>().CanvasScaler = scaler;
  }
}

}  // namespace dl::content
