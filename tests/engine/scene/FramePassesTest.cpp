// The scene's per-frame passes look at what matters, not at everything kept: update phases visit only
// classes that override the hook, finding by type looks only at matching classes (and must find exactly
// what a walk over every object would), and watchers hear of each changed object once.
#include <gtest/gtest.h>

#include <random>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

struct Calls {
  int fixed = 0, update = 0, late = 0;
};

class Quiet : public Behaviour {};  // overrides no update hook
class Updater : public Behaviour {
 public:
  explicit Updater(Calls* c) : calls(c) {}
  void OnUpdate() override { ++calls->update; }
  Calls* calls;
};
class QuietChild : public Quiet {  // its base overrides nothing, it does
 public:
  explicit QuietChild(Calls* c) : calls(c) {}
  void OnLateUpdate() override { ++calls->late; }
  Calls* calls;
};
class UpdaterChild : public Updater {  // inherits its base's override
 public:
  using Updater::Updater;
  void OnFixedUpdate() override { ++calls->fixed; }
};

class FramePasses : public EngineTest {};

TEST_F(FramePasses, UpdatePhasesVisitOnlyClassesThatOverrideTheHook) {
  Calls calls;
  for (int i = 0; i < 200; ++i) Make("Quiet").AddComponent<Quiet>();
  Make("U").AddComponent<Updater>(&calls);
  Make("QC").AddComponent<QuietChild>(&calls);
  Make("UC").AddComponent<UpdaterChild>(&calls);
  Step(3, 0.02f);  // one fixed step a frame
  EXPECT_EQ(calls.update, 6) << "Updater and UpdaterChild, three frames";
  EXPECT_EQ(calls.late, 3);
  EXPECT_EQ(calls.fixed, 3);
  EXPECT_EQ(scene().hookListSize(Scene::kUpdateHook), 2);
  EXPECT_EQ(scene().hookListSize(Scene::kLateUpdateHook), 1);
  EXPECT_EQ(scene().hookListSize(Scene::kFixedUpdateHook), 1);
  // A class already known not to override a hook never joins that phase; one that does still joins.
  for (int i = 0; i < 50; ++i) Make("Quiet").AddComponent<Quiet>();
  Make("U2").AddComponent<Updater>(&calls);
  EXPECT_EQ(scene().hookListSize(Scene::kUpdateHook), 3);
  Step(1, 0.02f);
  EXPECT_EQ(calls.update, 9);
}

// A small hierarchy of component classes, one an interface, to look up by type.
class ITagged {
 public:
  virtual ~ITagged() = default;
};
class Base : public Behaviour {};
class Derived : public Base, public ITagged {};
class Other : public Component {};
class OtherTagged : public Other, public ITagged {};

// The answers a walk over every object in creation order, each in component order, gives.
template <class T>
std::vector<T*> Walk(const Scene& s, bool includeInactive) {
  std::vector<T*> out;
  for (const auto& o : s.objects()) {
    if (!*o->aliveCell() || o->IsPendingDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (T* p : o->GetComponents<T>()) out.push_back(p);
  }
  return out;
}

TEST_F(FramePasses, FindingByTypeAgreesWithAWalkOverEveryObject) {
  std::mt19937 rng(99);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<SceneObject*> objs;
  auto add = [&](SceneObject& o) {
    switch (pick(4)) {
      case 0: o.AddComponent<Base>(); break;
      case 1: o.AddComponent<Derived>(); break;
      case 2: o.AddComponent<Other>(); break;
      case 3: o.AddComponent<OtherTagged>(); break;
    }
  };
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 10; ++i) {
      SceneObject& o = Make("O", objs.empty() || pick(3) ? nullptr : objs[static_cast<size_t>(pick(static_cast<int>(objs.size())))]);
      objs.push_back(&o);
      if (pick(2)) add(o);
    }
    // Components added late to early objects, objects switched off and on, components and objects destroyed.
    for (int i = 0; i < 6; ++i) add(*objs[static_cast<size_t>(pick(static_cast<int>(objs.size())))]);
    for (int i = 0; i < 3; ++i) {
      SceneObject& o = *objs[static_cast<size_t>(pick(static_cast<int>(objs.size())))];
      o.SetActive(!o.activeSelf());
    }
    if (pick(2)) {
      SceneObject& o = *objs[static_cast<size_t>(pick(static_cast<int>(objs.size())))];
      if (auto* c = o.GetComponent<Base>()) Destroy(c);
      else Destroy(o);
    }
    for (bool inactive : {false, true}) {
      SCOPED_TRACE("round " + std::to_string(round) + (inactive ? " with inactive" : ""));
      EXPECT_EQ(scene().FindObjectsOfType<Base>(inactive), Walk<Base>(scene(), inactive));
      EXPECT_EQ(scene().FindObjectsOfType<ITagged>(inactive), Walk<ITagged>(scene(), inactive));
      EXPECT_EQ(scene().FindObjectsOfType<Other>(inactive), Walk<Other>(scene(), inactive));
      auto first = Walk<ITagged>(scene(), inactive);
      EXPECT_EQ(scene().FindObjectOfType<ITagged>(inactive), first.empty() ? nullptr : first.front());
      auto firstDerived = Walk<Derived>(scene(), inactive);
      EXPECT_EQ(scene().FindObjectOfType<Derived>(inactive), firstDerived.empty() ? nullptr : firstDerived.front());
    }
    Step();
    objs.clear();
    for (const auto& o : scene().objects())
      if (*o->aliveCell()) objs.push_back(o.get());
  }
}

TEST_F(FramePasses, AWatcherHearsOfEachChangedObjectOnceUntilItLooks) {
  SceneObject& root = Make("Root");
  SceneObject& mid = Make("Mid", &root);
  SceneObject& leaf = Make("Leaf", &mid);
  SceneObject& loner = Make("Loner");
  leaf.transform().AddWatch(Watcher::Physics);
  loner.transform().AddWatch(Watcher::Render);
  std::vector<Transform*> got;
  scene().TakeChanged(Watcher::Physics, got);
  scene().TakeChanged(Watcher::Render, got);

  struct Case {
    const char* change;
    std::function<void()> act;
    std::vector<Transform*> physics;  // what the physics watcher hears
  };
  const Case cases[] = {
      {"the leaf moves twice", [&] { leaf.transform().Translate({1, 0, 0}); leaf.transform().Translate({1, 0, 0}); },
       {&leaf.transform()}},
      {"a grandparent moves", [&] { root.transform().SetPosition({0, 5, 0}); }, {&leaf.transform()}},
      {"the leaf is set to the pose it has",
       [&] {
         Transform& t = leaf.transform();
         t.SetLocalPosition(t.localPosition());
         t.SetLocalRotation(t.localRotation());
         t.SetLocalScale(t.localScale());
       },
       {}},
      {"the leaf moves by a hair", [&] { leaf.transform().Translate({1e-6f, 0, 0}); }, {&leaf.transform()}},
      {"the parent is switched off", [&] { mid.SetActive(false); }, {&leaf.transform()}},
      {"and on again", [&] { mid.SetActive(true); }, {&leaf.transform()}},
      {"its layer changes", [&] { leaf.SetLayer(4); }, {&leaf.transform()}},
      {"the same layer is set again", [&] { leaf.SetLayer(4); }, {}},
      {"the parent is scaled", [&] { mid.transform().SetLocalScale({2, 2, 2}); }, {&leaf.transform()}},
      {"an unwatched object elsewhere moves", [&] { Make("Elsewhere").transform().SetPosition({3, 0, 0}); }, {}},
      {"a destroy is asked for", [&] { Destroy(leaf); }, {&leaf.transform()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.act();
    scene().TakeChanged(Watcher::Physics, got);
    EXPECT_EQ(got, c.physics);
    // The render watcher watches only the loner, which none of these touch.
    scene().TakeChanged(Watcher::Render, got);
    EXPECT_TRUE(got.empty());
  }
  // A watched object that changed and was destroyed before the watcher looked is left out.
  loner.transform().Translate({0, 1, 0});
  Destroy(loner);
  Step();
  scene().TakeChanged(Watcher::Render, got);
  EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace dl::test
