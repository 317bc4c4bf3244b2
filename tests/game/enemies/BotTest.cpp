// The melee bot: its distance check, kills by weapon, turret and explosion, the banker's note, the barrier's
// stop, the corpse of each enemy class, and the death sequence running once.
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/tween/Tween.h"

namespace dl::test::enemies {
namespace {

// Spawns enemies from templates, moves them or the head, hurts them, and checks chase, animation,
// corpse, sound and log. Distance is judged once inside Instantiate and again at intervals, so a
// test either looks right after Spawn or steps past the next check. Death runs within the damage
// call: the hips object leaves the root and becomes the corpse, while the root is switched off or
// destroyed. A destroyed root can still be read until the next Step, after which a Ref to it tests
// false. Many tests spawn at x = 1000, where a waiting bot neither chases nor disappears.
class BotTest : public EnemyTest {};

TEST_F(BotTest, FirstCheckInsideInstantiateDecidesChaseAnimationAndDespawnBySquaredDistance) {
  struct Case {
    const char* name;
    Vector3 at;     // the head is at the origin; every d2 below is exact in float
    bool pursuing;  // the template starts it chasing
    bool chases, agentOn, animOn, exists;
  };
  // The limits are squares of 20, 100 and 250 units, and a distance exactly on a limit still
  // counts as inside. One unit of height adds exactly 1 to the square, so {20, 1, 0} gives 401 and
  // just misses. The far limit removes only chasers: the last row is at 1000000 and stays because
  // it is waiting.
  const Case cases[] = {
      {"range^2 = 400: aggro", {20, 0, 0}, false, true, true, true, true},
      {"401: waits", {20, 1, 0}, false, false, false, false, true},
      {"10000: animated", {100, 0, 0}, true, true, true, true, true},
      {"10001: animator off", {100, 1, 0}, true, true, true, false, true},
      {"62500: kept", {250, 0, 0}, true, true, true, false, true},
      {"62501 chasing: gone", {250, 1, 0}, true, false, false, false, false},
      {"far and waiting: untouched", {1000, 0, 0}, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemySetup setup;
    setup.isPursuit = c.pursuing;
    Bot& bot = Spawn<Bot>(BotTemplate(setup), c.at);
    Ref<SceneObject> root(&bot.gameObject());
    // No frame has run: the first pass ran inside Instantiate.
    EXPECT_EQ(bot.isPursuit, c.chases);
    EXPECT_EQ(bot.agent()->enabled(), c.agentOn);
    EXPECT_EQ(bot.anim->enabled(), c.animOn);
    if (c.animOn) {
      EXPECT_TRUE(bot.anim->GetBool("isVisible"));
    }
    Step();
    EXPECT_EQ(static_cast<bool>(root), c.exists);
    EXPECT_EQ(scene().FindWithTag("Bot"), nullptr);  // a despawn leaves no corpse
    if (root) scene().Destroy(root.get());
    Step();
  }
}

TEST_F(BotTest, ChaserLeftBehindDisappearsWithinOneCheckAndOneThatPassedCloseKeepsChasing) {
  Bot& bot = Spawn<Bot>(BotTemplate(), {10, 0, 0});
  Ref<SceneObject> root(&bot.gameObject());
  ASSERT_TRUE(bot.isPursuit);
  // From the spawn point the square is 100 + 40000 = 40100. That is over 400, so a waiting bot
  // would not start, but under 62500, so one already chasing goes on; it is also over 10000, which
  // switches the animator off.
  head->transform().SetPosition({0, 0, 200});  // out of the detection range, within 250
  StepSeconds(1.0f);
  ASSERT_TRUE(root);
  EXPECT_TRUE(bot.isPursuit);
  EXPECT_TRUE(bot.agent()->enabled());
  EXPECT_FALSE(bot.anim->enabled());  // beyond 100
  head->transform().SetPosition({0, 0, 400});
  // Long enough to contain the next check at any phase of the interval; the distance is now about
  // 400, well past 250.
  StepSeconds(0.32f);
  EXPECT_FALSE(root);
  EXPECT_EQ(scene().FindWithTag("Bot"), nullptr);
}

TEST_F(BotTest, KillKindsDecideAggroHitEffectAndClipAndAlwaysDropTheBankersNote) {
  struct Case {
    const char* name;
    std::function<void(Bot&)> kill;
    bool aggro, hitEffect;
    int clips;
  };
  // The three ways to die differ in side effects: a weapon hit also rouses the bot and plays the
  // hit effect, turret damage only sounds the death clip, and a direct Dead does not even do that.
  // The turret row needs its four hits of 25 to add up to the same 100 points.
  const Case cases[] = {
      {"weapon", [](Bot& b) { b.EventDamage(100); }, true, true, 1},
      {"turret", [](Bot& b) { for (int i = 0; i < 4; ++i) b.EventDamageTurel(25); }, false, false, 1},
      {"explosion", [](Bot& b) { b.Dead(); }, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioRecorder::Current().Clear();
    Bot& bot = Spawn<Bot>(BotTemplate({}, true), {1000, 0, 0});  // far away: no aggro by range
    Ref<Rigidbody> noteBody = bot.rbCode;
    Ref<Collider> noteCollider = bot.colCode;
    c.kill(bot);
    EXPECT_EQ(bot.isPursuit, c.aggro);
    EXPECT_EQ(bot.vfx->isPlaying(), c.hitEffect);
    EXPECT_EQ(DeathPlays(), c.clips);
    // The note is released by letting its body move freely and switching its collider on, and this
    // must happen in each row because it belongs to death itself, not to the kind of damage.
    EXPECT_FALSE(noteBody->isKinematic());
    EXPECT_TRUE(noteCollider->enabled());
    Step();
  }
}

TEST_F(BotTest, DespawnedBankerNeverRaisesItsEvent) {
  EnemySetup setup;
  setup.isPursuit = true;
  // Starts at 240, inside the limit of 250, because a chaser beyond it would be removed within
  // Instantiate, before the listener could be added. The move to 300 then leaves the removal to a
  // later check.
  Bot& bot = Spawn<Bot>(BotTemplate(setup, true), {240, 0, 0});
  int raised = 0;
  bot.ueBankir.AddListener([&raised] { ++raised; });
  bot.transform().SetPosition({300, 0, 0});
  StepSeconds(0.5f);
  EXPECT_EQ(scene().FindObjectOfType<Bot>(), nullptr);
  EXPECT_EQ(raised, 0);
}

// The corpse each class leaves: the hips object with everything under it.
TEST_F(BotTest, CorpsePerClassHasItsTagLayerAndParentAndTheRootIsGoneOrOff) {
  struct Case {
    const char* name;
    TemplateRef t;
    std::function<void(EnemyCore&)> kill;
    const char* tag;
    bool underParrentBot, destroyed, meshUnderHips, headShotOff;
  };
  // BotNew does not implement IBot, so the pointer cast gives null and the call goes to BotNew's
  // own EventDamage. An enemy of neither type would make the reference cast throw instead of
  // passing unnoticed.
  auto weapon = [](EnemyCore& e) {
    if (auto* b = dynamic_cast<IBot*>(&e)) b->EventDamage(1000);
    else dynamic_cast<BotNew&>(e).EventDamage(1000);
  };
  auto turret = [](EnemyCore& e) { dynamic_cast<IBot&>(e).EventDamageTurel(1000); };
  // Parent and root go together: Bot and Bandit leave the corpse under ParrentBot and destroy the
  // root, while BotNew and BanditFort put it at the scene root and only switch the old root off.
  // The gunmen appear twice because the kind of damage must not change the corpse.
  const Case cases[] = {
      {"Bot", BotTemplate(), weapon, "Bot", true, true, true, true},
      {"BotNew", BotTemplate<BotNew>(), weapon, "Inter", false, false, false, true},
      {"Bandit", GunmanTemplate<Bandit>(), weapon, "Inter", true, true, true, false},
      {"Bandit by turret", GunmanTemplate<Bandit>(), turret, "Inter", true, true, true, false},
      {"BanditFort", GunmanTemplate<BanditFort>(), weapon, "Inter", false, false, true, false},
      {"BanditFort by turret", GunmanTemplate<BanditFort>(), turret, "Inter", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioRecorder::Current().Clear();
    SceneObject* root = scene().Instantiate(c.t, {30, 0, 5}, Quaternion::Euler(0, 40, 0));
    ASSERT_NE(root, nullptr);
    Step();  // the gunmen start on their first frame
    Ref<SceneObject> rootRef(root);
    EnemyCore& enemy = *root->GetComponent<EnemyCore>();
    SceneObject& hips = *enemy.colHips;
    Ref<SceneObject> headShot(root->transform().Find("HeadShot") ? &root->transform().Find("HeadShot")->gameObject() : nullptr);
    // World poses are taken before the kill, since changing the parent must not move anything. The
    // offset and the turn of 40 degrees at spawn would reveal a local pose carried over unchanged.
    const Vector3 hipsAt = hips.transform().position();
    const Quaternion hipsRot = hips.transform().rotation();
    const Vector3 meshAt = enemy.objBody->position();
    // The enemy is put into the zone by hand, so the empty list after the kill proves that death
    // took it out, not that it was never in.
    headTrigger->OnTriggerEnter(*enemy.attackTrigger->GetComponent<Collider>());
    ASSERT_EQ(headTrigger->enemiesInZone.size(), 1u);

    c.kill(enemy);
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_EQ(hips.tag(), c.tag);
    EXPECT_EQ(hips.layer(), Layers::Loose);
    EXPECT_EQ(hips.transform().parent(), c.underParrentBot ? &corpses->transform() : nullptr);
    EXPECT_TRUE(Vector3::Distance(hips.transform().position(), hipsAt) < 1e-4f);
    EXPECT_LT(Quaternion::Angle(hips.transform().rotation(), hipsRot), 0.01f);
    EXPECT_EQ(enemy.objBody->parent() == &hips.transform(), c.meshUnderHips);
    EXPECT_TRUE(Vector3::Distance(enemy.objBody->position(), meshAt) < 1e-4f);
    EXPECT_FALSE(enemy.body->isKinematic());
    EXPECT_EQ(enemy.body->interpolation(), RigidbodyInterpolation::Extrapolate);
    EXPECT_EQ(enemy.body->collisionDetectionMode(), CollisionDetectionMode::Continuous);
    EXPECT_TRUE(headTrigger->enemiesInZone.empty());
    if (c.headShotOff) {
      EXPECT_FALSE(headShot->activeSelf());
    }
    EXPECT_EQ(DeathPlays(), 1);
    // The corpse has to outlast the Step in which a destroyed root disappears, so it must no
    // longer depend on that root.
    Ref<SceneObject> corpse(&hips);
    Step();
    EXPECT_TRUE(corpse);
    if (c.destroyed) {
      EXPECT_FALSE(rootRef);
    } else {
      EXPECT_FALSE(rootRef->activeSelf());
    }
    scene().Destroy(corpse.get());
    if (rootRef) scene().Destroy(rootRef.get());
    Step();
  }
}

TEST_F(BotTest, DeathRunsOnceLaterLethalCallsOnlyLowerHealth) {
  Bot& bot = Spawn<Bot>(BotTemplate({30}, true), {1000, 0, 0});
  int raised = 0;
  bot.ueBankir.AddListener([&raised] { ++raised; });
  SceneObject& hips = *bot.colHips;
  // Three pellets of one shot in one frame, then the explosion's Dead for each collider.
  for (int i = 0; i < 3; ++i) bot.EventDamage(20);
  bot.Dead();
  bot.Dead();
  EXPECT_EQ(DeathPlays(), 1);
  EXPECT_EQ(raised, 1);
  // Health goes 30, 10, -10, -30: the second pellet kills, the third still counts, and Dead takes
  // nothing off. The turret shot further down brings it to -55 without a second death.
  EXPECT_EQ(bot.heal, -30);
  // The corpse is carried off before the frame ends; a late turret shot must not pull it back.
  SceneObject& carrier = Make("Carrier");
  hips.transform().SetParent(&carrier.transform(), true);
  bot.EventDamageTurel(25);
  EXPECT_EQ(hips.transform().parent(), &carrier.transform());
  EXPECT_EQ(bot.heal, -55);
  EXPECT_EQ(DeathPlays(), 1);
}

TEST_F(BotTest, TurretShotAtASwitchedOffFortGunmanOnlyLowersHealth) {
  BanditFort& fort = Spawn<BanditFort>(GunmanTemplate<BanditFort>({50}), {1000, 0, 0});
  Step();
  fort.EventDamageTurel(25);
  // The second shot brings health from 50 to exactly 0, which already counts as dead.
  fort.EventDamageTurel(25);
  ASSERT_FALSE(fort.gameObject().activeSelf());
  SceneObject& hips = *fort.colHips;
  SceneObject& train = Make("Train");
  hips.transform().SetParent(&train.transform(), true);  // the corpse rides the train
  fort.EventDamageTurel(25);
  fort.EventDamage(10);
  EXPECT_EQ(hips.transform().parent(), &train.transform());
  // 0 - 25 - 10 = -35. The fort's root is only switched off, so it can still be called, but a
  // repeated death would have pulled the hips away from the train.
  EXPECT_EQ(fort.heal, -35);
  EXPECT_EQ(DeathPlays(), 1);
}

TEST_F(BotTest, BarrierStopLastsUntilTheNextCheckWhileIsAttackStaysOn) {
  Bot& bot = Spawn<Bot>(BotTemplate(), {10, 0, 0});
  ASSERT_TRUE(bot.agent()->canMove);
  bot.EventAttackTrue();
  EXPECT_FALSE(bot.agent()->canMove);
  EXPECT_TRUE(bot.anim->GetBool("isAttack"));
  // The next check lets a chasing bot move again, so one EventAttackTrue holds it for one interval
  // at most. The animation flag is not touched by the check and stays until EventAttackFalse.
  StepSeconds(0.32f);
  EXPECT_TRUE(bot.agent()->canMove);
  EXPECT_TRUE(bot.anim->GetBool("isAttack"));
  bot.EventAttackFalse();
  EXPECT_FALSE(bot.anim->GetBool("isAttack"));
}

TEST_F(BotTest, BotSwitchedOnAgainChecksAgain) {
  SceneObject& group = Make("NightBots");
  Bot& bot = Spawn<Bot>(BotTemplate(), {0, 0, 500}, &group.transform());
  StepSeconds(1.0f);
  ASSERT_FALSE(bot.isPursuit);
  group.SetActive(false);  // dawn
  StepSeconds(1.0f);
  group.SetActive(true);  // a later dusk
  // Now 5 units away, a square of 25. The head moves only after the group is on again, so the bot
  // can notice it only if its repeated check resumed; before this it was 500 away and waiting.
  head->transform().SetPosition({0, 0, 495});
  StepSeconds(0.32f);
  EXPECT_TRUE(bot.isPursuit);
  EXPECT_TRUE(bot.agent()->enabled());
}

TEST_F(BotTest, MissingPartsAreLoggedOnceAndTheirStepSkipped) {
  // No ParrentBot: both corpses go to the scene root, one warning per bot.
  scene().Destroy(corpses);
  // Lets the removal take effect before the bots look for the object.
  Step();
  EnemySetup setup;
  setup.extra = [](SceneObject&, EnemyCore& e) { e.body = nullptr; };
  Bot& a = Spawn<Bot>(BotTemplate(setup), {1000, 0, 0});
  Bot& b = Spawn<Bot>(BotTemplate(setup), {1000, 0, 10});
  SceneObject& hipsA = *a.colHips;
  a.EventDamage(1000);
  a.EventDamage(1000);
  b.Dead();
  EXPECT_EQ(hipsA.transform().parent(), nullptr);
  EXPECT_EQ(hipsA.tag(), "Bot");
  // The second lethal hit on the first bot adds no warning because its death has already run, so
  // each bot contributes one.
  EXPECT_EQ(log.Count(LogLevel::Warning, "no ParrentBot"), 2);
  EXPECT_EQ(log.Count(LogLevel::Warning, "body (the hips' rigid body) is not set"), 2);
  Step();

  // No HeadTrigger on the head: the step is skipped with one warning.
  scene().Destroy(headTrigger);
  Step();
  Spawn<Bot>(BotTemplate(), {1000, 0, 0}).EventDamage(1000);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no HeadTrigger"), 1);

  // No head at all: the bot removes itself at once.
  scene().Destroy(head);
  Step();
  // Spawned right where the head was and not chasing, so no distance limit could explain its
  // removal.
  Ref<SceneObject> orphan(&Spawn<Bot>(BotTemplate(), {0, 0, 0}).gameObject());
  Step();
  EXPECT_FALSE(orphan);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no object tagged \"Head\""), 1);
}

TEST_F(BotTest, BotNewCarriesNoContractAndItsRunCyclesPileUp) {
  SceneObject* root = scene().Instantiate(
      MakeTemplate("BotNew",
                   [this](SceneObject& r) {
                     BotNew& b = r.AddComponent<BotNew>();
                     BuildParts(r, b, {});
                     // The limbs are real children, so the run cycle has transforms to swing and
                     // the test can ask for the tweens on each leg.
                     for (auto* limb : {&b.leftLeg, &b.rightLeg, &b.leftArm, &b.rightArm})
                       *limb = &r.scene().CreateObject("Limb", &r.transform()).transform();
                   }),
      {5, 0, 0}, Quaternion::identity());
  BotNew& bot = *root->GetComponent<BotNew>();
  // A lookup by either interface misses this enemy, so damage has to go through the BotNew type
  // itself.
  EXPECT_EQ(root->GetComponent<IBot>(), nullptr);
  EXPECT_EQ(root->GetComponent<IDead>(), nullptr);
  EXPECT_TRUE(bot.isPursuit);
  StepSeconds(2.0f);  // one cycle: one leg swinging at any time
  Ref<Transform> left = bot.leftLeg, right = bot.rightLeg;
  // This brings the total to 5.5 seconds. The second check starts another run cycle without ending
  // the first.
  StepSeconds(3.5f);  // past the second check at 5 s: a second cycle beside the first
  // Death switches it off; its limbs keep swinging until the object goes.
  bot.EventDamage(1000);
  ASSERT_FALSE(root->activeSelf());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  StepSeconds(1.0f);
  EXPECT_TRUE(Tweens::IsTweening(*left) || Tweens::IsTweening(*right));
  // Each cycle swings one leg at a time, so a single cycle would leave one tween. Two cycles leave
  // two, on the same leg or one on each, which is why the legs are added up.
  EXPECT_EQ(Tweens::Kill(*left) + Tweens::Kill(*right), 2);
}

}  // namespace
}  // namespace dl::test::enemies
