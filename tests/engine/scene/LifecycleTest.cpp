/*
 * Checks when behaviours get their handlers and when objects come and go: on load, Instantiate,
 * switching on and off, reparenting and destruction. Most tests attach Recorders that write to the
 * fixture's one trace, then compare that trace after a call or after Step, which advances the
 * engine by frames. Handlers that fire inside a call show up before any Step, while OnStart,
 * updates and the removal of destroyed objects need one. For that reason many tests clear the
 * trace between setup and the part they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Recorder.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

class Lifecycle : public EngineTest {
 protected:
  Trace trace;
};

TEST_F(Lifecycle, LoadedSceneCreatesEveryObjectBeforeAnyCreateAndStartsAfterAllCreates) {
  int objectsSeenByFirstCreate = -1;
  engine.RegisterScene(3, "Test", [&](Scene& s) {
    auto& a = s.CreateObject("A").AddComponent<Recorder>(&trace, "A");
    a.onCreate = [&] {
      // Three means the whole scene stood before A's OnCreate ran; handlers run as each object was
      // built would give 1.
      if (objectsSeenByFirstCreate < 0) objectsSeenByFirstCreate = scene().objectCount();
    };
    s.CreateObject("B").AddComponent<Recorder>(&trace, "B");
    s.CreateObject("C").AddComponent<Recorder>(&trace, "C");
  });
  ASSERT_TRUE(engine.LoadSceneNow(3));
  EXPECT_EQ(objectsSeenByFirstCreate, 3);
  EXPECT_EQ(trace, (Trace{"A:Create", "A:Enable", "B:Create", "B:Enable", "C:Create", "C:Enable"}));
  trace.clear();
  Step();
  EXPECT_EQ(trace, (Trace{"A:Start", "B:Start", "C:Start"}));
}

TEST_F(Lifecycle, AllPendingStartsOfAFrameRunBeforeAnyUpdate) {
  auto& a = Make("A").AddComponent<Recorder>(&trace, "A");
  auto& b = Make("B").AddComponent<Recorder>(&trace, "B");
  a.recordUpdate = b.recordUpdate = true;
  // Adding a component to a live object writes Create and Enable at once; they are dropped so that
  // only the frame's own calls remain.
  trace.clear();
  Step();
  // Starts form a pass of their own: B starts before A updates, so an update may rely on every
  // start pending that frame having run.
  EXPECT_EQ(trace, (Trace{"A:Start", "B:Start", "A:Update", "B:Update"}));
}

TEST_F(Lifecycle, InstantiateRunsCreateAndEnableInsideTheCallWithPoseAndParentSet) {
  SceneObject& parent = Make("Parent");
  Vector3 seenPos;
  Transform* seenParent = nullptr;
  auto tmpl = MakeTemplate("Thing", [&](SceneObject& root) {
    auto& r = root.AddComponent<Recorder>(&trace, "T");
    r.onCreate = [&, obj = &root] {
      // Read inside OnCreate, because a pose or parent applied after the handlers would still look
      // right once Instantiate had returned.
      seenPos = obj->transform().position();
      seenParent = obj->transform().parent();
    };
  });
  SceneObject* made = scene().Instantiate(tmpl, {1, 2, 3}, Quaternion::identity(), &parent.transform());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(trace, (Trace{"T:Create", "T:Enable"}));
  EXPECT_EQ(seenPos, Vector3(1, 2, 3));
  EXPECT_EQ(seenParent, &parent.transform());
  // The caller may write fields now; OnStart comes on the next frame, before the first update.
  trace.clear();
  // Set after Instantiate returned and still in time for the first update, as the T:Update line
  // below shows.
  made->GetComponent<Recorder>()->recordUpdate = true;
  Step();
  EXPECT_EQ(trace, (Trace{"T:Start", "T:Update"}));
}

TEST_F(Lifecycle, MissingTemplateIsLoggedAndCreatesNothing) {
  int before = scene().objectCount();
  EXPECT_EQ(scene().Instantiate(nullptr), nullptr);
  EXPECT_EQ(scene().objectCount(), before);
  EXPECT_EQ(log.Count(LogLevel::Error, "template"), 1);
}

TEST_F(Lifecycle, ObjectStartingInactiveIsCreatedWhenFirstSwitchedOn) {
  SceneObject* obj = nullptr;
  engine.RegisterScene(3, "Test", [&](Scene& s) {
    obj = &s.CreateObject("Late");
    obj->AddComponent<Recorder>(&trace, "L");
    // Switched off while the scene is still being built, so the load gives it neither Create nor
    // Enable.
    obj->SetActive(false);
  });
  engine.LoadSceneNow(3);
  Step(3);
  EXPECT_TRUE(trace.empty());
  obj->SetActive(true);  // takes effect at once
  EXPECT_EQ(trace, (Trace{"L:Create", "L:Enable"}));
  Step();
  // Only the last entry is compared, since the Create and Enable lines from the switch-on are
  // still in the trace.
  EXPECT_EQ(trace.back(), "L:Start");
}

TEST_F(Lifecycle, SwitchingOffDisablesEveryBehaviourBelowAndDisabledOnesGetNoUpdates) {
  SceneObject& root = Make("Root");
  SceneObject& child = Make("Child", &root);
  auto& r = root.AddComponent<Recorder>(&trace, "R");
  auto& c = child.AddComponent<Recorder>(&trace, "C");
  r.recordUpdate = c.recordUpdate = true;
  // Uses up both starts, so the later frames can hold nothing but updates.
  Step();
  trace.clear();
  root.SetActive(false);
  EXPECT_EQ(trace, (Trace{"R:Disable", "C:Disable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  // Switching off a parent leaves the child's own switch alone; only its state in the hierarchy
  // changes. That is how the child comes back when the root does.
  EXPECT_TRUE(child.activeSelf());
  trace.clear();
  Step();
  EXPECT_TRUE(trace.empty());
  root.SetActive(true);
  c.SetEnabled(false);
  // Removes the Enable and Disable lines of the two calls above. The next frame then shows R
  // updating without a second Start, and C silent although its object is active.
  trace.clear();
  Step();
  EXPECT_EQ(trace, (Trace{"R:Update"}));
}

TEST_F(Lifecycle, BehaviourDisabledBeforeItsFirstFrameStartsWhenEnabledAgain) {
  auto& r = Make("A").AddComponent<Recorder>(&trace, "A");
  r.SetEnabled(false);
  Step(2);
  // A disabled behaviour still owes its OnStart: two frames pass without it, and the frame after
  // enabling delivers it.
  EXPECT_EQ(IndexOf(trace, "A:Start"), -1);
  r.SetEnabled(true);
  Step();
  EXPECT_NE(IndexOf(trace, "A:Start"), -1);
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
  SceneObject& off = Make("Off");
  off.SetActive(false);
  SceneObject& a = Make("A");
  a.AddComponent<Recorder>(&trace, "A");
  trace.clear();
  a.transform().SetParent(&off.transform());
  // The move alone switches A off, inside SetParent and without any call to SetActive on A.
  EXPECT_EQ(trace, (Trace{"A:Disable"}));
  EXPECT_FALSE(a.activeInHierarchy());
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  SceneObject& a = Make("A");
  a.SetTag("Enemy");
  a.AddComponent<Recorder>(&trace, "A");
  Ref<SceneObject> ref(a);
  Ref<Recorder> rec(a.GetComponent<Recorder>());
  bool seenSameFrame = false, pendingSameFrame = false;
  auto& killer = Make("Killer").AddComponent<Recorder>(&trace, "K");
  killer.onUpdate = [&] {
    // The reference turns false once A is gone, so a later update would not pass a dead object to
    // Destroy.
    if (!ref) return;
    scene().Destroy(ref.get());
    // Taken right after the request and kept in locals, because by the time Step returns the
    // object no longer exists.
    seenSameFrame = static_cast<bool>(ref);
    pendingSameFrame = ref->IsPendingDestroy();
  };
  Step();
  EXPECT_TRUE(seenSameFrame);
  EXPECT_TRUE(pendingSameFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rec);
  // IndexOf gives -1 for a missing entry, which would satisfy the order check below by itself, so
  // presence is tested first.
  EXPECT_NE(IndexOf(trace, "A:Disable"), -1);
  EXPECT_LT(IndexOf(trace, "A:Disable"), IndexOf(trace, "A:Destroy"));
}

TEST_F(Lifecycle, WhateverIsDestroyedWhereTheRestKeepsItsOrderInFindsTagsRootsAndUpdates) {
  // Destroys at the front, in the middle and at the end of the lists, whole objects and single
  // components, with objects made in between: every list the scene keeps stays in creation order.
  std::vector<std::string> live, updating;  // the objects; those that still have their updater
  // Never reset, so names stay unique and their numbers follow creation order.
  int made = 0;
  auto make = [&] {
    const std::string n = "O" + std::to_string(made++);
    SceneObject& o = Make(n);
    o.SetTag("Loco");
    o.AddComponent<Recorder>(&trace, n).recordUpdate = true;
    live.push_back(n);
    updating.push_back(n);
  };
  // A name that is not in the list is ignored. O1 relies on this: it loses its updater in the
  // third round and is destroyed in the fourth, when updating no longer holds it.
  auto drop = [](std::vector<std::string>& v, const std::string& n) {
    if (auto it = std::find(v.begin(), v.end(), n); it != v.end()) v.erase(it);
  };
  // Objects already in the scene before the test, so that the count below covers only what the
  // test adds.
  const int others = scene().objectCount();
  for (int i = 0; i < 12; ++i) make();
  Step();
  struct Round {
    std::vector<std::string> objects, components;
    int makeAfter;
  };
  // The names depend on makeAfter. Twelve objects are O0 to O11; the first round adds O12 and O13,
  // the second O14, the third O15 to O17. Changing a count shifts which names later rounds can
  // destroy. At the end nine objects are left, and seven of them, without O7 and O13, still
  // update.
  const Round rounds[] = {
      {{"O11"}, {}, 2},                  // the newest
      {{"O0", "O5"}, {"O13"}, 1},        // the oldest, one in the middle, the updater of a new one
      {{"O14", "O3"}, {"O1", "O7"}, 3},  // out of order
      {{"O2", "O4", "O6", "O1"}, {}, 0},
  };
  for (const Round& r : rounds) {
    for (const std::string& n : r.objects) {
      SceneObject* o = scene().Find(n);
      ASSERT_NE(o, nullptr) << n;
      scene().Destroy(o);
      drop(live, n);
      drop(updating, n);
    }
    for (const std::string& n : r.components) {
      SceneObject* o = scene().Find(n);
      ASSERT_NE(o, nullptr) << n;
      // Only the component goes. The object stays in live and must still turn up by tag and among
      // the roots.
      scene().Destroy(o->GetComponent<Recorder>());
      drop(updating, n);
    }
    Step();  // gone at the end of this frame
    for (int i = 0; i < r.makeAfter; ++i) make();
    trace.clear();
    // A second frame, so the objects just made run too. Their Start lines are in the trace as
    // well, hence the filter on the handler name.
    Step();
    std::vector<std::string> updates, found, tagged, roots;
    for (const std::string& e : trace)
      if (e.ends_with(":Update")) updates.push_back(e.substr(0, e.size() - 7));
    // ":Update" is 7 characters, so "O12:Update" has been cut to "O12". Both lists are compared in
    // order, not just by content.
    EXPECT_EQ(updates, updating);
    for (Recorder* rec : scene().FindObjectsOfType<Recorder>()) found.push_back(rec->gameObject().name());
    EXPECT_EQ(found, updating);
    for (SceneObject* o : scene().FindGameObjectsWithTag("Loco")) tagged.push_back(o->name());
    EXPECT_EQ(tagged, live);
    for (SceneObject* o : scene().roots())
      if (o->CompareTag("Loco")) roots.push_back(o->name());
    EXPECT_EQ(roots, live);
    EXPECT_EQ(scene().objectCount(), others + static_cast<int>(live.size())) << "the dead are let go";
  }
}

TEST_F(Lifecycle, FindingSkipsInactiveAndPendingObjects) {
  SceneObject& a = Make("A");
  a.SetTag("Loco");
  SceneObject& b = Make("B");
  b.SetTag("Loco");
  a.AddComponent<Recorder>(&trace, "A");
  b.AddComponent<Recorder>(&trace, "B");
  EXPECT_EQ(scene().FindWithTag("Loco"), &a);
  a.SetActive(false);
  EXPECT_EQ(scene().FindWithTag("Loco"), &b);
  EXPECT_EQ(scene().FindObjectOfType<Recorder>(), b.GetComponent<Recorder>());
  // Passing true lets inactive objects count, and A wins because it was created first.
  EXPECT_EQ(scene().FindObjectOfType<Recorder>(true), a.GetComponent<Recorder>());
  scene().Destroy(&b);
  // B is still there until the frame ends, but a pending destroy hides it from lookups at once; A
  // is still switched off, so nothing is left to find.
  EXPECT_EQ(scene().FindWithTag("Loco"), nullptr);
  EXPECT_EQ(scene().FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(Lifecycle, DestroyFromInsideAHandlerAndFromOnDestroy) {
  SceneObject& a = Make("A");
  SceneObject& b = Make("B");
  Ref<SceneObject> ra(a), rb(b);
  auto& ra_rec = a.AddComponent<Recorder>(&trace, "A");
  b.AddComponent<Recorder>(&trace, "B");
  ra_rec.onUpdate = [&] { scene().Destroy(ra.get()); };  // destroys itself
  ra_rec.onDestroy = [&] { scene().Destroy(rb.get()); };  // and takes B with it
  // One frame must be enough for both: B's destroy is requested from A's OnDestroy, while the
  // removal is already under way, and may not be put off to the next frame.
  Step();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_NE(IndexOf(trace, "B:Destroy"), -1);
}

TEST_F(Lifecycle, DestroyWithDelayWaitsForGameTime) {
  SceneObject& a = Make("A");
  Ref<SceneObject> r(a);
  scene().Destroy(&a, 0.5f);
  StepSeconds(0.45f);
  EXPECT_TRUE(r);
  // Brings the total to about 0.55 s, past the 0.5 s delay; the check before it stood at 0.45 s.
  StepSeconds(0.1f);
  EXPECT_FALSE(r);
}

TEST_F(Lifecycle, DestroyingAParentDestroysItsChildrenAndRefsToInterfacesTurnFalse) {
  struct IThing {
    virtual ~IThing() = default;
    virtual int Value() const = 0;
  };
  struct Thing : Behaviour, IThing {
    int Value() const override { return 7; }
  };
  SceneObject& p = Make("P");
  SceneObject& c = Make("C", &p);
  c.AddComponent<Thing>();
  // The reference is typed on an interface that knows nothing of components, yet it must still
  // turn false when the component behind it dies.
  Ref<IThing> it(c.GetComponent<IThing>());
  ASSERT_TRUE(it);
  EXPECT_EQ(it->Value(), 7);
  // Only the parent is named; the child and its component have to go with it.
  scene().Destroy(&p);
  Step();
  EXPECT_FALSE(it);
  EXPECT_EQ(scene().FindByPath("P/C"), nullptr);
}

TEST_F(Lifecycle, AddComponentOnALiveObjectRunsCreateInsideTheCall) {
  SceneObject& a = Make("A");
  a.AddComponent<Recorder>(&trace, "A");
  EXPECT_EQ(trace, (Trace{"A:Create", "A:Enable"}));
  SceneObject& off = Make("Off");
  off.SetActive(false);
  trace.clear();
  off.AddComponent<Recorder>(&trace, "O");
  // On an inactive object the handlers wait until it is switched on.
  EXPECT_TRUE(trace.empty());
}

TEST_F(Lifecycle, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
  auto& r = Make("A").AddComponent<Recorder>(&trace, "A");
  r.recordFixed = true;
  Step();  // start
  trace.clear();
  Step(60);  // one second at 60 fps: 50 steps of 0.02
  EXPECT_EQ(static_cast<int>(trace.size()), 50);
  Time::SetTimeScale(0);
  trace.clear();
  Step(30);
  EXPECT_TRUE(trace.empty());
  // The time scale is static and would stay at zero for later tests. The checks above are EXPECTs,
  // so a failure still reaches this line.
  Time::SetTimeScale(1);
}

TEST_F(Lifecycle, PathsAndFindByPathReachInactiveObjects) {
  SceneObject& hud = Make("HUD");
  SceneObject& buttons = Make("Buttons", &hud);
  SceneObject& interact = Make("Interact", &buttons);
  buttons.SetActive(false);
  EXPECT_EQ(interact.Path(), "HUD/Buttons/Interact");
  EXPECT_EQ(scene().FindByPath("HUD/Buttons/Interact"), &interact);
  // The same path gives different answers: Find skips objects under a switched-off parent,
  // FindByPath does not.
  EXPECT_EQ(scene().Find("HUD/Buttons/Interact"), nullptr);
}

}  // namespace
}  // namespace dl::test

namespace dl::test {
namespace {

TEST_F(Lifecycle, EventListenersOwnedByADestroyedComponentAreSkipped) {
  Event<int> e;
  int calls = 0;
  SceneObject& a = Make("A");
  auto& rec = a.AddComponent<Recorder>(&trace, "A");
  // The second argument ties the listener to rec's lifetime; the next listener has no owner and
  // stays.
  e.AddListener([&](int v) { calls += v; }, &rec);
  e.AddListener([&](int v) { calls += 10 * v; });
  e.Invoke(1);
  EXPECT_EQ(calls, 11);
  scene().Destroy(&a);
  Step();
  e.Invoke(1);
  // The first Invoke gave 1 + 10 = 11. With the owner gone only the second listener adds its 10,
  // which makes 21.
  EXPECT_EQ(calls, 21);
  EXPECT_EQ(e.listenerCount(), 1);
}

}  // namespace
}  // namespace dl::test
