/*
 * Builds a television in the hut, a mast with six switchable views, and a recorder with three
 * cameras of its own, then wires the buttons that drive them. Walking into the zone by the
 * television offers a use button; that button and the panel's camera buttons call CameraTV, while
 * the recorder's buttons call CameraRecord. Indices tie the parts together: button i, camera entry
 * i and look i must stay in the same order. The recorder is built before the monitor's panel
 * because that panel's listeners capture it.
 */
#include "content/MonitorRig.h"

#include <string>

#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/PlayerRig.h"
#include "content/PropsRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/line/BadTVEffect.h"
#include "game/line/BleachEffect.h"
#include "game/line/CameraRecord.h"
#include "game/line/CameraTV.h"
#include "game/line/ImageEffect.h"
#include "game/line/PosterizeEffect.h"
#include "game/line/RGBShiftEffect.h"
#include "game/line/ScanlinesEffect.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content {

namespace {

constexpr Color kCase = Color::FromBytes(46, 44, 42);
constexpr Color kScreen = Color::FromBytes(170, 215, 255);
constexpr Color kLens = Color::FromBytes(30, 60, 110);
// Indexed like the views, so entry i has to name the look that AddLook gives for i; reordering one
// without the other mislabels the buttons.
constexpr const char* kCameraNames[6] = {"Обычная", "Помехи", "Выцвет", "Постер", "Сдвиг RGB", "Развёртка"};

// A camera body with its lens, facing its parent's +z.
void CameraBox(SceneObject& parent, const std::string& name, Vector3 localPosition) {
  // The cylinder's axis is y, so 90 degrees about x lays the lens along z. It spans z 0.22 to 0.32
  // and the body ends at 0.23, so the lens stands 0.09 proud.
  Figure(parent, name, localPosition,
         {{"Body", Shape::Box, {0, 0, 0}, {0.3f, 0.24f, 0.46f}, Color::FromBytes(210, 210, 200)},
          {"Hood", Shape::Box, {0, 0.15f, 0.04f}, {0.34f, 0.04f, 0.56f}, kCase},
          {"Lens", Shape::Cylinder, {0, 0, 0.27f}, {0.14f, 0.1f, 0.14f}, kLens, {90, 0, 0}}});
}

// Index 0, like any index outside 1..5, adds nothing and returns null: that is the plain view, and
// callers must test the result.
ImageEffect* AddLook(SceneObject& view, int index) {
  switch (index) {
    case 1: return &view.AddComponent<BadTVEffect>();
    case 2: return &view.AddComponent<BleachEffect>();
    case 3: return &view.AddComponent<PosterizeEffect>();
    case 4: return &view.AddComponent<RGBShiftEffect>();
    case 5: return &view.AddComponent<ScanlinesEffect>();
    default: return nullptr;
  }
}

std::vector<SceneObject*> BuildMast(Transform& root) {
  SceneObject& mast = root.gameObject().scene().CreateObject("CameraMast", &root);
  // Sets a world position after parenting, so the constant holds at load wherever the root stands;
  // from then on the mast moves with the root.
  mast.transform().SetPosition(kCameraMast);
  AddParts(mast, {{"Pole", Shape::Cylinder, {0, 2.6f, 0}, {0.2f, 5.2f, 0.2f}, palette::Iron, {}, true},
                  {"Foot", Shape::Box, {0, 0.1f, 0}, {0.8f, 0.2f, 0.8f}, palette::Steel}});
  // The difference of the two world points is (0, 5.2, 0), the top of the 5.2 high pole. It serves
  // as a local offset because the mast itself is given no rotation or scale.
  SceneObject& head = Child(mast, "Head", kMastView - kCameraMast);
  head.transform().SetLocalEulerAngles(kMastViewEuler);
  Box(head, "Plate", {0, 0, -0.25f}, {1.4f, 0.7f, 0.06f}, palette::Steel, false);
  // Two rows of three: camera 4 has column 4 % 3 = 1, so x = 0, and falls in the lower row at y =
  // -0.17.
  for (int i = 0; i < 6; ++i)
    CameraBox(head, "Camera" + std::to_string(i),
              {-0.45f + 0.45f * static_cast<float>(i % 3), i < 3 ? 0.17f : -0.17f, 0});
  std::vector<SceneObject*> views;
  for (int i = 0; i < 6; ++i) {
    // Every view at one pose just ahead of the lenses: the same picture through six looks.
    SceneObject& view = Child(head, "View" + std::to_string(i), {0, 0, 0.6f});
    view.AddComponent<Camera>().farClipPlane = 600.0f;
    if (ImageEffect* look = AddLook(view, i)) look->on = true;
    // All six start off, so none draws over the player's view before the monitor picks one.
    view.SetActive(false);
    views.push_back(&view);
  }
  return views;
}

// A canvas of its own under parent (so switching parent off takes it along).
SceneObject& OwnCanvas(Scene& scene, const std::string& name, int sortingOrder, Transform* parent) {
  SceneObject& c = ScreenCanvas(scene, name, sortingOrder);
  if (parent) c.transform().SetParent(parent, false);
  return c;
}

// Returns the object to switch on and off and hands the component back through out.
SceneObject& BuildRecorder(Scene& scene, Transform& root, CameraRecord*& out) {
  SceneObject& rec = scene.CreateObject("Recorder", &root);
  SceneObject& cams = Child(rec, "Cameras");
  struct Place {
    Vector3 position;
    Vector3 euler;
  };
  // The camp from the hut, the train from ahead, the sample yard's gate.
  const Place places[3] = {{{-11.0f, 2.6f, 10.5f}, {14, 125, 0}},
                           {{3.5f, 5.0f, 14.0f}, {18, 200, 0}},
                           {{-30.0f, 4.0f, 2.0f}, {15, 250, 0}}};
  // Sits on the very object it later gets as objCanvas. Calls through a Ref still reach it while
  // that object is off, which is how the monitor's panel can open it.
  CameraRecord& record = rec.AddComponent<CameraRecord>();
  out = &record;
  for (int i = 0; i < 3; ++i) {
    SceneObject& c = Child(cams, "Rec" + std::to_string(i), places[i].position);
    c.transform().SetLocalEulerAngles(places[i].euler);
    Camera& cam = c.AddComponent<Camera>();
    cam.rect = kRecorderViewport;
    // Higher than the death camera's 1, so the strip is drawn over the full-screen picture.
    cam.depth = 3;
    cam.farClipPlane = 600.0f;
    c.AddComponent<BadTVEffect>().on = true;
    // The three cameras share one viewport, so just the first starts active.
    c.SetActive(i == 0);
    record.objCam.emplace_back(&c);
  }

  SceneObject& canvas = OwnCanvas(scene, "Panel", 6, &rec.transform());
  // The title above the strip and the buttons below it, centred on it.
  const float top = -(1.0f - kRecorderViewport.y - kRecorderViewport.height) * kDesignSize.y;
  // Offset of the strip's centre from the screen's, in design units: the centre is at 0.18 + 0.35
  // = 0.53, so a design width of 1000 would give 30.
  const float mid = (kRecorderViewport.center().x - 0.5f) * kDesignSize.x;
  Label(canvas, "Title", {0.5f, 1}, {mid, top + 24}, {400, 40}, "Запись", {26, TextAnchor::MiddleCenter, Color(1, 0.4f, 0.35f, 1)});
  Ref<CameraRecord> ref(&record);
  // Measured up from the bottom edge. With a design height of 1000 the strip would start at 580
  // and the buttons be centred at 540; being 60 high, they end 10 units below it.
  const float below = kRecorderViewport.y * kDesignSize.y - 40;
  for (int i = 0; i < 3; ++i) {
    // Object names and captions count from 1, while the listener passes the index from 0. Centres
    // run at -195, -65 and 65 from mid, and Close continues the row at 195.
    Button& b = LabelledButton(canvas, "Cam" + std::to_string(i + 1), {0.5f, 0},
                               {mid - 195.0f + 130.0f * static_cast<float>(i), below}, {110, 60}, std::to_string(i + 1),
                               {.fontSize = 28});
    b.onClick.AddListener([ref, i] { if (ref) ref->ButtonCam(i); });
  }
  LabelledButton(canvas, "Close", {0.5f, 0}, {mid + 195, below}, {110, 60}, "X", {.fontSize = 28})
      .onClick.AddListener([ref] { if (ref) ref->CloseCanvasCamers(); });
  record.objCanvas = &rec;
  // Comes last, and takes the cameras and the canvas along, since both are children of this
  // object.
  rec.SetActive(false);
  return rec;
}

}  // namespace

MonitorRig BuildMonitorRig(const PlayerRig& player, const LineRig& line, const PropsRig& props) {
  MonitorRig out;
  // Every pointer tested here is dereferenced below. On failure nothing has been created yet and
  // the caller gets a MonitorRig whose pointers are null and whose camera list is empty.
  if (!line.root1 || !props.hut || !player.hud || !player.body || !player.view) {
    Log::Error("BuildMonitorRig: the line, the props or the player rig is incomplete; no monitor");
    return out;
  }
  Transform& root = *line.root1;
  Scene& scene = root.gameObject().scene();
  SceneObject& hut = *props.hut;

  // ---------------------------------------------------------------- the TV
  Box(hut, "Table", {-1.9f, 0.4f, 0}, {0.8f, 0.8f, 1.4f}, palette::Wood);
  SceneObject& tv = Child(hut, "TV", {-1.95f, 1.15f, 0});
  AddParts(tv, {{"Case", Shape::Box, {0, 0, 0}, {0.55f, 0.62f, 0.86f}, kCase, {}, true},
                {"AntennaL", Shape::Box, {0, 0.5f, -0.15f}, {0.03f, 0.45f, 0.03f}, palette::Steel, {25, 0, 0}},
                {"AntennaR", Shape::Box, {0, 0.5f, 0.15f}, {0.03f, 0.45f, 0.03f}, palette::Steel, {-25, 0, 0}},
                {"Knob", Shape::Cylinder, {0.28f, -0.22f, 0.34f}, {0.06f, 0.03f, 0.06f}, palette::Gold, {0, 0, 90}}});
  // The case's front is at x = 0.55 / 2 = 0.275; the screen, 0.02 thick and centred at 0.285,
  // starts right there and stands out from it.
  SceneObject& screen = Child(tv, "Screen", {0.285f, 0.03f, -0.06f});
  screen.transform().SetLocalScale({0.02f, 0.46f, 0.64f});
  Glow(screen, PrimitiveType::Cube, kScreen);

  CameraTV& monitor = tv.AddComponent<CameraTV>();
  out.monitor = &monitor;
  monitor.Player = player.body;
  // Takes the Canvas component rather than the HUD object, so the HUD can stop drawing without its
  // objects being switched off.
  monitor.canvasUI = player.hud->GetComponent<Canvas>();
  monitor.objPlayerCam = player.view;
  monitor.sound = &AddSfxSource(tv);
  monitor.clipCam = AudioClips::Click("CamSwitch", 0.05f, 0.6f);
  monitor.clipOnCam = AudioClips::Sweep("CamOn", 900, 1500, 0.25f, 0.3f);
  out.cameras = BuildMast(root);
  // Keeps the order of BuildMast, so entry i is View i, the one that button Cam i asks for.
  for (SceneObject* v : out.cameras) monitor.objCam.emplace_back(v);
  player.body->objCheck = &tv.transform();

  Button& use = LabelledButton(*player.hud, "UseMonitor", {1, 0}, kUseButtonPosition, {240, 90}, "Монитор", {.fontSize = 30});
  use.gameObject().SetActive(false);
  monitor.btnReadyBox = &use.gameObject();
  Ref<CameraTV> tvRef(&monitor);
  use.onClick.AddListener([tvRef] { if (tvRef) tvRef->ClickButton(); });
  // The zone covers x -2.1 to 0.3 and z -1.5 to 1.5 in the hut's space, so it takes in the
  // television and the floor in front. The first callback offers the use button, the second
  // withdraws it.
  AddProximityZone(hut, "TVZone", {-0.9f, 1.5f, 0}, {2.4f, 3.0f, 3.0f}, [tvRef] { if (tvRef) tvRef->OpenButton(); },
                   [tvRef] { if (tvRef) tvRef->CloseButton(); });

  // ---------------------------------------------------------------- the recorder
  CameraRecord* record = nullptr;
  SceneObject& recorder = BuildRecorder(scene, root, record);
  out.recorder = record;
  out.recorderPanel = &recorder;
  Ref<CameraRecord> recRef(record);

  // ---------------------------------------------------------------- the monitor's own panel
  SceneObject& canvas = ScreenCanvas(scene, "MonitorHUD", 4);
  RectTransform& panel = Fill(Ui(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {0, 0}));
  out.panel = &panel.gameObject();
  Label(panel.gameObject(), "Title", {0.5f, 1}, {0, -170}, {440, 40}, "Камеры наблюдения", {26});
  for (int i = 0; i < 6; ++i) {
    // Measured from the bottom centre: button 4 lands in column 1 of the lower row, at (0, 90).
    // Columns are 210 apart for a width of 200, rows 80 apart for a height of 66.
    const Vector2 pos{-210.0f + 210.0f * static_cast<float>(i % 3), i < 3 ? 170.0f : 90.0f};
    Button& b = LabelledButton(panel.gameObject(), "Cam" + std::to_string(i), {0.5f, 0}, pos, {200, 66},
                               kCameraNames[i], {.fontSize = 24});
    b.onClick.AddListener([tvRef, i] { if (tvRef) tvRef->ButtonCam(i); });
  }
  LabelledButton(panel.gameObject(), "Recorder", {0.5f, 0}, {-110, 255}, {200, 66}, "Запись", {.fontSize = 24})
      .onClick.AddListener([recRef] {
        if (!recRef) return;
        // Opens first, then passes the recorder's own numCam back to it, so the camera chosen last
        // is selected again.
        recRef->OpenCanvasCamers();
        recRef->ButtonCam(recRef->numCam);
      });
  LabelledButton(panel.gameObject(), "Close", {0.5f, 0}, {110, 255}, {200, 66}, "Закрыть", {.fontSize = 24})
      .onClick.AddListener([tvRef, recRef] {
        // Both must be closed here: the recorder hangs under the line's root, not under this
        // panel, so hiding the panel would leave its strip on the screen.
        if (tvRef) tvRef->CloseButton();
        if (recRef) recRef->CloseCanvasCamers();
      });
  panel.gameObject().SetActive(false);
  monitor.objCanvas = &panel.gameObject();
  return out;
}

}  // namespace dl::content
