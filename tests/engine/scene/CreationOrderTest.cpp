// What a creation handler can see: every object of a load (or a template) that is active at load is
// findable from the first OnCreate on, wherever it sits in the tree and whoever was created first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Recorder.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

// Left empty because only its type counts: it is what the seeker's FindObjectOfType lookup
// matches.
class Target : public Behaviour {};

// Looks the target up in OnCreate the three ways game code does.
class Seeker : public Behaviour {
 public:
  // The answers are stored instead of asserted, since the handler runs in the middle of a load or
  // an Instantiate and the test reads the flags afterwards.
  void OnCreate() override {
    ran = true;
    byType = scene().FindObjectOfType<Target>() != nullptr;
    byTag = scene().FindWithTag("TargetTag") != nullptr;
    byName = scene().Find("Target") != nullptr;
  }
  bool ran = false, byType = false, byTag = false, byName = false;
};

// A null parent makes the target a root. The name, the tag and the component set here are the
// three keys Seeker::OnCreate looks for, so both places must change together.
SceneObject& MakeTarget(Scene& s, SceneObject* parent) {
  SceneObject& t = s.CreateObject("Target", parent ? &parent->transform() : nullptr);
  t.SetTag("TargetTag");
  t.AddComponent<Target>();
  return t;
}

// A chain of n empty objects under parent; returns the deepest.
SceneObject& Chain(Scene& s, SceneObject* parent, int n) {
  // With n of 0 the parent itself comes back, so a null parent needs n of at least 1 or the return
  // dereferences null.
  SceneObject* cur = parent;
  // cur is null only on the first pass without a parent, which makes Link0 a root; each later link
  // hangs under the one before.
  for (int i = 0; i < n; ++i) cur = &s.CreateObject("Link" + std::to_string(i), cur ? &cur->transform() : nullptr);
  return *cur;
}

// Loads a scene made by build; returns its seeker.
Seeker* Load(Engine& engine, const std::function<Seeker*(Scene&)>& build) {
  // The registered builder refers to this local and to build, so scene 5 must not be loaded again
  // through it once Load has returned. Each call registers a fresh builder before loading.
  Seeker* seeker = nullptr;
  engine.RegisterScene(5, "Order", [&](Scene& s) { seeker = build(s); });
  // A gtest ASSERT needs a function returning void, so this is an EXPECT; the caller's null check
  // on the seeker stops the test if the builder never ran.
  EXPECT_TRUE(engine.LoadSceneNow(5));
  return seeker;
}

class CreationOrder : public EngineTest {
 protected:
  Trace trace;
};

TEST_F(CreationOrder, CreationHandlersFindEveryObjectActiveAtLoadByTypeTagAndName) {
  // run sets the scene up and returns its seeker once the creation handlers are due to have run;
  // found is the answer expected from all three lookups alike.
  struct Case {
    const char* what;
    std::function<Seeker*(Engine&)> run;
    bool found;
  };
  const Case cases[] = {
      {"the target is a later root",
       [](Engine& e) {
         return Load(e, [](Scene& s) {
           // The seeker is made first, so a load that ran handlers as objects were added would
           // find no target yet.
           Seeker* k = &s.CreateObject("Seeker").AddComponent<Seeker>();
           MakeTarget(s, nullptr);
           return k;
         });
       },
       true},
      {"the target is a grandchild of the seeker (the body and its camera)",
       [](Engine& e) {
         return Load(e, [](Scene& s) {
           SceneObject& body = s.CreateObject("Body");
           Seeker* k = &body.AddComponent<Seeker>();
           // One link gives Body/Link0/Target, so the target is two levels below the seeker.
           MakeTarget(s, &Chain(s, &body, 1));
           return k;
         });
       },
       true},
      {"the target is six levels deep in a later tree",
       [](Engine& e) {
         return Load(e, [](Scene& s) {
           Seeker* k = &s.CreateObject("Seeker").AddComponent<Seeker>();
           // Five links, Link0 to Link4, put the target on the sixth level.
           MakeTarget(s, &Chain(s, nullptr, 5));
           return k;
         });
       },
       true},
      {"the seeker is deep and the target was reparented under a later root",
       [](Engine& e) {
         return Load(e, [](Scene& s) {
           SceneObject& target = MakeTarget(s, nullptr);
           Seeker* k = &Chain(s, nullptr, 4).AddComponent<Seeker>();
           // The target is made first but ends up under the root made last, so creation order and
           // tree order disagree.
           target.transform().SetParent(&s.CreateObject("LateRoot").transform());
           return k;
         });
       },
       true},
      {"inside a template, the root seeks its grandchild",
       [](Engine& e) {
         Seeker* k = nullptr;
         auto tmpl = MakeTemplate("Rig", [&](SceneObject& root) {
           k = &root.AddComponent<Seeker>();
           MakeTarget(root.scene(), &Chain(root.scene(), &root, 1));
         });
         // No load here: the template goes into the running scene, and k has to be the component
         // of that very instance, because ran is read from it below.
         EXPECT_NE(e.scene().Instantiate(tmpl, {1, 0, 0}, Quaternion::identity()), nullptr);
         return k;
       },
       true},
      {"a template instantiated by the scene builder, seeking a root built after it",
       [](Engine& e) {
         return Load(e, [](Scene& s) {
           Seeker* k = nullptr;
           auto tmpl = MakeTemplate("Rig", [&](SceneObject& root) { k = &root.AddComponent<Seeker>(); });
           // This runs while the builder is still at work. The instance's OnCreate must wait for
           // the builder to finish, or the target made on the next line would be missed.
           s.Instantiate(tmpl);
           MakeTarget(s, nullptr);
           return k;
         });
       },
       true},
      {"a subtree switched on after load: its root seeks a grandchild",
       [](Engine& e) {
         Seeker* k = nullptr;
         SceneObject* branch = nullptr;
         Load(e, [&](Scene& s) {
           branch = &s.CreateObject("Branch");
           k = &branch->AddComponent<Seeker>();
           MakeTarget(s, &Chain(s, branch, 2));
           branch->SetActive(false);
           return k;
         });
         // The branch was off when the load ended, so nothing below it may have been created yet.
         EXPECT_FALSE(k->ran);
         // The handlers run inside this call, and the grandchild must already count as active when
         // the root's OnCreate looks for it.
         branch->SetActive(true);
         return k;
       },
       true},
      {"the target is switched off by the builder",
       [](Engine& e) {
         return Load(e, [](Scene& s) {
           Seeker* k = &s.CreateObject("Seeker").AddComponent<Seeker>();
           MakeTarget(s, nullptr).SetActive(false);
           return k;
         });
       },
       false},
      {"the target sits under an inactive parent",
       [](Engine& e) {
         return Load(e, [](Scene& s) {
           Seeker* k = &s.CreateObject("Seeker").AddComponent<Seeker>();
           SceneObject& off = s.CreateObject("Off");
           // The target sits at Off/Link0/Link1/Target with its own switch on; only the ancestor
           // three levels up hides it.
           MakeTarget(s, &Chain(s, &off, 2));
           off.SetActive(false);
           return k;
         });
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one engine. A target left by an earlier case would be found by the ones that
    // expect none.
    scene().ClearForLoad();
    Seeker* k = c.run(engine);
    ASSERT_NE(k, nullptr);
    // Without this check the cases expecting false would pass on the flags' initial values even if
    // OnCreate never ran.
    ASSERT_TRUE(k->ran);
    EXPECT_EQ(k->byType, c.found);
    EXPECT_EQ(k->byTag, c.found);
    EXPECT_EQ(k->byName, c.found);
  }
}

TEST_F(CreationOrder, HandlersRunParentsFirstAndSkipWhatAnEarlierHandlerSwitchedOff) {
  SceneObject *b = nullptr, *bChild = nullptr, *a = nullptr;
  engine.RegisterScene(5, "Order", [&](Scene& s) {
    a = &s.CreateObject("A");
    Recorder& ra = a->AddComponent<Recorder>(&trace, "A");
    SceneObject& a1 = s.CreateObject("A1", &a->transform());
    a1.AddComponent<Recorder>(&trace, "A1");
    s.CreateObject("A11", &a1.transform()).AddComponent<Recorder>(&trace, "A11");
    b = &s.CreateObject("B");
    b->AddComponent<Recorder>(&trace, "B");
    bChild = &s.CreateObject("B1", &b->transform());
    bChild->AddComponent<Recorder>(&trace, "B1");
    Recorder& rc = s.CreateObject("C").AddComponent<Recorder>(&trace, "C");
    // A switches B off before B's turn: B and its child get nothing. C switches A off after A's turn.
    ra.onCreate = [&] { b->SetActive(false); };
    // C's hook runs between its Create and its Enable, so the three Disable lines of A's tree land
    // between those two in the trace.
    rc.onCreate = [&] { a->SetActive(false); };
  });
  ASSERT_TRUE(engine.LoadSceneNow(5));
  EXPECT_EQ(trace, (Trace{"A:Create", "A:Enable", "A1:Create", "A1:Enable", "A11:Create", "A11:Enable", "C:Create",
                          "A:Disable", "A1:Disable", "A11:Disable", "C:Enable"}));
  EXPECT_EQ(scene().Find("B1"), nullptr);
  trace.clear();
  Step();
  // A's tree was switched off before its first frame and B's was never created, which leaves C
  // alone to start.
  EXPECT_EQ(trace, (Trace{"C:Start"}));
  trace.clear();
  // Being skipped at load is not final: B and its child get their first Create here, inside the
  // call.
  b->SetActive(true);
  EXPECT_EQ(trace, (Trace{"B:Create", "B:Enable", "B1:Create", "B1:Enable"}));
}

TEST_F(CreationOrder, EveryCreateAndEnableOfADeepLoadRunsBeforeTheFirstStart) {
  engine.RegisterScene(5, "Order", [&](Scene& s) {
    SceneObject& root = s.CreateObject("R");
    Recorder& r = root.AddComponent<Recorder>(&trace, "R");
    // A template made while the first handler runs joins the creation phase, not the first frame.
    r.onCreate = [&] {
      scene().Instantiate(MakeTemplate("T", [&](SceneObject& t) { t.AddComponent<Recorder>(&trace, "T"); }));
    };
    Chain(s, &root, 3).AddComponent<Recorder>(&trace, "Deep");
    s.CreateObject("Late").AddComponent<Recorder>(&trace, "Late");
  });
  ASSERT_TRUE(engine.LoadSceneNow(5));
  Step();
  // The start values suit the search for a maximum and a minimum. On an empty trace they would
  // give -1 < 0 and pass, which is why the counts are checked as well.
  int lastEnable = -1, firstStart = static_cast<int>(trace.size()), enables = 0, starts = 0;
  for (int i = 0; i < static_cast<int>(trace.size()); ++i) {
    const std::string& h = trace[static_cast<size_t>(i)];
    if (h.ends_with(":Enable")) lastEnable = i, ++enables;
    if (h.ends_with(":Start")) firstStart = std::min(firstStart, i), ++starts;
  }
  // The four are R, the instance of T made by R's handler, Deep and Late.
  EXPECT_EQ(enables, 4);
  EXPECT_EQ(starts, 4);
  EXPECT_LT(lastEnable, firstStart);
}

}  // namespace
}  // namespace dl::test
