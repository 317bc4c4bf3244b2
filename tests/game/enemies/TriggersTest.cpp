// The barrier (its ticks, its one attack flag, pruning and release) and the clean-up trigger.
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/core/Time.h"
#include "game/enemies/DeaciveBots.h"
#include "game/enemies/TriggerHandler.h"

namespace dl::test::enemies {
namespace {

constexpr float kDt = 1.0f / 64.0f;  // exact in binary: the 2 s ticks land on frames

/// An enemy that only counts what the barrier tells it; its attack zone is a child.
class Attacker : public Behaviour, public IBot {
 public:
  int stops = 0, releases = 0;
  void EventDamage(int) override {}
  void EventDamageTurel(int) override {}
  void EventAttackTrue() override { ++stops; }
  void EventAttackFalse() override { ++releases; }
};

class BarrierTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    barrierObject = &Make("Barrier");
    barrierObject->transform().SetPosition({0, 0, 30});
    barrierObject->AddComponent<BoxCollider>(Vector3{4, 2, 1}).SetIsTrigger(true);
    barrier = &barrierObject->AddComponent<TriggerHandler>();
  }
  struct Enemy {
    Attacker* owner;
    SceneObject* zone;
    Collider* collider;
  };
  Enemy MakeAttacker(const std::string& name) {
    SceneObject& root = Make(name);
    Attacker& a = root.AddComponent<Attacker>();
    SceneObject& zone = Make(name + "Zone", &root);
    zone.SetTag("EnemyBlock");
    Collider& c = zone.AddComponent<BoxCollider>();
    c.SetIsTrigger(true);
    return {&a, &zone, &c};
  }
  void StepTo(float time) {
    while (Time::time() < time - 1e-6f) Step(1, kDt);
  }
  void Enter(const Enemy& e) { barrier->OnTriggerEnter(*e.collider); }
  void Leave(const Enemy& e) { barrier->OnTriggerExit(*e.collider); }

  SceneObject* barrierObject = nullptr;
  TriggerHandler* barrier = nullptr;
};

TEST_F(BarrierTest, AttackedWithoutABreakItLastsTenTicksTheFirstAtGameTimeTwoThenReleasesItsAttacker) {
  Ref<SceneObject> ref(barrierObject);
  const Enemy e = MakeAttacker("Zombie");
  Step(1, kDt);
  Enter(e);
  EXPECT_EQ(e.owner->stops, 1);
  StepTo(1.9f);
  EXPECT_EQ(barrier->heal, 10);
  StepTo(2.0f);
  EXPECT_EQ(barrier->heal, 9);
  StepTo(19.9f);  // nine ticks
  ASSERT_TRUE(ref);
  EXPECT_EQ(barrier->heal, 1);
  EXPECT_EQ(e.owner->releases, 0);
  StepTo(20.0f);
  Step(1, kDt);
  EXPECT_FALSE(ref);
  EXPECT_EQ(e.owner->releases, 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "ZombieZone was disabled or destroyed while inside the trigger."), 1);
}

TEST_F(BarrierTest, OneFlagForAllAttackersTheFirstToLeaveStopsTheLosses) {
  const Enemy a = MakeAttacker("A");
  const Enemy b = MakeAttacker("B");
  Enter(a);
  Enter(b);
  StepTo(4.1f);
  EXPECT_EQ(barrier->heal, 8);
  Leave(a);
  EXPECT_EQ(a.owner->releases, 2);  // once for leaving the set, once in any case
  EXPECT_EQ(log.Count(LogLevel::Info, "AZone exited the trigger."), 1);
  StepTo(10.1f);
  EXPECT_EQ(barrier->heal, 8);  // B still attacks, unheard
  EXPECT_EQ(b.owner->releases, 0);
  Leave(a);  // not inside any more: released once more, no log
  EXPECT_EQ(a.owner->releases, 3);
  EXPECT_EQ(log.Count(LogLevel::Info, "AZone exited the trigger."), 1);
}

TEST_F(BarrierTest, ZonesGoneInsideArePrunedAtTheNextTickOnlySwitchedOffOnesAreLogged) {
  const Enemy off = MakeAttacker("Fort");
  const Enemy gone = MakeAttacker("Melee");
  Enter(off);
  Enter(gone);
  off.zone->ParentObject()->SetActive(false);  // a dead fort gunman is switched off
  scene().Destroy(gone.zone->ParentObject());  // a dead melee bot is destroyed
  StepSeconds(2.1f);
  EXPECT_TRUE(barrier->objectsInsideTrigger.empty());
  EXPECT_EQ(log.Count(LogLevel::Info, "FortZone exited the trigger."), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "MeleeZone exited the trigger."), 0);
  EXPECT_EQ(off.owner->releases, 1);  // found on its switched-off parent
  // The flag is as it was: the barrier goes on losing health with nobody left.
  EXPECT_TRUE(barrier->isHeal);
  const int heal = barrier->heal;
  StepSeconds(2.0f);
  EXPECT_EQ(barrier->heal, heal - 1);
}

TEST_F(BarrierTest, RealBotAtTheBarrierResumesAtItsNextCheckAndIsAttackStaysOn) {
  // The barrier holds a kinematic body so that the bot's static zone meets it in the physics step.
  barrierObject->AddComponent<Rigidbody>().SetIsKinematic(true);
  Bot& bot = Spawn<Bot>(BotTemplate(), {0, 0, 15});
  ASSERT_TRUE(bot.isPursuit);
  bot.transform().SetPosition({0, 0, 29.5f});
  Step(2);
  ASSERT_EQ(barrier->objectsInsideTrigger.size(), 1u);
  EXPECT_TRUE(bot.anim->GetBool("isAttack"));
  StepSeconds(0.32f);
  EXPECT_TRUE(bot.agent()->canMove);
  EXPECT_TRUE(bot.anim->GetBool("isAttack"));
  bot.EventDamage(1000);  // it dies at the barrier: pruned within 2 s, silently
  StepSeconds(2.1f);
  EXPECT_TRUE(barrier->objectsInsideTrigger.empty());
  EXPECT_EQ(log.Count(LogLevel::Info, "exited the trigger."), 0);
}

class CleanUpTest : public EnemyTest {};

TEST_F(CleanUpTest, DestroysEnemiesExterAndLayerTenAndNothingElse) {
  SceneObject& trigger = Make("CleanUp");
  trigger.transform().SetPosition({0, -20, 0});
  trigger.AddComponent<BoxCollider>(Vector3{50, 4, 50}).SetIsTrigger(true);
  trigger.AddComponent<Rigidbody>().SetIsKinematic(true);
  trigger.AddComponent<DeaciveBots>();
  struct Case {
    const char* tag;
    int layer;
    bool destroyed;
  };
  const Case cases[] = {{"Enemy", Layers::TransparentFX, true}, {"Exter", Layers::Default, true},
                        {"Untagged", Layers::Loose, true},      {"Bot", Layers::Ragdoll, false},
                        {"Untagged", Layers::Default, false},   {"Inter", Layers::Interactive, false}};
  std::vector<Ref<SceneObject>> objects;
  float x = -20;
  for (const Case& c : cases) {
    SceneObject& o = Make("Thing");
    o.SetTag(c.tag);
    o.SetLayer(c.layer);
    o.transform().SetPosition({x += 6, 10, 0});
    o.AddComponent<BoxCollider>();
    objects.emplace_back(&o);
  }
  Step(2);
  for (auto& o : objects) o->transform().SetPosition(o->transform().position() + Vector3{0, -30, 0});
  Step(3);
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(!objects[i], cases[i].destroyed);
  }
}

TEST_F(CleanUpTest, CorpseFallingInIsDestroyedThroughItsHips) {
  SceneObject& trigger = Make("CleanUp");
  trigger.transform().SetPosition({0, -3, 0});
  trigger.AddComponent<BoxCollider>(Vector3{50, 4, 50}).SetIsTrigger(true);
  trigger.AddComponent<DeaciveBots>();
  Bot& bot = Spawn<Bot>(BotTemplate(), {1000, 0, 0});
  bot.transform().SetPosition({0, 0, 0});
  Ref<SceneObject> hips(bot.colHips.get());
  bot.Dead();
  StepSeconds(1.5f);  // no ground: the corpse falls into the trigger
  EXPECT_FALSE(hips);
}

}  // namespace
}  // namespace dl::test::enemies
