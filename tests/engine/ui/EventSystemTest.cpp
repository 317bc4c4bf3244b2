/*
 * Drives the UI event system with simulated mouse, touch, injected and scripted input, and checks
 * which elements hear about it and in what order. Recorders append "label:Event" strings to one
 * trace shared through the fixture, so a test can compare a single sequence that covers several
 * elements; button listeners count clicks instead. Input takes effect when a frame runs: the mouse
 * helpers step once per press, move or release, while touches, injected pointers and scripted
 * clicks need a Step() after them. The trace grows through a test unless the test clears it.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace dl::test {
namespace {

class EventSystemTest : public UiTest {};

TEST_F(EventSystemTest, AClickSendsDownThenUpThenClick) {
  SceneObject& a = Element("A", {100, 100}, {80, 80});
  Record(a, "A");
  MouseDown({100, 100});
  EXPECT_EQ(trace, (Trace{"A:Down"}));
  MouseUp({110, 90});
  EXPECT_EQ(trace, (Trace{"A:Down", "A:Up", "A:Click"}));
}

TEST_F(EventSystemTest, DragAndUpGoToTheElementThatGotTheDownAndNoClickElsewhere) {
  SceneObject& a = Element("A", {100, 100}, {80, 80});
  SceneObject& b = Element("B", {400, 100}, {80, 80});
  auto& ra = Record(a, "A");
  Record(b, "B");
  MouseDown({100, 100});
  MouseMove({250, 100});  // off A, over nothing
  MouseMove({400, 100});  // over B
  MouseUp({400, 100});
  // The first move yields BeginDrag and Drag together, the second only Drag. The press binds the
  // pointer to A, so A also gets Up and EndDrag over B. There is no Click because the release is
  // over another element, and B records nothing.
  EXPECT_EQ(trace, (Trace{"A:Down", "A:BeginDrag", "A:Drag", "A:Drag", "A:Up", "A:EndDrag"}));
  // The drag events carry where the pointer is and where the press began.
  ASSERT_EQ(ra.events.size(), 6u);
  EXPECT_EQ(ra.events[2].delta, Vector2(150, 0));
  EXPECT_EQ(ra.events[3].position, Vector2(400, 100));
  EXPECT_EQ(ra.events[3].pressPosition, Vector2(100, 100));
  EXPECT_EQ(ra.events[4].pointerCurrentRaycast, &b);
}

TEST_F(EventSystemTest, ReleasingBackOverThePressedElementStillClicks) {
  SceneObject& a = Element("A", {100, 100}, {80, 80});
  Record(a, "A");
  MouseDown({100, 100});
  MouseMove({300, 100});
  MouseMove({105, 100});
  MouseUp({105, 100});
  EXPECT_EQ(trace, (Trace{"A:Down", "A:BeginDrag", "A:Drag", "A:Drag", "A:Up", "A:Click", "A:EndDrag"}));
}

TEST_F(EventSystemTest, DownHasNoDeltaAndTheFirstMovementStartsTheDrag) {
  SceneObject& a = Element("A", {100, 100}, {80, 80});
  auto& ra = Record(a, "A");
  // Gives the mouse a known earlier position outside A, whose edge is at 60. Without it a zero
  // delta at the press could simply mean there was nothing to measure from.
  Input::SetMouse({50, 50});
  Step();
  MouseDown({100, 100});  // the mouse jumped 50 px in the press frame
  ASSERT_EQ(ra.events.size(), 1u);
  EXPECT_EQ(ra.events[0].delta, Vector2(0, 0));
  Step(2);  // held still: no drag
  EXPECT_EQ(trace, (Trace{"A:Down"}));
  MouseMove({101, 100});  // one pixel is enough
  EXPECT_EQ(trace, (Trace{"A:Down", "A:BeginDrag", "A:Drag"}));
}

TEST_F(EventSystemTest, SeveralHandlersOnOneElementAllGetEachEvent) {
  SceneObject& a = Element("A", {100, 100}, {80, 80});
  Record(a, "first");
  Record(a, "second");
  auto& off = Record(a, "disabled");
  off.SetEnabled(false);
  auto& button = a.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  MouseClick({100, 100});
  EXPECT_EQ(trace, (Trace{"first:Down", "second:Down", "first:Up", "second:Up", "first:Click", "second:Click"}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestAncestorWithAHandler) {
  SceneObject& panel = Element("Panel", {360, 640}, {400, 400});
  SceneObject& row = Element("Row", panel, {360, 640}, {300, 100});
  // Icon is the graphic hit at the centre but carries no handler, and Row's is disabled, so the
  // search goes Icon, Row, Panel.
  SceneObject& icon = Element("Icon", row, {360, 640}, {50, 50});
  Record(panel, "Panel");
  Record(row, "Row").SetEnabled(false);  // a disabled handler is no handler
  MouseClick({360, 640});
  EXPECT_EQ(trace, (Trace{"Panel:Down", "Panel:Up", "Panel:Click"}));
  (void)icon;
}

TEST_F(EventSystemTest, TheTopmostGraphicTakesThePointer) {
  SceneObject& back = Element("Back", {100, 100}, {80, 80});
  SceneObject& front = Element("Front", {100, 100}, {80, 80});  // a later sibling draws on top
  Record(back, "Back");
  Record(front, "Front");
  SceneObject& overlay = MakeCanvas("Overlay", 5);
  SceneObject& low = MakeCanvas("Low", -5);  // made later but sorted below
  SceneObject& high = Element("High", overlay, {300, 100}, {80, 80});
  SceneObject& under = Element("Under", canvasObject, {300, 100}, {80, 80});
  SceneObject& lowest = Element("Lowest", low, {300, 100}, {80, 80});
  Record(high, "High");
  Record(under, "Under");
  Record(lowest, "Lowest");

  struct Case {
    const char* what;
    std::function<void()> change;
    Vector2 at;
    const char* expected;
  };
  // The rows depend on their order, as no change is undone: at (300, 100) they take away High,
  // then Under, then the Low canvas, exposing the next layer each time until nothing is hit.
  std::vector<Case> cases = {
      {"later sibling", [] {}, {100, 100}, "Front:Down"},
      {"higher sorting order", [] {}, {300, 100}, "High:Down"},
      {"disabled image is never hit", [&] { front.GetComponent<Image>()->SetEnabled(false); }, {100, 100},
       "Back:Down"},
      {"not a raycast target", [&] { high.GetComponent<Image>()->raycastTarget = false; }, {300, 100},
       "Under:Down"},
      {"inactive object is never hit", [&] { under.SetActive(false); }, {300, 100}, "Lowest:Down"},
      {"disabled canvas is never hit", [&] { low.GetComponent<Canvas>()->SetEnabled(false); }, {300, 100}, ""},
      {"outside every element", [] {}, {700, 1200}, ""},
  };
  for (const auto& c : cases) {
    c.change();
    trace.clear();
    MouseDown(c.at);
    EXPECT_EQ(trace.empty() ? std::string() : trace[0], c.expected) << c.what;
    // Releases the button so that the next row starts with a new press; what this adds to the
    // trace is cleared there.
    MouseUp(c.at);
  }
}

TEST_F(EventSystemTest, AButtonWhoseImageIsDisabledIsHiddenAndTakesNoClick) {
  SceneObject& obj = Element("Interact", {100, 100}, {80, 80});
  auto& button = obj.AddComponent<Button>();
  SceneObject& label = Element("Label", obj, {100, 100}, {80, 80});
  auto& text = label.AddComponent<Text>();
  text.text = "E";
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });

  MouseClick({100, 100});  // through the label, bubbling to the button
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(label.GetComponent<Image>()->IsShown());

  obj.GetComponent<Image>()->SetEnabled(false);
  MouseClick({100, 100});
  // A scripted click is refused up front with false and a warning, so the Step() below has nothing
  // to deliver and the count stays at 1.
  EXPECT_FALSE(EventSystem::Click(obj));
  EXPECT_EQ(log.Count(LogLevel::Warning, "image disabled"), 1);
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(text.IsShown()) << "the whole button is hidden, labels included";
  std::vector<UIDrawItem> drawn;
  engine.System<EventSystem>().CollectDrawList(drawn);
  EXPECT_TRUE(drawn.empty());

  obj.GetComponent<Image>()->SetEnabled(true);
  MouseClick({100, 100});
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ANonInteractableButtonIgnoresClicks) {
  SceneObject& obj = Element("Play", {100, 100}, {80, 80});
  auto& button = obj.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  button.interactable = false;
  MouseClick({100, 100});
  // True means the click was accepted for the next frame, not that a listener will run: a
  // non-interactable button is no reason to refuse, and the count is still 0 after the frame.
  EXPECT_TRUE(EventSystem::Click(obj));
  Step();
  EXPECT_EQ(clicks, 0);
  button.interactable = true;
  MouseClick({100, 100});
  MouseDown({100, 100});  // right button and left button are told apart
  // With the left button held, a press and release of button 1 must neither click nor end the left
  // press. One click comes from MouseClick above and one from the MouseUp below, 2 in all.
  Input::SetMouseButton(1, true);
  Step();
  Input::SetMouseButton(1, false);
  Step();
  MouseUp({100, 100});
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ClickListenersCanBeRemovedInCode) {
  SceneObject& obj = Element("B", {100, 100}, {80, 80});
  auto& button = obj.AddComponent<Button>();
  int a = 0, b = 0;
  ListenerId ida = button.onClick.AddListener([&] { ++a; });
  button.onClick.AddListener([&] { ++b; });
  MouseClick({100, 100});
  button.onClick.RemoveListener(ida);
  MouseClick({100, 100});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST_F(EventSystemTest, HoverEntersAndExitsAlongTheChain) {
  SceneObject& panel = Element("Panel", {200, 200}, {300, 300});
  SceneObject& child = Element("Child", panel, {200, 200}, {50, 50});
  Record(panel, "Panel").recordHover = true;
  Record(child, "Child").recordHover = true;
  MouseMove({100, 100});  // the first report is not a movement
  EXPECT_EQ(trace, (Trace{"Panel:Enter"}));
  trace.clear();
  MouseMove({200, 200});  // onto the child: the panel stays entered
  // Unlike Down, which goes to the nearest handler alone, Move is sent along the whole chain,
  // child first.
  EXPECT_EQ(trace, (Trace{"Child:Enter", "Child:Move", "Panel:Move"}));
  trace.clear();
  MouseMove({600, 1000});
  EXPECT_EQ(trace, (Trace{"Child:Exit", "Panel:Exit"}));
}

TEST_F(EventSystemTest, TouchesAreSeparatePointersWithTheirFingerIds) {
  SceneObject& stick = Element("Stick", {150, 150}, {200, 200});
  SceneObject& jump = Element("Jump", {600, 150}, {100, 100});
  auto& rs = Record(stick, "Stick");
  auto& rj = Record(jump, "Jump");
  Input::BeginTouch(4, {150, 150});
  Step();
  Input::BeginTouch(7, {600, 150});
  Input::MoveTouch(4, {170, 160});
  Step();
  // No position is given, so the finger lifts where it last was, over Jump, and clicks.
  Input::EndTouch(7);
  Step();
  // Lifts far outside Stick, which spans 50 to 250: Up and EndDrag still go to Stick, with no
  // Click and no further Drag for the jump.
  Input::EndTouch(4, {700, 700});
  Step();
  EXPECT_EQ(trace, (Trace{"Stick:Down", "Stick:BeginDrag", "Stick:Drag", "Jump:Down", "Jump:Up", "Jump:Click",
                          "Stick:Up", "Stick:EndDrag"}));
  for (const auto& e : rs.events) EXPECT_EQ(e.pointerId, 4);
  for (const auto& e : rj.events) EXPECT_EQ(e.pointerId, 7);
  EXPECT_EQ(rs.events[2].delta, Vector2(20, 10));
}

TEST_F(EventSystemTest, TheMousePointerIsMinusOneAndTouchesEnterOnPressAndExitOnRelease) {
  SceneObject& a = Element("A", {100, 100}, {80, 80});
  auto& ra = Record(a, "A");
  ra.recordHover = true;
  Input::BeginTouch(0, {100, 100});
  Step();
  Input::EndTouch(0);
  Step();
  // The finger is gone after its release, hence the Exit. The mouse below stays over A once
  // released and gets none.
  EXPECT_EQ(trace, (Trace{"A:Enter", "A:Down", "A:Up", "A:Click", "A:Exit"}));
  EXPECT_EQ(ra.events[1].pointerId, 0);
  trace.clear();
  ra.events.clear();
  MouseClick({100, 100});
  EXPECT_EQ(trace, (Trace{"A:Enter", "A:Down", "A:Up", "A:Click"}));
  for (const auto& e : ra.events) EXPECT_EQ(e.pointerId, -1);
}

TEST_F(EventSystemTest, ACanceledTouchReleasesWithoutAClick) {
  SceneObject& a = Element("A", {100, 100}, {80, 80});
  Record(a, "A");
  Input::BeginTouch(2, {100, 100});
  Step();
  Input::CancelTouch(2);
  Step();
  EXPECT_EQ(trace, (Trace{"A:Down", "A:Up"}));
}

// Game code sees a click in the same frame, before its updates.
class ClickWatcher : public Behaviour {
 public:
  // Must be set before the first frame runs, since OnUpdate reads through it unconditionally.
  const int* clicks = nullptr;
  // -1 tells an update that never ran from one that saw 0 clicks.
  int seenInUpdate = -1;
  void OnUpdate() override { seenInUpdate = *clicks; }
};

TEST_F(EventSystemTest, ClicksArriveBeforeTheUpdatesOfTheirFrame) {
  SceneObject& obj = Element("B", {100, 100}, {80, 80});
  int clicks = 0;
  obj.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
  auto& watcher = Make("Watcher").AddComponent<ClickWatcher>();
  watcher.clicks = &clicks;
  MouseDown({100, 100});
  MouseUp({100, 100});
  // MouseUp runs one frame, so a click delivered after that frame's updates would leave 0 here.
  EXPECT_EQ(watcher.seenInUpdate, 1);
}

TEST_F(EventSystemTest, ScriptedClickActsOnTheElementEvenWhenCovered) {
  SceneObject& target = Element("Target", {100, 100}, {80, 80});
  SceneObject& cover = Element("Cover", {100, 100}, {200, 200});
  Record(target, "Target");
  Record(cover, "Cover");
  ASSERT_TRUE(EventSystem::Click(target));
  EXPECT_TRUE(trace.empty()) << "processed at the next frame begin";
  Step();
  EXPECT_EQ(trace, (Trace{"Target:Down", "Target:Up", "Target:Click"}));

  target.SetActive(false);
  EXPECT_FALSE(EventSystem::Click(target));
  SceneObject& loose = Make("Loose");
  loose.AddComponent<RectTransform>();
  EXPECT_FALSE(EventSystem::Click(loose));
  EXPECT_EQ(log.Count(LogLevel::Warning, "inactive"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "not under a canvas"), 1);
}

TEST_F(EventSystemTest, InjectedPointersAreProcessedAtTheNextFrameBegin) {
  SceneObject& a = Element("A", {100, 100}, {80, 80});
  Record(a, "A");
  EventSystem::InjectPointer(0, PointerPhase::Down, {100, 100});
  EXPECT_TRUE(trace.empty());
  Step();
  EventSystem::InjectPointer(0, PointerPhase::Up, {100, 100});
  Step();
  EventSystem::InjectPointer(-1, PointerPhase::Down, {100, 100});
  EventSystem::InjectPointer(-1, PointerPhase::Up, {100, 100});  // the same frame: still a click
  Step();
  // -1 is the mouse and the touches above use ids from 0; -5 is neither, so it is dropped with a
  // warning and adds nothing to the trace.
  EventSystem::InjectPointer(-5, PointerPhase::Down, {100, 100});
  Step();
  EXPECT_EQ(trace, (Trace{"A:Down", "A:Up", "A:Click", "A:Down", "A:Up", "A:Click"}));
  EXPECT_EQ(log.Count(LogLevel::Warning, "pointer id -5"), 1);
}

TEST_F(EventSystemTest, ASceneLoadDropsOldPressesAndKeepsClicksQueuedForTheNewScene) {
  int oldClicks = 0, newClicks = 0;
  SceneObject& old = Element("Old", {100, 100}, {80, 80});
  old.AddComponent<Button>().onClick.AddListener([&] { ++oldClicks; });
  SceneObject* fresh = nullptr;
  engine.RegisterScene(2, "Menu", [&](Scene& s) {
    SceneObject& c = s.CreateObject("Canvas");
    RectTransform::GetOrAdd(c);
    c.AddComponent<Canvas>();
    fresh = &s.CreateObject("Play", &c.transform());
    auto& rt = fresh->AddComponent<RectTransform>();
    // Fills the 720x1280 screen, so the mouse release at (100, 100) below is over this button and
    // a missing click cannot be put down to a miss.
    rt.sizeDelta = {720, 1280};
    fresh->AddComponent<Image>();
    fresh->AddComponent<Button>().onClick.AddListener([&] { ++newClicks; });
  });
  MouseDown({100, 100});
  ASSERT_TRUE(EventSystem::Click(old));
  SceneManager::LoadScene(2);
  Step();  // the old click runs, then the switch at the end of the frame
  ASSERT_NE(fresh, nullptr);
  // Queued after the switch but before the new scene has had a frame, so dropping the old scene's
  // presses must not take this click along.
  ASSERT_TRUE(EventSystem::Click(*fresh));
  MouseUp({100, 100});  // the press began in the old scene: no click from it
  EXPECT_EQ(oldClicks, 1);
  EXPECT_EQ(newClicks, 1);
}

TEST_F(EventSystemTest, HandlersMaySwitchElementsOffWhileTheEventRuns) {
  SceneObject& a = Element("A", {100, 100}, {80, 80});
  auto& button = a.AddComponent<Button>();
  int clicks = 0;
  // The button was added before the recorder and so hears the click first. Its listener switches
  // off and destroys the object in the middle of the delivery, which is why no A:Click is
  // recorded.
  button.onClick.AddListener([&] {
    ++clicks;
    a.SetActive(false);
    Destroy(a);
  });
  Record(a, "A");
  MouseClick({100, 100});
  // Nothing is left to hit, so neither the count nor the trace changes. The reference a must not
  // be used from here on, as Destroy was called on it.
  MouseClick({100, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(trace, (Trace{"A:Down", "A:Up"})) << "the recorder after the button is off by its click";
}

}  // namespace
}  // namespace dl::test
