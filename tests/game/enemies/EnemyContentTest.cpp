// The game's enemy templates and their placement: the layout every reader relies on, a kill that leaves a
// corpse lying within a second, the limb driver, and the enemies as the real game scene holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "EnemyFixture.h"
#include "content/Content.h"
#include "content/EnemyRig.h"
#include "content/EnemyTemplates.h"
#include "content/LineRig.h"
#include "content/Scenes.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/PathGraph.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/enemies/DeaciveBots.h"
#include "game/enemies/SpawnManager.h"
#include "game/enemies/SpawnPostBot.h"
#include "game/enemies/TriggerHandler.h"
#include "game/line/FloatingPoint.h"
#include "game/line/HouseSpawner.h"
#include "game/line/ObjectSpawner.h"
#include "game/line/TimeManager.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"

namespace dl::test::enemies {
namespace {

struct KindCase {
  const char* name;
  TemplateRef t;
  bool melee, walks;
  const char* deathClip;
};

std::vector<KindCase> Kinds() {
  return {{"Zombie", content::ZombieTemplate(), true, true, "ZombieDeath"},
          {"Vampire", content::VampireTemplate(), true, true, "VampireDeath"},
          {"Banker", content::BankerTemplate(), true, true, "BankerDeath"},
          {"Gunman", content::GunmanTemplate(), false, true, "GunmanDeath"},
          {"FortGunman", content::FortGunmanTemplate(), false, false, "GunmanDeath"}};
}

/// Every collider at or under o.
std::vector<Collider*> CollidersUnder(SceneObject& o) { return o.GetComponentsInChildren<Collider>(true); }

class EnemyTemplatesTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    head->transform().SetPosition({0, 1.6f, -300});  // far: nothing notices the player
    SceneObject& ground = Make("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>(Vector3{100, 1, 100});
  }
};

TEST_F(EnemyTemplatesTest, EveryKindIsBuiltTheWayItsReadersExpect) {
  for (const KindCase& k : Kinds()) {
    SCOPED_TRACE(k.name);
    SceneObject& root = *scene().Instantiate(k.t, {0, -content::kPivotDepth, 0}, Quaternion::identity());
    EXPECT_EQ(root.name(), k.name);
    EXPECT_EQ(root.tag(), "Enemy");
    EXPECT_EQ(root.layer(), Layers::TransparentFX);
    EXPECT_NE(root.GetComponent<IBot>(), nullptr);
    EXPECT_EQ(root.GetComponent<IDead>() != nullptr, k.melee);
    ASSERT_NE(root.GetComponent<Collider>(), nullptr);
    EXPECT_FALSE(root.GetComponent<Collider>()->isTrigger());
    EnemyCore& e = *root.GetComponent<EnemyCore>();
    // Waiting means waiting: agent, setter and animator start off.
    EXPECT_FALSE(e.anim->enabled());
    if (k.walks) {
      EXPECT_FALSE(root.GetComponent<PathAgent>()->enabled());
      EXPECT_FALSE(root.GetComponent<DestinationSetter>()->enabled());
    } else {
      EXPECT_EQ(root.GetComponent<PathAgent>(), nullptr);
    }
    Transform* headCollider = root.transform().Find("HeadCollider");
    ASSERT_NE(headCollider, nullptr);
    EXPECT_EQ(headCollider->gameObject().tag(), "EnemyHead");
    ASSERT_TRUE(e.attackTrigger);
    EXPECT_EQ(e.attackTrigger->tag(), "EnemyBlock");
    EXPECT_EQ(e.attackTrigger->layer(), Layers::Zones);
    EXPECT_TRUE(e.attackTrigger->GetComponent<Collider>()->isTrigger());
    EXPECT_GT(e.attackTrigger->GetComponent<EnemyBlock>()->damage, 0);
    // The ragdoll: one kinematic body whose colliders are kept out of bullets, shots and turret searches.
    ASSERT_TRUE(e.colHips && e.body && e.objBody);
    EXPECT_EQ(e.ragdolls.size(), 1u);
    EXPECT_TRUE(e.body->isKinematic());
    for (Collider* c : CollidersUnder(*e.colHips)) {
      const int layer = c->gameObject().layer();
      EXPECT_EQ(layer, Layers::Ragdoll) << c->gameObject().name();
    }
    EXPECT_NE(e.objBody->parent(), &e.colHips->transform());
    EXPECT_EQ(e.sound->clip->name(), k.deathClip);
    if (std::string(k.name) == "Banker") {
      // The code note: written by the bank, shown on a world-space panel, dropped by the banker's death.
      Bot& banker = *root.GetComponent<Bot>();
      ASSERT_TRUE(banker.textCode && banker.rbCode && banker.colCode);
      EXPECT_TRUE(banker.textCode->gameObject().GetComponentInParent<Canvas>()->rootCanvas().isWorldSpace());
      EXPECT_TRUE(banker.rbCode->isKinematic());
      EXPECT_FALSE(banker.colCode->enabled());
    }
    if (auto* g = root.GetComponent<GunmanCore>()) {
      ASSERT_TRUE(g->hand && g->pointBullet && g->bullet);
      EXPECT_TRUE(g->pointBullet->IsChildOf(*g->hand));  // the muzzle turns with the aiming hand
      EXPECT_EQ(g->clipShoot->name(), "GunmanShot");
    }
    // Standing on the ground: feet at 0 with the pivot kPivotDepth below them.
    float lowest = 1e9f;
    for (auto* r : root.GetComponentsInChildren<MeshRenderer>()) lowest = std::min(lowest, r->bounds().min().y);
    EXPECT_NEAR(lowest, 0.0f, 0.05f);
    scene().Destroy(&root);
    Step();
  }
}

TEST_F(EnemyTemplatesTest, KilledEachKindFallsAndLiesWithinASecondInOnePiece) {
  for (const KindCase& k : Kinds()) {
    SCOPED_TRACE(k.name);
    AudioRecorder::Current().Clear();
    SceneObject& root = *scene().Instantiate(k.t, {0, -content::kPivotDepth, 0}, Quaternion::Euler(0, 30, 0));
    Step();
    EnemyCore& e = *root.GetComponent<EnemyCore>();
    Ref<SceneObject> hips = e.colHips;
    Ref<Transform> figure = e.objBody;
    root.GetComponent<IBot>()->EventDamage(100000);
    EXPECT_EQ(AudioRecorder::Current().Count(k.deathClip), 1);
    StepSeconds(1.0f);
    ASSERT_TRUE(hips);
    // Lying: the body's up axis is near the ground's plane, and everything it showed went with it.
    EXPECT_GT(Vector3::Angle(hips->transform().up(), Vector3::up()), 70.0f);
    EXPECT_LT(hips->transform().position().y, 0.45f);
    EXPECT_TRUE(figure->IsChildOf(hips->transform()));
    StepSeconds(1.0f);
    EXPECT_LT(hips->GetComponent<Rigidbody>()->velocity().magnitude(), 0.3f);
    EXPECT_GT(Vector3::Angle(hips->transform().up(), Vector3::up()), 75.0f);
    scene().Destroy(hips.get());
    Step();
  }
}

TEST_F(EnemyTemplatesTest, LimbDriverWalksWithTheRootStrikesWhileAttackingAndHoldsStillWhileOffOrUnseen) {
  SceneObject& root = *scene().Instantiate(content::ZombieTemplate(), {0, -content::kPivotDepth, 0}, Quaternion::identity());
  auto& driver = *root.GetComponent<content::LimbDriver>();
  Animator& anim = *root.GetComponent<Animator>();
  // A camera behind the walk, looking along it.
  SceneObject& eye = Make("Eye");
  eye.transform().SetPosition({0, 1.5f, -10});
  eye.AddComponent<Camera>();
  Step();
  auto legAngle = [&] { return driver.legL->localEulerAngles().x; };
  // Off: moving the root moves no limb.
  const float leg0 = legAngle();
  for (int i = 0; i < 30; ++i) {
    root.transform().Translate({0, 0, 0.05f});
    Step();
  }
  EXPECT_FLOAT_EQ(legAngle(), leg0);
  EXPECT_EQ(scene().lastPhaseVisitedCount(Scene::kLateUpdateHook), 0) << "off, the driver costs the late phase nothing";
  // On: the legs swing with the walk, both ways.
  anim.SetEnabled(true);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 90; ++i) {
    root.transform().Translate({0, 0, 0.05f});  // 3 a second
    Step();
    float a = legAngle();
    if (a > 180) a -= 360;
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_LT(lo, -15.0f);
  EXPECT_GT(hi, 15.0f);
  // Attacking in place: the arms chop.
  anim.SetBool("isAttack", true);
  lo = 1e9f;
  hi = -1e9f;
  for (int i = 0; i < 60; ++i) {
    Step();
    Vector3 fwd = driver.armL->rotation() * Vector3::down();
    lo = std::min(lo, fwd.y);
    hi = std::max(hi, fwd.y);
  }
  EXPECT_GT(hi - lo, 0.5f);
  // Unseen (the camera turned away), on and striking: nothing of the figure moves but its root.
  eye.transform().SetEulerAngles({0, 180, 0});
  Step(2);
  const Vector3 armAt = driver.armL->localEulerAngles();
  const float legAt = legAngle();
  const Vector3 torsoAt = driver.torso->localPosition();
  for (int i = 0; i < 30; ++i) {
    root.transform().Translate({0, 0, 0.05f});
    Step();
  }
  EXPECT_FLOAT_EQ(legAngle(), legAt);
  EXPECT_EQ(driver.armL->localEulerAngles(), armAt);
  EXPECT_EQ(driver.torso->localPosition(), torsoAt);
  // Seen again: the walk goes on.
  eye.transform().SetEulerAngles({0, 0, 0});
  Step();
  for (int i = 0; i < 30; ++i) {
    root.transform().Translate({0, 0, 0.05f});
    Step();
  }
  EXPECT_NE(driver.torso->localPosition(), torsoAt);
}

// ---------------------------------------------------------------- the real game scene

class EnemyGameScene : public EngineTest {
 protected:
  void SetUp() override {
    Prefs::OpenTemporary();
    Settings::Set("data.dir", DL_DATA_DIR);
    content::RegisterScenes(engine);
    ASSERT_TRUE(engine.LoadSceneNow(content::kGameScene));
    StepSeconds(0.5f);  // the graph loads on a later frame, the first stretch is dressed 0.1 s in
    player = scene().FindObjectOfType<ThirdPersonController>();
    hub = scene().FindObjectOfType<Interactive>();
    head = scene().FindWithTag("Head");
    ASSERT_TRUE(player && hub && head);
  }
  void TearDown() override {
    EngineTest::TearDown();
    Prefs::Close();
  }
  SceneObject* ByPath(const std::string& path) { return scene().FindByPath(path); }
  /// Puts the player's feet at a world position (the character controller takes a teleport).
  void MovePlayer(Vector3 to) {
    player->transform().SetParent(nullptr, true);
    player->transform().SetPosition(to);
  }
  ThirdPersonController* player = nullptr;
  Interactive* hub = nullptr;
  SceneObject* head = nullptr;
};

TEST_F(EnemyGameScene, CorpseParentRidesTheFirstRootAndChangesRootsWithTheTrain) {
  SceneObject* marker = ByPath("LineRoot1/ParrentBot");
  ASSERT_NE(marker, nullptr);
  EXPECT_NE(marker->GetComponent<ParrentBot>(), nullptr);
  EXPECT_EQ(scene().FindObjectsOfType<ParrentBot>().size(), 1u);
  for (const char* root : {"LineRoot1", "LineRoot2"}) {
    const auto& plants = ByPath(root)->GetComponent<FloatingPoint>()->plants;
    EXPECT_TRUE(std::any_of(plants.begin(), plants.end(), [&](const Ref<Transform>& t) { return t.get() == &marker->transform(); }))
        << root;
  }
}

TEST_F(EnemyGameScene, YardZombieWaitsThenChasesBitesAndDiesIntoACorpseUnderParrentBot) {
  SceneObject* zombie = ByPath("LineRoot1/SampleYard/Zombie");
  ASSERT_NE(zombie, nullptr);
  Bot& bot = *zombie->GetComponent<Bot>();
  SceneObject& yard = *ByPath("LineRoot1/SampleYard");
  const Vector3 entrance = yard.transform().TransformPoint(content::kYardEntrance);
  Vector3 flat = zombie->transform().position() - entrance;
  flat.y = 0;
  EXPECT_NEAR(flat.magnitude(), 12.0f, 0.5f);
  EXPECT_FLOAT_EQ(bot.detectionRange, content::kYardZombieRange);
  StepSeconds(1.0f);
  EXPECT_FALSE(bot.isPursuit);  // the player on the deck is far beyond its range

  // The player steps within its range: it notices, walks up and bites once a second.
  const Vector3 at = zombie->transform().position();
  MovePlayer({at.x + 3.0f, 0.05f, at.z});  // the range is measured from its pivot to the head
  Step();
  ASSERT_LT(Vector3::Distance(head->transform().position(), at), 4.0f) << head->transform().position().x;
  LogCapture bites;
  StepSeconds(4.0f);
  EXPECT_TRUE(bot.isPursuit);
  EXPECT_EQ(bites.Count(LogLevel::Info, "Враг вошел в зону"), 1);
  EXPECT_GE(bites.Count(LogLevel::Info, "Нанесено урона: 10"), 2);
  EXPECT_LT(hub->numLife, hub->numLifeMax);

  // Killed through its damage contract, it leaves one corpse, tagged "Bot" on layer 10 under ParrentBot.
  Ref<SceneObject> hips = bot.colHips;
  AudioRecorder::Current().Clear();
  bot.EventDamage(1000);
  Step();
  ASSERT_TRUE(hips);
  EXPECT_EQ(hips->tag(), "Bot");
  EXPECT_EQ(hips->layer(), Layers::Loose);
  EXPECT_EQ(hips->transform().parent(), &ByPath("LineRoot1/ParrentBot")->transform());
  EXPECT_EQ(AudioRecorder::Current().Count("ZombieDeath"), 1);
  EXPECT_EQ(ByPath("LineRoot1/SampleYard/Zombie"), nullptr);
  // The head's list lets its zone go: no more bites.
  LogCapture after;
  StepSeconds(2.0f);
  EXPECT_EQ(after.Count(LogLevel::Info, "Нанесено урона"), 0);
}

TEST_F(EnemyGameScene, YardBankerWaitsBehindTheBarricadeWithItsNoteAndDropsItWhenKilled) {
  SceneObject* yard = ByPath("LineRoot1/SampleYard");
  SceneObject* banker = ByPath("LineRoot1/SampleYard/Banker");
  SceneObject* barricade = ByPath("LineRoot1/SampleYard/YardBarricade");
  ASSERT_TRUE(yard && banker && barricade);
  ASSERT_NE(barricade->GetComponent<TriggerHandler>(), nullptr);
  Bot& bot = *banker->GetComponent<Bot>();
  // Yard-local: the gate on +x, the barricade across the banker's way to it, planks spanning its z.
  const Transform& y = yard->transform();
  const Vector3 me = y.InverseTransformPoint(banker->transform().position());
  const Vector3 bar = y.InverseTransformPoint(barricade->transform().position());
  const Bounds planks = barricade->GetComponent<BoxCollider>()->bounds();
  const Vector3 plankLo = y.InverseTransformPoint(planks.min()), plankHi = y.InverseTransformPoint(planks.max());
  EXPECT_LT(me.x, bar.x);
  EXPECT_LT(bar.x, content::kYardMaxX);
  EXPECT_GT(me.z, std::min(plankLo.z, plankHi.z));
  EXPECT_LT(me.z, std::max(plankLo.z, plankHi.z));
  EXPECT_GT(me.x, content::kYardMinX) << "inside the fence";
  StepSeconds(1.0f);
  EXPECT_FALSE(bot.isPursuit) << "the player on the deck is far away";

  // The note on its chest, its code shown on a world-space panel, held until the banker dies.
  ASSERT_TRUE(bot.textCode && bot.rbCode && bot.colCode);
  EXPECT_TRUE(bot.rbCode->transform().IsChildOf(banker->transform()));
  EXPECT_TRUE(bot.textCode->enabled());
  EXPECT_FALSE(bot.textCode->text.empty());
  EXPECT_TRUE(bot.textCode->gameObject().GetComponentInParent<Canvas>()->rootCanvas().isWorldSpace());
  EXPECT_TRUE(bot.rbCode->isKinematic());
  EXPECT_FALSE(bot.colCode->enabled());
  const float chest = bot.rbCode->transform().position().y;
  EXPECT_GT(chest, 1.0f);

  Ref<Rigidbody> note = bot.rbCode;
  bot.EventDamage(1000);
  StepSeconds(2.0f);
  ASSERT_TRUE(note);
  EXPECT_FALSE(note->isKinematic());
  EXPECT_TRUE(note->GetComponent<Collider>()->enabled());
  EXPECT_LT(note->transform().position().y, 0.3f) << "it fell to the ground";
}

TEST_F(EnemyGameScene, FortGunmanOnItsTowerShootsThePlayerWhoComesNear) {
  SceneObject* fort = ByPath("LineRoot1/Fort0");
  ASSERT_NE(fort, nullptr);
  ASSERT_TRUE(fort->activeSelf());
  auto gunmen = fort->GetComponentsInChildren<BanditFort>();
  ASSERT_EQ(gunmen.size(), 2u);
  EXPECT_EQ(fort->GetComponentsInChildren<Bandit>().size(), 1u);
  EXPECT_EQ(fort->GetComponentsInChildren<Bot>().size(), 3u);
  EXPECT_EQ(fort->GetComponentsInChildren<TriggerHandler>().size(), 1u);
  for (BanditFort* g : gunmen) EXPECT_GT(g->transform().position().y, 7.0f);  // on the towers
  // Outside the fort, in range of the north tower but clear of the walls' line of fire.
  const Vector3 tower = gunmen[0]->transform().position();
  MovePlayer({tower.x - 30, 0.05f, tower.z + 10});
  StepSeconds(6.0f);
  EXPECT_TRUE(gunmen[0]->isPursuit);
  EXPECT_GE(AudioRecorder::Current().Count("GunmanShot"), 1);
  EXPECT_GE(AudioRecorder::Current().Count("Damage"), 1);
  EXPECT_LT(hub->numLife, hub->numLifeMax);
}

TEST_F(EnemyGameScene, NightSpawnersFillTheNightAndDawnSwitchesEveryTopLevelEnemyOff) {
  TimeManager& clock = *scene().FindObjectOfType<TimeManager>();
  clock.SetHours(17);  // dusk: one night group comes on
  Step();
  int groupsOn = 0;
  for (const auto& g : clock.typeBots) groupsOn += g->activeSelf();
  ASSERT_EQ(groupsOn, 1);
  clock.SetHours(22);
  StepSeconds(7.0f * 3 + 0.5f);
  auto topLevelEnemies = [&] {
    int n = 0;
    for (SceneObject* r : scene().roots())
      if (r->activeInHierarchy() && r->CompareTag("Enemy")) ++n;
    return n;
  };
  EXPECT_EQ(topLevelEnemies(), 3);
  EXPECT_EQ(clock.enemies.size(), 3u);
  clock.SetHours(5);
  Step();
  EXPECT_EQ(topLevelEnemies(), 0);
  for (const auto& g : clock.typeBots) EXPECT_FALSE(g->activeSelf());
}

/// The three night groups with their spawner and standing bots (whatever the group's state).
struct NightGroup {
  SceneObject* group;
  SpawnManager* spawner;
  std::vector<Bot*> standing;
};

std::vector<NightGroup> NightGroups(const TimeManager& clock) {
  std::vector<NightGroup> out;
  for (const Ref<SceneObject>& g : clock.typeBots) {
    NightGroup n{g.get(), g ? g->GetComponentInChildren<SpawnManager>(true) : nullptr, {}};
    if (g) n.standing = g->GetComponentsInChildren<Bot>(true);
    out.push_back(n);
  }
  return out;
}

std::set<std::string> Names(const std::vector<Bot*>& bots) {
  std::set<std::string> names;
  for (const Bot* b : bots) names.insert(b->gameObject().name());
  return names;
}

/// Horizontal distance from a point to a box (0 inside it).
float FlatDistance(Vector3 p, const Bounds& b) {
  const float dx = std::max({b.min().x - p.x, 0.0f, p.x - b.max().x});
  const float dz = std::max({b.min().z - p.z, 0.0f, p.z - b.max().z});
  return std::sqrt(dx * dx + dz * dz);
}

TEST_F(EnemyGameScene, EachNightGroupHoldsItsKindsAndItsSpawnerMakesThem) {
  Random::InitState(11);
  TimeManager& clock = *scene().FindObjectOfType<TimeManager>();
  struct Case {
    const char* group;
    std::set<std::string> kinds;  // of the standing bots and of what the spawner makes
  };
  const Case cases[] = {{"NightBots0", {"Zombie"}},
                        {"NightBots1", {"Vampire"}},
                        {"NightBots2", {"Zombie", "Vampire"}}};
  const std::vector<NightGroup> groups = NightGroups(clock);
  ASSERT_EQ(groups.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.group);
    const NightGroup& g = groups[i];
    ASSERT_TRUE(g.group && g.spawner);
    EXPECT_EQ(g.group, ByPath(c.group));
    EXPECT_FALSE(g.group->activeSelf()) << "off until its dusk";
    EXPECT_EQ(g.group->GetComponentsInChildren<SpawnManager>(true).size(), 1u);
    EXPECT_EQ(g.spawner->timeManager.get(), &clock);
    ASSERT_EQ(g.standing.size(), 3u);
    EXPECT_EQ(Names(g.standing), c.kinds);
    for (const Bot* b : g.standing) EXPECT_FALSE(b->isPursuit) << "they stand and wait";

    // Its dusk switches it on, as the clock does for the night drawn; the night brings its kinds.
    g.spawner->spawnInterval = 0.1f;  // many draws in a short night
    g.group->SetActive(true);
    clock.SetHours(22);
    StepSeconds(2.05f);
    std::vector<Bot*> spawned;
    for (const Ref<SceneObject>& e : clock.enemies)
      if (e && e->GetComponent<Bot>()) spawned.push_back(e->GetComponent<Bot>());
    EXPECT_GE(spawned.size(), 15u);
    EXPECT_EQ(spawned.size(), clock.enemies.size()) << "only melee bots";
    EXPECT_EQ(Names(spawned), c.kinds);
    for (const Bot* b : spawned) EXPECT_EQ(b->transform().parent(), nullptr);
    clock.SetHours(5);
    Step();
    EXPECT_FALSE(g.group->activeSelf());
    for (const Bot* b : spawned) EXPECT_FALSE(b->gameObject().activeSelf());
  }
}

TEST_F(EnemyGameScene, NightGroupsKeepClearOfTheTrackAndTheStalkersCompound) {
  // A bot under the deck bites the player through it; one in the compound meets the stalker.
  constexpr float kClear = 3.0f;
  Bounds track = ByPath("LineGround/TrackBed")->GetComponent<MeshRenderer>()->bounds();
  for (const char* loco : {"LineRoot1/Loco1", "LineRoot1/Loco2"})
    for (const MeshRenderer* r : ByPath(loco)->GetComponentsInChildren<MeshRenderer>(true)) track.Encapsulate(r->bounds());
  ASSERT_LT(track.size().x, 6.0f) << "the band the trains run in";
  auto offTrack = [&](Vector3 p) {  // the trains run the whole length of the ground
    return std::max(track.min().x - p.x, p.x - track.max().x);
  };
  SceneObject* compound = ByPath("Compound");
  ASSERT_NE(compound, nullptr);
  Bounds walls = ByPath("Compound/Floor")->GetComponent<MeshRenderer>()->bounds();
  for (const Collider* c : compound->GetComponentsInChildren<Collider>())
    if (c->gameObject().layer() == Layers::Walls) walls.Encapsulate(c->bounds());  // not the stalker's sight

  TimeManager& clock = *scene().FindObjectOfType<TimeManager>();
  for (const NightGroup& g : NightGroups(clock)) {
    ASSERT_TRUE(g.group && g.spawner);
    SCOPED_TRACE(g.group->name());
    // The whole ring the spawner draws from, at its widest.
    const Vector3 centre = g.spawner->transform().position();
    const float radius = g.spawner->spawnRadius * g.spawner->transform().lossyScale().x;
    EXPECT_GT(offTrack(centre) - radius, kClear);
    EXPECT_GT(FlatDistance(centre, walls) - radius, kClear);
    ASSERT_TRUE(g.spawner->pointSpawn);
    EXPECT_NEAR(g.spawner->pointSpawn->position().y, -content::kPivotDepth, 1e-4f) << "its bots stand on the ground";
    for (const Bot* b : g.standing) {
      const Vector3 at = b->transform().position();
      EXPECT_GT(offTrack(at), kClear) << b->gameObject().name();
      EXPECT_GT(FlatDistance(at, walls), kClear) << b->gameObject().name();
    }
  }
}

TEST_F(EnemyGameScene, HuntersOfThePlayerOnTheDeckWaitBesideTheTrainWithoutSearchingAgain) {
  // Nothing leads onto the deck: the hunters walk to the ground beside it and wait there. While the player
  // and the graph stay as they are, their timed replans would only find the paths they stand at the end of.
  hub->numLifeMax = hub->numLife = 1e9f;  // they bite through the deck
  const Vector3 at = head->transform().position();
  content::EnemyOptions hunting;
  hunting.pursuing = true;
  std::vector<PathAgent*> agents;
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * 50.0f * Mathf::Deg2Rad;
    const Vector3 from{at.x + 12.0f + 3.0f * std::fabs(std::cos(a)), -content::kPivotDepth, at.z + 10.0f * std::sin(a)};
    SceneObject* bot = scene().Instantiate(i % 2 ? content::VampireTemplate(hunting) : content::ZombieTemplate(hunting),
                                           from, Quaternion::identity());
    ASSERT_NE(bot, nullptr);
    agents.push_back(bot->GetComponent<PathAgent>());
    ASSERT_NE(agents.back(), nullptr);
  }
  StepSeconds(15);
  ASSERT_NE(PathGraph::active.get(), nullptr);
  const nav::NavWorld& world = PathGraph::active->world();
  for (const PathAgent* a : agents) {
    ASSERT_TRUE(a->reachedEndOfPath()) << a->gameObject().name() << " has not come to the train";
    EXPECT_LT(FlatDistance(a->transform().position(), Bounds(at, Vector3::zero())), 4.0f);
  }
  std::vector<Vector3> waiting;
  for (const PathAgent* a : agents) waiting.push_back(a->transform().position());
  const uint64_t before = world.searchStats().searches;
  StepSeconds(3);
  EXPECT_EQ(world.searchStats().searches - before, 0u);
  for (size_t i = 0; i < agents.size(); ++i)
    EXPECT_LT(Vector3::Distance(agents[i]->transform().position(), waiting[i]), 1e-3f) << "it waits where it stood";

  // The player steps along the deck: they search again and follow along the ground.
  MovePlayer(player->transform().position() + Vector3(0, 0, 3));
  const uint64_t moved = world.searchStats().searches;
  StepSeconds(0.5f);
  EXPECT_GE(world.searchStats().searches - moved, agents.size());
}

TEST_F(EnemyGameScene, HousesGetZombiesAndVampiresAndEveryTownAZoneSpawner) {
  ObjectSpawner& line = *scene().FindObjectOfType<ObjectSpawner>();
  ASSERT_FALSE(line.housePrefabs.empty());
  SceneObject& house = *scene().Instantiate(line.housePrefabs[0], {0, 0, 400}, Quaternion::identity());
  const auto& zombies = house.GetComponent<HouseSpawner>()->zombiePrefabs;
  ASSERT_EQ(zombies.size(), 2u);
  EXPECT_EQ(zombies[0]->name(), "Zombie");
  EXPECT_EQ(zombies[1]->name(), "Vampire");

  SceneObject& town = *scene().Instantiate(line.cityPrefabs, {120, 0, 100}, Quaternion::identity());
  Step();
  SpawnPostBot* zone = town.GetComponentInChildren<SpawnPostBot>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->gameObject().layer(), Layers::Zones);
  EXPECT_EQ(zone->usedPointsProps.size(), 11u);
  // The player walking into its street brings an enemy at once, as the town's child.
  MovePlayer(zone->transform().position() + Vector3{0, -1.95f, 0});
  Step(3);
  EXPECT_EQ(zone->currentZombieCount + zone->currentVampireCount, 1);
  EXPECT_TRUE(zone->isPlayerInRange);
}

TEST_F(EnemyGameScene, ZombieWalkingThroughTheYardBarricadeStopsToStrikeIt) {
  SceneObject& yard = *ByPath("LineRoot1/SampleYard");
  TriggerHandler* barricade = ByPath("LineRoot1/SampleYard/YardBarricade")->GetComponent<TriggerHandler>();
  ASSERT_NE(barricade, nullptr);
  Bot& bot = *ByPath("LineRoot1/SampleYard/Zombie")->GetComponent<Bot>();
  // The zombie on one side, the player on the other, in its range: its way leads through the planks.
  const Vector3 b = yard.transform().TransformPoint(content::kYardBarricade);
  const Vector3 across = yard.transform().rotation() * Quaternion::Euler(0, 90, 0) * Vector3::forward();
  bot.GetComponent<PathAgent>()->Teleport(b - across * 2.0f);
  bot.transform().SetPosition(b - across * 2.0f + Vector3{0, -content::kPivotDepth, 0});
  MovePlayer(b + across * 2.0f);
  bool stopped = false;
  for (int i = 0; i < 180 && !stopped; ++i) {
    Step();
    stopped = bot.anim->GetBool("isAttack");
  }
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(barricade->objectsInsideTrigger.empty());
}

TEST_F(EnemyGameScene, WhateverFallsThroughTheGroundIsCleanedUp) {
  ASSERT_NE(scene().FindObjectOfType<DeaciveBots>(), nullptr);
  Bot& bot = *ByPath("LineRoot1/SampleYard/Zombie")->GetComponent<Bot>();
  Ref<SceneObject> hips = bot.colHips;
  bot.Dead();
  Step();
  hips->transform().SetPosition({0, -18, 0});  // fell through the ground
  StepSeconds(1.0f);
  EXPECT_FALSE(hips);
}

TEST_F(EnemyGameScene, AZombieKilledAtArmsLengthFallsFlatAndLeavesThePlayerWhereHeStands) {
  Bot& bot = *ByPath("LineRoot1/SampleYard/Zombie")->GetComponent<Bot>();
  const Vector3 at = bot.transform().position();
  MovePlayer({at.x + 3.0f, 0.05f, at.z});
  // It walks up to bite, facing the player; killed as it comes within arm's length, it falls forward, at him.
  auto gap = [&] {
    Vector3 d = player->transform().position() - bot.transform().position();
    d.y = 0;
    return d.magnitude();
  };
  for (int i = 0; i < 400 && gap() > 1.2f; ++i) Step();
  ASSERT_LE(gap(), 1.2f);
  Ref<SceneObject> hips = bot.colHips;
  const Vector3 feet = player->transform().position();
  bot.EventDamage(1000);
  StepSeconds(1.0f);  // as long as a corpse takes to lie down where nothing is in its way
  ASSERT_TRUE(hips);
  EXPECT_GT(Vector3::Angle(hips->transform().up(), Vector3::up()), 75.0f) << "propped against the player";
  EXPECT_LT(hips->transform().position().y, 0.45f);
  EXPECT_LT(Vector3::Distance(player->transform().position(), feet), 0.02f);
}

}  // namespace
}  // namespace dl::test::enemies
