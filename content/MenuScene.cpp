/*
 * Builds the menu in one pass: the 3D stage, then the logic components, then the panels, then the
 * listeners that join them. The panel builders write their widgets straight into fields of
 * MenuPerson, BonusDays and MenuTrain, so those components must exist first; the remaining handles
 * come back through return values, small structs or out parameters. After the build, control runs
 * through button and toggle listeners, which hold Refs and test them at each press. The panels
 * share one canvas, and the order in which they are built is the order in which they are drawn.
 */
#include "content/MenuScene.h"

#include <string>

#include "content/Clips.h"
#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/MenuCards.h"
#include "content/MenuPortrait.h"
#include "content/MenuWidgets.h"
#include "content/Scenes.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/meta/AudioManager.h"
#include "game/meta/BonusDays.h"
#include "game/meta/CameraWH.h"
#include "game/meta/ChangeScreen.h"
#include "game/meta/MenuPerson.h"
#include "game/meta/MenuTrain.h"
#include "game/meta/MerovadAds.h"
#include "game/meta/MusicBackground.h"
#include "game/meta/MusicSound.h"
#include "game/meta/OptionManager.h"

namespace dl::content {

namespace mp = menu_palette;

namespace {

constexpr float kTrainSpacing = 20.0f;  // the second train stands this far right of the first
const Color kSky = Color::FromBytes(120, 170, 215);

// ---------------------------------------------------------------- the stage

struct Stage {
  Camera* camera = nullptr;
  CameraWH* fitter = nullptr;
  Transform* mover = nullptr;
  Transform* left = nullptr;
  Transform* right = nullptr;
  // Index 0 is the train in the middle of the view while the mover stands at x = 0; BuildMenuScene
  // hands both to the carousel in this order.
  SceneObject* trains[2] = {nullptr, nullptr};
};

Stage BuildStage(Scene& scene) {
  Stage st;
  // These settings are static, not owned by the scene, so they are set outright here and do not
  // depend on what an earlier scene left behind. With no skybox, the camera's solid kSky colour is
  // the sky.
  RenderSettings::SetSkybox(nullptr);
  RenderSettings::SetFog(false);
  RenderSettings::SetAmbientLight(Color::FromBytes(110, 105, 100));
  SceneObject& sunObj = scene.CreateObject("Sun");
  sunObj.transform().SetEulerAngles({45, -35, 0});
  Light& sun = sunObj.AddComponent<Light>();
  sun.color = Color::FromBytes(255, 240, 210);
  sun.intensity = 0.95f;
  RenderSettings::SetSun(&sun);

  SceneObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 6.5f, -27});
  // The camera drops 3.9 units over a distance of 27, a view about 8 degrees downwards, and stays
  // at x = 0, the spot where a chosen train has to stop.
  cam.transform().LookAt(Vector3{0, 2.6f, 0});
  Camera& camera = cam.AddComponent<Camera>();
  camera.clearFlags = CameraClearFlags::SolidColor;
  camera.backgroundColor = kSky;
  camera.farClipPlane = 400.0f;
  cam.AddComponent<AudioListener>();
  CameraWH& fitter = cam.AddComponent<CameraWH>();
  cam.AddComponent<ChangeScreen>().CameraWH = &fitter;
  st.camera = &camera;
  st.fitter = &fitter;

  SceneObject& stage = scene.CreateObject("TrainStage");
  // The heights stack up: the ground's top is at 0, the track bed's at 0.07, and the rails reach
  // from 0.07 to 0.23, so they rest on the bed without a gap.
  Box(stage, "Ground", {0, -0.1f, 0}, {200, 0.2f, 120}, palette::Ground, false);
  Box(stage, "TrackBed", {0, 0.02f, 0}, {200, 0.1f, 4.0f}, palette::TrackBed, false);
  Box(stage, "RailNear", {0, 0.15f, -0.72f}, {200, 0.16f, 0.08f}, palette::Steel, false);
  Box(stage, "RailFar", {0, 0.15f, 0.72f}, {200, 0.16f, 0.08f}, palette::Steel, false);
  Box(stage, "MesaL", {-45, 8, 60}, {40, 16, 20}, palette::Mesa, false);
  Box(stage, "MesaR", {50, 11, 70}, {50, 22, 24}, palette::Rock, false);
  Figure(stage, "Cactus", {-11, 0, 6},
         {{"Stem", Shape::Capsule, {0, 1.5f, 0}, {0.6f, 3.0f, 0.6f}, palette::Cactus},
          {"Arm", Shape::Capsule, {0.55f, 1.9f, 0}, {0.35f, 1.2f, 0.35f}, palette::Cactus}});
  // The distance between the two points has to equal kTrainSpacing. With the mover at x = 0,
  // Train1 stands at the centre and Train2 at 20; with the mover at -20, Train1 is at -20 and
  // Train2 at the centre. Any other distance would leave the second train off centre.
  SceneObject& left = Child(stage, "PointLeft", {-kTrainSpacing, 0, 0});
  SceneObject& right = Child(stage, "PointRight", {0, 0, 0});
  SceneObject& mover = Child(stage, "MoverTrain", {0, 0.2f, 0});
  // The mover's own height stays; only its x slides between the two points.
  left.transform().SetLocalPosition({-kTrainSpacing, 0.2f, 0});
  right.transform().SetLocalPosition({0, 0.2f, 0});
  for (int i = 0; i < 2; ++i) {
    SceneObject& t = Child(mover, i == 0 ? "Train1" : "Train2", {kTrainSpacing * static_cast<float>(i), 0, 0});
    t.transform().SetLocalEulerAngles({0, 90, 0});  // side on: the chimney to the right
    BuildLocoModel(t, kTrainPaint[i], false);
    st.trains[i] = &t;
  }
  st.mover = &mover.transform();
  st.left = &left.transform();
  st.right = &right.transform();
  return st;
}

// ---------------------------------------------------------------- the panels

Text& Ink(SceneObject& parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& value,
          int fontSize, TextAnchor align = TextAnchor::MiddleCenter, Color color = mp::Ink) {
  // The anchor is the parent's centre, so positions are offsets from there with y pointing up; a
  // negative y lies in the lower half.
  return Label(parent, name, {0.5f, 0.5f}, pos, size, value, {fontSize, align, color});
}

SceneObject& PanelBox(SceneObject& parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& title,
                      Color shade = mp::Panel) {
  Image& img = Box2D(parent, name, {0.5f, 0.5f}, pos, size, shade);
  img.raycastTarget = true;  // a panel takes the pointer, so nothing below it is pressed by mistake
  SceneObject& p = img.gameObject();
  // Anchored to the top edge, so the title keeps its distance from it whatever the panel's height;
  // callers place their own content from the centre.
  Label(p, "Title", {0.5f, 1}, {0, -46}, {size.x - 40, 70}, title, {42, TextAnchor::MiddleCenter, mp::Note});
  return p;
}

// Handles for BuildMenuScene, which gives the wallet to MenuPerson and the toggles to MusicSound.
struct TopBar {
  Text* wallet = nullptr;
  Toggle* music = nullptr;
  Toggle* sound = nullptr;
};

TopBar BuildTopBar(SceneObject& canvas) {
  TopBar bar;
  RectTransform& strip = Ui(canvas, "TopBar", {0.5f, 1}, {0, -50}, {0, 100});
  // The anchors span the whole top edge, and the width of 0 given above is added to that span, so
  // the strip is as wide as the canvas at any aspect ratio.
  strip.anchorMin = {0, 1};
  strip.anchorMax = {1, 1};
  strip.gameObject().AddComponent<Image>().color = Color(0, 0, 0, 0.35f);
  Image& icon = Box2D(strip.gameObject(), "BondIcon", {0, 0.5f}, {50, 0}, {54, 36}, palette::Bond);
  icon.raycastTarget = false;
  Box2D(icon.gameObject(), "Seal", {0.5f, 0.5f}, {0, 0}, {20, 20}, Color::FromBytes(200, 230, 190)).raycastTarget = false;
  Label(strip.gameObject(), "WalletLabel", {0, 0.5f}, {155, 0}, {140, 60}, "Облигации:",
        {26, TextAnchor::MiddleLeft, mp::Ink});
  bar.wallet = &Label(strip.gameObject(), "Wallet", {0, 0.5f}, {280, 0}, {100, 60}, "0",
                      {34, TextAnchor::MiddleLeft, mp::Note});
  // The toggles hang from the right edge and the wallet from the left, so a wider screen moves the
  // groups apart instead of shifting them off their sides.
  bar.music = &MenuToggle(strip.gameObject(), "Music", {1, 0.5f}, {-290, 0}, "Музыка");
  bar.sound = &MenuToggle(strip.gameObject(), "Sound", {1, 0.5f}, {-110, 0}, "Звук");
  return bar;
}

// Bond amounts stand at even indices and items at odd ones, and the icon choice in
// BuildRewardPanel relies on that alternation. Index 3 is day 4, the day named in the character
// panel's bonus note.
const char* const kRewardTexts[BonusDays::kRewardCount] = {"100", "Катана", "150", "Зомби",
                                                           "300", "Турели", "350", "Лошадь"};

void BuildRewardPanel(SceneObject& canvas, BonusDays& days, SceneObject*& panelOut, Button*& nextOut) {
  SceneObject& p = PanelBox(canvas, "RewardPanel", {0, -30}, {660, 900}, "Ежедневная награда");
  panelOut = &p;
  Ink(p, "Subtitle", {0, 330}, {600, 50}, "Заходите каждый день за новой наградой", 26);
  SceneObject& tiles = Ui(p, "Tiles", {0.5f, 0.5f}, {0, 0}, {0, 0}).gameObject();
  for (int i = 0; i < BonusDays::kRewardCount; ++i) {
    // Four columns at x = -225, -75, 75 and 225 in two rows: i = 5 lands at (-75, -20). The layout
    // holds eight tiles; with i = 8 the position would be that of i = 4 again.
    const float x = -225.0f + 150.0f * static_cast<float>(i % 4);
    const float y = i < 4 ? 170.0f : -20.0f;
    Image& tile = Box2D(tiles, "Day" + std::to_string(i + 1), {0.5f, 0.5f}, {x, y}, {136, 170}, mp::Tile);
    tile.raycastTarget = false;
    SceneObject& t = tile.gameObject();
    Label(t, "Day", {0.5f, 1}, {0, -24}, {136, 40}, "День " + std::to_string(i + 1), {26, TextAnchor::MiddleCenter, mp::Note});
    const bool bonds = i % 2 == 0;
    Box2D(t, "Icon", {0.5f, 0.5f}, {0, 6}, {bonds ? 60.0f : 50.0f, 40}, bonds ? palette::Bond : mp::Gold).raycastTarget = false;
    Label(t, "Reward", {0.5f, 0}, {0, 30}, {136, 40}, kRewardTexts[i], {26, TextAnchor::MiddleCenter, mp::Ink});
    // The mark of a claimed day: a green veil over the tile.
    Image& mark = Box2D(t, "Mark", {0.5f, 0.5f}, {0, 0}, {136, 170}, Color(0.15f, 0.55f, 0.2f, 0.8f));
    mark.raycastTarget = false;
    Label(mark.gameObject(), "Got", {0.5f, 0.5f}, {0, 0}, {136, 40}, "Получено", {24, TextAnchor::MiddleCenter, mp::Ink});
    mark.gameObject().SetActive(false);
    // Appended in loop order, so rewardImages[i] is the mark of day i + 1. The marks start hidden.
    days.rewardImages.emplace_back(&mark);
  }
  days.timerText = &Ink(p, "Timer", {0, -160}, {600, 50}, "", 30);
  Button& claim = MenuButton(p, "Claim", {0.5f, 0.5f}, {0, -250}, {320, 96}, "Забрать", mp::Gold, 36);
  days.claimButton = &claim;
  nextOut = &MenuButton(p, "Next", {0.5f, 0.5f}, {0, -365}, {320, 86}, "Далее", mp::Face, 32);
}

void BuildPersonPanel(Scene& scene, SceneObject& canvas, MenuPerson& person, SceneObject*& panelOut) {
  SceneObject& p = PanelBox(canvas, "PersonPanel", {0, -40}, {680, 1060}, "Персонаж");
  panelOut = &p;
  // MenuPerson receives the frame image, and giving it another card's sprite is enough to change
  // the figure, because the frame carries its own PortraitView.
  person.imgPerson = &BuildPortrait(p, "Portrait", {0.5f, 0.5f}, {-175, 285}, {270, 290});
  person.namePerson = &Ink(p, "Name", {150, 385}, {340, 56}, "", 36, TextAnchor::MiddleLeft, mp::Note);
  person.infoPerson = &Ink(p, "Info", {150, 290}, {340, 130}, "", 24, TextAnchor::UpperLeft);
  Ink(p, "PriceLabel", {95, 190}, {230, 50}, "Цена:", 30, TextAnchor::MiddleLeft);
  person.textBondPerson = &Ink(p, "Price", {165, 190}, {170, 50}, "0", 30, TextAnchor::MiddleLeft, mp::Note);
  Text& note = Ink(p, "BonusNote", {0, 108}, {620, 44}, "Открывается наградой 4-го дня", 26,
                   TextAnchor::MiddleCenter, mp::Note);
  // The field takes the object and not the Text, since the wording is fixed and the note is shown
  // or hidden as a whole.
  person.txtBonusZombie = &note.gameObject();
  SceneObject& stats = Ui(p, "Stats", {0.5f, 0.5f}, {0, 0}, {0, 0}).gameObject();
  // Pointers to the fields let one loop create and assign the labels. The order decides the place
  // on screen: the first five fill the left column from the top, the last five the right.
  Ref<Text>* fields[10] = {&person.speedText, &person.jumpText,     &person.shadow,      &person.nightEye,
                           &person.lifeStrong, &person.heal,        &person.regeneration, &person.melleAttack,
                           &person.shooting,  &person.reloadGun};
  for (int i = 0; i < 10; ++i) {
    // For i = 7 this gives x = 160 and y = 45 - 52 * 2 = -59, the third row on the right, which is
    // melleAttack.
    const float x = i < 5 ? -160.0f : 160.0f;
    const float y = 45.0f - 52.0f * static_cast<float>(i % 5);
    *fields[i] = &Ink(stats, "Stat" + std::to_string(i), {x, y}, {310, 50}, "", 26, TextAnchor::MiddleLeft);
  }
  person.prevButton = &MenuButton(p, "Prev", {0.5f, 0.5f}, {-250, -300}, {130, 96}, "<", mp::Face, 44);
  person.nextButton = &MenuButton(p, "Next", {0.5f, 0.5f}, {250, -300}, {130, 96}, ">", mp::Face, 44);
  person.buyCashPerson = &MenuButton(p, "Buy", {0.5f, 0.5f}, {0, -300}, {280, 96}, "Купить", mp::Gold, 34);
  person.btnPlay = &MenuButton(p, "Play", {0.5f, 0.5f}, {0, -425}, {340, 100}, "Играть", mp::Go, 38);

  // The name and description of each card, copied onto the card when it is shown.
  SceneObject& texts = scene.CreateObject("CardTexts");
  RectTransform::GetOrAdd(texts);
  // These Text components serve as storage, not as labels. Both lists are filled in card order, so
  // entry i belongs to the card with numPerson i.
  for (int i = 0; i < kCardCount; ++i) {
    Text& n = texts.scene().CreateObject("Name" + std::to_string(i), &texts.transform()).AddComponent<Text>();
    n.text = CardNames()[static_cast<size_t>(i)];
    person.namesPersons.emplace_back(&n);
    Text& d = texts.scene().CreateObject("Info" + std::to_string(i), &texts.transform()).AddComponent<Text>();
    d.text = CardInfos()[static_cast<size_t>(i)];
    person.infoPersons.emplace_back(&d);
  }
  // An inactive parent keeps the texts from being drawn, while their strings can still be read.
  texts.SetActive(false);
}

// Carries back what MenuTrain has no field for here: the panel to switch on and off, and its Back
// button.
struct TrainPanel {
  SceneObject* panel = nullptr;
  Button* back = nullptr;
};

// The panel's root has no image, so the trains on the stage remain visible between the header,
// which ends at y = 415, and the footer, which begins at -245. The buttons are made after the
// footer so that they are drawn on top of it.
TrainPanel BuildTrainPanel(SceneObject& canvas, MenuTrain& carousel, BonusDays& days) {
  TrainPanel tp;
  RectTransform& r = Ui(canvas, "TrainPanel", {0.5f, 0.5f}, {0, 0}, {720, 1280});
  tp.panel = &r.gameObject();
  SceneObject& p = r.gameObject();
  Image& head = Box2D(p, "Header", {0.5f, 0.5f}, {0, 470}, {620, 110}, mp::Panel);
  Label(head.gameObject(), "Title", {0.5f, 0.5f}, {0, 0}, {600, 90}, "Выберите поезд", {42, TextAnchor::MiddleCenter, mp::Note});
  Image& foot = Box2D(p, "Footer", {0.5f, 0.5f}, {0, -395}, {660, 300}, mp::Panel);
  foot.raycastTarget = true;
  carousel.prevButton = &MenuButton(p, "Prev", {0.5f, 0.5f}, {-250, -330}, {130, 96}, "<", mp::Face, 44);
  carousel.nextButton = &MenuButton(p, "Next", {0.5f, 0.5f}, {250, -330}, {130, 96}, ">", mp::Face, 44);
  carousel.btnPlay = &MenuButton(p, "Play", {0.5f, 0.5f}, {0, -330}, {300, 100}, "Играть", mp::Go, 38);
  tp.back = &MenuButton(p, "Back", {0.5f, 0.5f}, {0, -460}, {300, 80}, "Назад", mp::Quiet, 30);
  // Holds BonusDays because the click sound is played through it. This listener is separate from
  // the ones BuildMenuScene adds to Play and Back later, so a press runs both.
  Ref<BonusDays> sound(&days);
  for (Button* b : {carousel.prevButton.get(), carousel.nextButton.get(), carousel.btnPlay.get(), tp.back})
    b->onClick.AddListener([sound] { if (sound) sound->ButtonSoundTrain(); });
  return tp;
}

// Forwards its three buttons to BonusDays and returns the shade, not the box, so that hiding the
// returned object also removes the dimming behind it. It is left active here.
SceneObject& BuildPolicyPanel(SceneObject& canvas, BonusDays& days) {
  RectTransform& shade = FullShade(canvas, "PolicyPanel");
  SceneObject& box = PanelBox(shade.gameObject(), "Box", {0, 0}, {640, 800}, "Конфиденциальность", mp::Tile);
  Ink(box, "Text", {0, 150}, {560, 300},
      "Игра хранит ваш прогресс только на этом устройстве и показывает рекламу. Продолжая, вы принимаете "
      "политику конфиденциальности и условия использования.",
      28, TextAnchor::MiddleCenter);
  Ref<BonusDays> d(&days);
  MenuButton(box, "Policy", {0.5f, 0.5f}, {0, -60}, {520, 80}, "Политика конфиденциальности", mp::Quiet, 28)
      .onClick.AddListener([d] { if (d) d->Policy(); });
  MenuButton(box, "Terms", {0.5f, 0.5f}, {0, -160}, {520, 80}, "Условия использования", mp::Quiet, 28)
      .onClick.AddListener([d] { if (d) d->Terms(); });
  MenuButton(box, "Agree", {0.5f, 0.5f}, {0, -290}, {360, 100}, "Принимаю", mp::Go, 38)
      .onClick.AddListener([d] { if (d) d->PolicyAggree(); });
  return shade.gameObject();
}

// The shade is fully opaque, so once active it hides the stage as well as the panels built before
// it. MenuTrain gets both texts; the panel itself is returned.
SceneObject& BuildLoadPanel(SceneObject& canvas, MenuTrain& carousel) {
  RectTransform& shade = FullShade(canvas, "LoadPanel", Color(0.06f, 0.04f, 0.03f, 1.0f));
  SceneObject& p = shade.gameObject();
  Label(p, "Title", {0.5f, 0.5f}, {0, 120}, {600, 90}, "Dustline", {56, TextAnchor::MiddleCenter, mp::Note});
  carousel.txtLoad = &Label(p, "TxtLoad", {0.5f, 0.5f}, {0, 0}, {600, 80}, "", {44, TextAnchor::MiddleCenter, mp::Ink});
  Text& label = Label(p, "TxtBar", {0.5f, 0.5f}, {0, -80}, {600, 60}, "Загрузка", {30});
  label.SetEnabled(false);  // only its text is used, before the percentage
  carousel.txtbar = &label;
  p.SetActive(false);
  return p;
}

// ---------------------------------------------------------------- music and ads

void BuildMusic(Scene& scene) {
  SceneObject& holder = scene.CreateObject("MusicHolder");
  holder.AddComponent<MusicBackground>();
  AudioSource& music = holder.AddComponent<AudioSource>();
  music.clip = Clip("MenuMusic");
  music.loop = true;
  // The source begins muted and does not start on its own, so building the scene makes no music;
  // AudioManager gets the source below.
  music.mute = true;
  music.playOnAwake = false;
  music.volume = 0.5f;
  // A mixer may be absent; the source then simply has no output group.
  if (auto mixer = AudioSystem::Current().mixer()) music.outputAudioMixerGroup = mixer->FindGroup("Music");
  scene.CreateObject("AudioManager").AddComponent<AudioManager>().audioSourceMusic = &music;
}

// Passes on the shared template, so the countdown overlay is not part of the menu's own canvas.
void BuildAds(Scene& scene) {
  SceneObject& o = scene.CreateObject("Ads");
  o.AddComponent<MerovadAds>().countdownPrefab = AdCountdownTemplate();
}

}  // namespace

TemplateRef AdCountdownTemplate() {
  // A static local, so the template is made on the first call and later calls return the same one.
  static const TemplateRef t = MakeTemplate("AdCountdown", [](SceneObject& root) {
    RectTransform::GetOrAdd(root);
    root.AddComponent<Canvas>().sortingOrder = 50;
    CanvasScaler& scaler = root.AddComponent<CanvasScaler>();
    scaler.referenceResolution = kDesignSize;
    root.AddComponent<ChangeScreen>().CanvasScaler = &scaler;
    Image& box = Box2D(root, "Box", {0.5f, 0.5f}, {0, 200}, {360, 120}, Color(0, 0, 0, 0.78f));
    // The overlay sits above other canvases, so its box must let presses through to what lies
    // below.
    box.raycastTarget = false;
    Label(box.gameObject(), "Text", {0.5f, 0.5f}, {0, 0}, {340, 100}, "", {48, TextAnchor::MiddleCenter, mp::Ink});
  });
  return t;
}

// The stage comes first because the carousel needs its transforms, and the components come before
// the panels that fill them. Pointers such as rewardPanel are null until their builder has run, so
// the listeners that use them are added after the panels.
void BuildMenuScene(Scene& scene) {
  Stage stage = BuildStage(scene);

  SceneObject& canvas = ScreenCanvas(scene, "MenuCanvas");
  canvas.AddComponent<ChangeScreen>().CanvasScaler = canvas.GetComponent<CanvasScaler>();

  MenuPerson& person = scene.CreateObject("MenuPerson").AddComponent<MenuPerson>();
  person.characters = MakeCharacterCards();
  SceneObject& daysObj = scene.CreateObject("BonusDays");
  BonusDays& days = daysObj.AddComponent<BonusDays>();
  days._MenuPerson = &person;
  AudioSource& sfx = AddSfxSource(daysObj);
  days.sound = &sfx;
  days.clipBonus = AudioClips::Tone("Bonus", 988, 0.35f, 0.5f);
  days.clipButtonTrain = Clip("Click");
  MenuTrain& carousel = scene.CreateObject("MenuTrain").AddComponent<MenuTrain>();
  carousel.moverTrain = stage.mover;
  // The order must match the positions under the mover: entry 0 is centred at pointRight, entry 1
  // at pointLeft.
  carousel.trains = {stage.trains[0], stage.trains[1]};
  carousel.pointLeft = stage.left;
  carousel.pointRight = stage.right;
  MusicSound& options = scene.CreateObject("MusicSound").AddComponent<MusicSound>();
  options.mainMixer = AudioSystem::Current().mixer();
  scene.CreateObject("OptionManager").AddComponent<OptionManager>();

  TopBar bar = BuildTopBar(canvas);
  person.textBond = bar.wallet;
  options.toggleMusic = bar.music;
  options.toggleSound = bar.sound;
  Ref<MusicSound> opt(&options);
  bar.music->onValueChanged.AddListener([opt](bool on) { if (opt) opt->SetMusic(on); });
  bar.sound->onValueChanged.AddListener([opt](bool on) { if (opt) opt->SetSound(on); });

  SceneObject* rewardPanel = nullptr;
  Button* rewardNext = nullptr;
  // Keep this order of panels: the consent panel has to cover the reward, character and train
  // panels, and the loading panel has to cover them all.
  BuildRewardPanel(canvas, days, rewardPanel, rewardNext);
  SceneObject* personPanel = nullptr;
  BuildPersonPanel(scene, canvas, person, personPanel);
  TrainPanel trains = BuildTrainPanel(canvas, carousel, days);
  days.objPanelPolicy = &BuildPolicyPanel(canvas, days);
  carousel.panelLoad = &BuildLoadPanel(canvas, carousel);
  days.panel = rewardPanel;
  days.panelPerson = personPanel;

  // Moving between the panels.
  Ref<SceneObject> reward(rewardPanel), chars(personPanel), train(trains.panel);
  Ref<MenuPerson> who(&person);
  Ref<MenuTrain> ride(&carousel);
  // The old panel goes off before the new one comes on, so the two are not active together; a Ref
  // that is empty is skipped.
  auto show = [](const Ref<SceneObject>& off, const Ref<SceneObject>& on) {
    if (off) off->SetActive(false);
    if (on) on->SetActive(true);
  };
  rewardNext->onClick.AddListener([=] { show(reward, chars); });
  person.btnPlay->onClick.AddListener([=] {
    // The choice is stored before the train panel opens, so it is already saved when Play there
    // starts the game.
    if (who) who->SavePerson();
    show(chars, train);
  });
  trains.back->onClick.AddListener([=] {
    // During a load Back leaves the panels as they are, so the character panel cannot open while
    // the game is on its way. The click sound still plays, as its listener does not check this.
    if (ride && ride->IsLoading()) return;
    show(train, chars);
  });
  carousel.btnPlay->onClick.AddListener([ride] { if (ride) ride->PlayGame(); });
  // Switched off once their wiring is complete. The reward panel stays on as the first step, with
  // the consent panel above it.
  personPanel->SetActive(false);
  trains.panel->SetActive(false);

  BuildMusic(scene);
  BuildAds(scene);
}

}  // namespace dl::content
