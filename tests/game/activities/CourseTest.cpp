// The obstacle-course pieces: shuttles, seesaws, spinners, vanishing and crumbling platforms, the shark,
// the carry trigger and the kill zone.
#include <set>

#include "ActivityFixture.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/input/Cursor.h"
#include "engine/render/MeshRenderer.h"
#include "game/activities/BalancerAll.h"
#include "game/activities/DeadZone.h"
#include "game/activities/InvisiblePlatform.h"
#include "game/activities/PlatformInvisible.h"
#include "game/activities/PlayerTrigger.h"
#include "game/activities/Rotate.h"
#include "game/activities/Seesaw.h"
#include "game/activities/Shuttle.h"
#include "game/activities/TriggerShark.h"
#include "game/player/ThirdPersonController.h"

namespace dl::test::activities {
namespace {

// The tests that sample frame by frame step by this length, and their tolerances are given as
// multiples of it.
constexpr float kDt = 1.0f / 60.0f;

// Tests that need a player call MakePlayer first; the others work on the pieces alone.
class Course : public ActivityTest {
 protected:
  /// The player as the pieces see it: an object tagged "Player" with a kinematic body, parked away.
  SceneObject& MakePlayer(Vector3 at = {0, 0, -40}) {
    SceneObject& p = Make("Player");
    p.SetTag("Player");
    p.SetLayer(Layers::Player);
    p.transform().SetPosition(at);
    p.AddComponent<SphereCollider>().SetRadius(0.4f);
    // Kinematic, so gravity leaves it where PlayerTo puts it. Unlike the head, its sphere isn't a
    // trigger; the pieces bring the triggers.
    p.AddComponent<Rigidbody>().SetIsKinematic(true);
    player = &p;
    return p;
  }
  void PlayerTo(Vector3 at) {
    // Needs MakePlayer to have run, as the pointer is null until then. The step after the move
    // lets physics notice what the player now touches or has left.
    player->transform().SetPosition(at);
    Step();
  }
  SceneObject* player = nullptr;
};

// ---------------------------------------------------------------- shuttles

struct ShuttleCase {
  const char* name;
  // Index into a Vector3: 0 is x, 1 is y, 2 is z.
  int axis;
};

TEST_F(Course, ShuttlesRestAtEachBoundAndNeverPassOneByMoreThanAStep) {
  const ShuttleCase cases[] = {{"AirMove", 2}, {"PlatformMove", 0}, {"PlatformVertical", 1}};
  for (const ShuttleCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& piece = Make(c.name);
    piece.transform().SetPosition({1, 2, 3});
    SceneObject& lo = Make("Lo");
    SceneObject& hi = Make("Hi");
    Vector3 l{1, 2, 3}, h{1, 2, 3};
    l[c.axis] = 1;
    h[c.axis] = 5;  // four units at two a second: two seconds a leg
    lo.transform().SetPosition(l);
    hi.transform().SetPosition(h);
    Shuttle* s = nullptr;
    // The three kinds name their bounds after their axis, so each is wired by itself; from here on
    // the test uses only the Shuttle they have in common.
    if (c.axis == 2) {
      auto& m = piece.AddComponent<AirMove>();
      m.minZ = &lo.transform();
      m.maxZ = &hi.transform();
      s = &m;
    } else if (c.axis == 0) {
      auto& m = piece.AddComponent<PlatformMove>();
      m.minX = &lo.transform();
      m.maxX = &hi.transform();
      s = &m;
    } else {
      auto& m = piece.AddComponent<PlatformVertical>();
      m.minY = &lo.transform();
      m.maxY = &hi.transform();
      s = &m;
    }
    Vector3 start = piece.transform().position();
    start[c.axis] = 3;  // between the bounds
    piece.transform().SetPosition(start);
    s->speed = 2;
    s->timer = 2;
    Step(30);
    EXPECT_EQ(piece.transform().position(), start) << "between its bounds with no flag set it stands";

    s->isCheckStart = true;
    // u(t) over 16 s: up from 3 (1 s), rest 2 s, down (2 s), rest 2 s, up (2 s), rest ...
    std::vector<float> u;
    for (int i = 0; i < 16 * 60; ++i) {
      Step(1, kDt);
      const Vector3 p = piece.transform().position();
      u.push_back(p[c.axis]);
      for (int k = 0; k < 3; ++k) {
        if (k != c.axis) {
          ASSERT_FLOAT_EQ(p[k], start[k]) << "only the tested axis moves";
        }
      }
      // A shuttle may overshoot a bound by one frame's travel, 2/60 or about 0.033 units; the last
      // term is for rounding.
      ASSERT_LE(p[c.axis], 5 + 2 * kDt + 1e-4f);
      ASSERT_GE(p[c.axis], 1 - 2 * kDt - 1e-4f);
    }
    // Reads the position t seconds after the start: the first entry is from the end of frame 1, so
    // 1.1 s is frame 66 at index 65. t must be at least one frame, or the index would wrap below
    // zero.
    auto at = [&](float t) { return u[static_cast<size_t>(t * 60.0f) - 1]; };
    // The samples keep off the turning points, which fall near 1, 3, 5, 7 and 9 s, since each
    // arrival can come a frame late and shift what follows.
    EXPECT_GE(at(1.1f), 5.0f) << "at the upper bound after 1 s";
    EXPECT_FLOAT_EQ(at(2.9f), at(1.1f)) << "resting";
    EXPECT_LT(at(3.6f), 5.0f) << "heading back after 2 s";
    EXPECT_LE(at(5.3f), 1.0f) << "at the lower bound";
    EXPECT_FLOAT_EQ(at(7.0f), at(5.3f)) << "resting";
    // One second into the climb from 1 the shuttle should be near 3, so 1.5 leaves room for late
    // frames.
    EXPECT_GT(at(8.0f), 1.5f) << "up again";
    EXPECT_GE(at(9.4f), 5.0f);
    scene().Destroy(&piece);
    Step();
  }
}

// ---------------------------------------------------------------- seesaws

TEST_F(Course, ASeesawTurnsTwentyDegreesInTwoSecondsAndLandsExactlyOnEachEnd) {
  struct Case {
    const char* name;
    Vector3 axis;
    bool negated;  // rot written as -q: the same rotation from the other hemisphere
  };
  const Case cases[] = {{"Balancer", {0, 0, 1}, false}, {"BalancerX", {1, 0, 0}, false}, {"Balancer", {0, 0, 1}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << (c.negated ? " negated" : ""));
    SceneObject& piece = Make(c.name);
    // The two branches make different types, so both are cast to the common base to give the
    // conditional one type.
    Seesaw* s = std::string(c.name) == "Balancer" ? static_cast<Seesaw*>(&piece.AddComponent<Balancer>())
                                                  : static_cast<Seesaw*>(&piece.AddComponent<BalancerX>());
    s->rot = Quaternion::AngleAxis(10, c.axis);
    if (c.negated) s->rot = {-s->rot.x, -s->rot.y, -s->rot.z, -s->rot.w};
    s->rot2 = Quaternion::AngleAxis(-10, c.axis);
    s->speed = 10;
    s->timer = 1;
    // Starting on one end makes the first leg a full 20 degrees towards rot, hence the first
    // arrival after 2 s.
    piece.transform().SetRotation(s->rot2);
    s->isCheckStart = true;
    std::vector<float> arrivals;
    // True because the piece starts on an end; otherwise a first frame still at rest would count
    // as an arrival.
    bool wasAtEnd = true;
    // 19 s hold the arrivals at 2, 5, 8, 11, 14 and 17 s and stop before the one due at 20 s.
    for (int i = 1; i <= 60 * 19; ++i) {
      Step(1, kDt);
      const Quaternion q = piece.transform().rotation();
      const bool atEnd = q == s->rot || q == s->rot2;
      // Counts the change from under way to at an end, so a rest of many frames gives one arrival.
      if (atEnd && !wasAtEnd) arrivals.push_back(static_cast<float>(i) * kDt);
      wasAtEnd = atEnd;
    }
    // 20 degrees at 10 a second, then 1 s of rest, at each end in turn: none stalls.
    ASSERT_EQ(arrivals.size(), 6u);
    // A leg and its rest take 3 s, so arrival k is due at 2 + 3k. Three frames, 0.05 s, are
    // allowed for steps that end just past a mark.
    for (size_t k = 0; k < arrivals.size(); ++k) EXPECT_NEAR(arrivals[k], 2.0f + 3.0f * static_cast<float>(k), 3 * kDt) << k;
    scene().Destroy(&piece);
    Step();
  }
}

// ---------------------------------------------------------------- spinners

TEST_F(Course, BalancerAllTurnsByFrameAndRotateBySecond) {
  SceneObject& a = Make("BalancerAll");
  // 2 degrees a frame, whatever the frame's length: 30 frames give 60 degrees in both halves of
  // the test.
  a.AddComponent<BalancerAll>().py = 2;
  SceneObject& b = Make("Rotate");
  Rotate& r = b.AddComponent<Rotate>();
  r.rotY = 1;
  // 30 degrees a second about y: the first full second gives 30 and the half second after it 15
  // more.
  r.speed = 30;
  Step(30, 1.0f / 30.0f);  // one second at 30 frames a second
  EXPECT_NEAR(a.transform().eulerAngles().y, 60.0f, 0.01f);
  EXPECT_NEAR(b.transform().eulerAngles().y, 30.0f, 0.01f);
  Step(30, 1.0f / 60.0f);  // half a second at 60
  EXPECT_NEAR(a.transform().eulerAngles().y, 120.0f, 0.01f) << "follows the frame rate";
  EXPECT_NEAR(b.transform().eulerAngles().y, 45.0f, 0.01f);
}

// ---------------------------------------------------------------- vanishing and crumbling platforms

TEST_F(Course, TenVanishingPlatformsHideTheFirstEightInTurnEveryTwoSeconds) {
  SceneObject& group = Make("Platforms");
  InvisiblePlatform& ip = group.AddComponent<InvisiblePlatform>();
  for (int i = 0; i < 10; ++i) ip.platform.emplace_back(&Make("P" + std::to_string(i), &group));
  std::vector<int> order;
  // Samples then fall at 1.5, 2.5, 3.5 s and so on, half a second or more from each change, so a
  // frame of drift can't alter what they see.
  StepSeconds(0.5f);  // sample between the 2 s marks
  for (int s = 0; s < 40; ++s) {
    StepSeconds(1.0f);
    std::vector<int> hidden;
    for (int i = 0; i < 10; ++i)
      if (!ip.platform[static_cast<size_t>(i)]->activeSelf()) hidden.push_back(i);
    if (s == 0) {
      EXPECT_TRUE(hidden.empty()) << "nothing for the first 2 s";  // at 1.5 s
      continue;
    }
    // Exactly one is missing at a time, so the previous platform must come back when the next one
    // goes.
    ASSERT_EQ(hidden.size(), 1u) << "second " << s + 1;
    // Each platform stays hidden for two samples, so only changes are recorded. The last sample,
    // at 40.5 s, falls in the twentieth turn, which is platform 3 on the third round.
    if (order.empty() || order.back() != hidden[0]) order.push_back(hidden[0]);
  }
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3};
  EXPECT_EQ(order, expected);
}

TEST_F(Course, FewerThanEightVanishingPlatformsAreLoggedAndStayShown) {
  SceneObject& group = Make("Platforms");
  InvisiblePlatform& ip = group.AddComponent<InvisiblePlatform>();
  for (int i = 0; i < 7; ++i) ip.platform.emplace_back(&Make("P" + std::to_string(i), &group));
  // Past the marks at 2 and 4 s, so a platform hidden in spite of the error, or an error logged
  // again on each turn, would show.
  StepSeconds(5);
  EXPECT_EQ(log.Count(LogLevel::Error, "7 platforms, at least 8 needed"), 1);
  for (const auto& p : ip.platform) EXPECT_TRUE(p->activeSelf());
}

TEST_F(Course, ACrumblingPlatformGoesOneSecondAfterTheFirstTouch) {
  MakePlayer();
  SceneObject& slab = Make("Crumble");
  slab.transform().SetPosition({0, 0, 0});
  BoxCollider& solid = slab.AddComponent<BoxCollider>(Vector3{2, 0.2f, 2});
  MeshRenderer& mesh = AddPrimitiveRenderer(slab, PrimitiveType::Cube);
  SceneObject& top = Make("Top", &slab);
  // The trigger reaches from 0.1 to 0.7 in height and so begins where the slab's top ends. The
  // player at height 0.5 with radius 0.4 overlaps it.
  top.transform().SetLocalPosition({0, 0.4f, 0});
  top.AddComponent<BoxCollider>(Vector3{2, 0.6f, 2}).SetIsTrigger(true);
  PlatformInvisible& crumble = top.AddComponent<PlatformInvisible>();
  crumble.objCol = &solid;
  crumble.objMesh = &mesh;
  Step();

  PlayerTo({0, 0.5f, 0});
  StepSeconds(0.3f);
  PlayerTo({0, 0, -40});
  // This touch comes about 0.3 s after the first. If it restarted the countdown, the slab would
  // still be solid at the check made about 1.1 s after the first touch.
  PlayerTo({0, 0.5f, 0});  // a second touch within the second
  StepSeconds(0.5f);
  EXPECT_TRUE(solid.enabled());
  EXPECT_TRUE(mesh.enabled());
  StepSeconds(0.25f);
  EXPECT_FALSE(solid.enabled()) << "1 s after the first touch";
  EXPECT_FALSE(mesh.enabled());
  StepSeconds(2);
  EXPECT_FALSE(solid.enabled()) << "for good";
}

// ---------------------------------------------------------------- the shark

TEST_F(Course, TheSharkSwimsPointsZeroToFiveAndNeverTheSeventh) {
  SceneObject& pool = Make("Pool");
  TriggerShark& ts = pool.AddComponent<TriggerShark>();
  SceneObject& shark = Make("Shark");
  ts.shark = &shark.transform();
  for (int i = 0; i < 7; ++i) {
    SceneObject& p = Make("SharkPoint" + std::to_string(i));
    const float a = static_cast<float>(i) * 0.9f;
    p.transform().SetPosition({6 * Mathf::Cos(a), 0, 6 * Mathf::Sin(a)});
    ts.points.emplace_back(&p.transform());
  }
  // Placed on point 0, the shark has already reached it, so the first target recorded is 1 and the
  // expected order is 1, 2, 3, 4, 5, 0, 1, 2.
  shark.transform().SetPosition(ts.points[0]->position());
  std::vector<int> visited;
  for (int i = 0; i < 60 * 30; ++i) {
    Step(1, kDt);
    if (visited.empty() || visited.back() != ts.numberPoint) visited.push_back(ts.numberPoint);
    ASSERT_NE(ts.numberPoint, 6);
  }
  ASSERT_GE(visited.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(visited[i], static_cast<int>((i + 1) % 6)) << i;
  // It faces where it swims.
  const Vector3 ahead = ts.points[static_cast<size_t>(ts.numberPoint)]->position() - shark.transform().position();
  // Within a unit of the target the direction to it swings too fast to compare, so the check is
  // left out there.
  if (ahead.sqrMagnitude() > 1) {
    EXPECT_LT(Vector3::Angle(shark.transform().forward(), ahead), 60.0f);
  }
}

// ---------------------------------------------------------------- carry trigger

TEST_F(Course, TheCarryTriggerTakesThePlayerAlongAndLetsItGo) {
  MakePlayer();
  SceneObject& deck = Make("Deck");
  deck.transform().SetPosition({10, 0, 0});
  deck.transform().SetEulerAngles({0, 30, 0});
  deck.AddComponent<BoxCollider>(Vector3{3, 1, 3}).SetIsTrigger(true);
  deck.AddComponent<PlayerTrigger>();
  Step();
  // Half a unit off the centre of a deck turned by 30 degrees: the world position survives the
  // parenting only if the local one is worked out through that turn.
  PlayerTo({10.5f, 0.2f, 0.5f});
  ASSERT_EQ(player->transform().parent(), &deck.transform());
  EXPECT_EQ(player->transform().position(), (Vector3{10.5f, 0.2f, 0.5f})) << "the world pose is kept";
  deck.transform().SetPosition({12, 0, 0});
  // No frame runs between the move and this check, so the parent link alone carries the player the
  // 2 units.
  EXPECT_EQ(player->transform().position(), (Vector3{12.5f, 0.2f, 0.5f})) << "it rides along";
  player->transform().SetPosition({30, 0, 0});
  Step(2);
  EXPECT_EQ(player->transform().parent(), nullptr);
  EXPECT_EQ(player->transform().position(), (Vector3{30, 0, 0}));
}

// ---------------------------------------------------------------- the kill zone

class Body : public ThirdPersonController {
 public:
  // Emptied so that the controller doesn't act on its own and what changes on it comes from the
  // kill zone.
  void OnStart() override {}
  void OnUpdate() override {}
};

TEST_F(Course, TheKillZoneEndsTheGameOnceWithItsPanelThenItsButtons) {
  MakePlayer();
  Body& body = player->AddComponent<Body>();
  SceneObject& skin = Make("Skin", player);
  SceneObject& tab = Make("PauseButton", canvas);
  SceneObject& panel = Make("GameOver", canvas);
  SceneObject& restart = Make("Restart", &panel);
  SceneObject& menu = Make("Menu", &panel);
  panel.SetActive(false);
  restart.SetActive(false);
  menu.SetActive(false);
  SceneObject& water = Zone("Water", {0, -1, 0}, {20, 1, 20});
  DeadZone& dz = water.AddComponent<DeadZone>();
  dz.Player = &body;
  dz.playerSkin = &skin;
  dz.btnTab = &tab;
  dz.sound = &water.AddComponent<AudioSource>();
  dz.clip = Clip("splash");
  dz.deadParticle = &water.AddComponent<ParticleSystem>();
  // Off, so that isPlaying later proves the zone started the particles.
  dz.deadParticle->playOnAwake = false;
  dz.panelGameOver = &panel;
  dz.btn1 = &restart;
  dz.btn2 = &menu;
  // Starts locked and hidden, as the marks before 1.6 s expect the cursor not to be free yet.
  Cursor::SetLockState(CursorLockMode::Locked);
  Cursor::SetVisible(false);
  Step();

  // The centre of the zone's box, so this step is the touch from which the times below are
  // measured.
  PlayerTo({0, -1, 0});
  EXPECT_EQ(player->tag(), "Untagged");
  EXPECT_FALSE(body.enabled());
  EXPECT_TRUE(body.isNotPlay);
  EXPECT_FALSE(skin.activeSelf());
  EXPECT_FALSE(tab.activeSelf());
  EXPECT_EQ(Plays("splash"), 1);
  EXPECT_TRUE(dz.deadParticle->isPlaying());

  // Measured from the touch: the panel at 1.0 s, the cursor at 1.6 s, the buttons at 2.1 s.
  struct Mark {
    float t;
    bool panel, cursor, buttons;
  };
  // The marks stand in pairs 0.05 s before and after each event, so an event that comes early
  // fails the first and one that comes late the second.
  const Mark marks[] = {{0.95f, false, false, false}, {1.05f, true, false, false}, {1.55f, true, false, false},
                        {1.65f, true, true, false},   {2.05f, true, true, false},  {2.15f, true, true, true}};
  float now = 0;
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.t);
    // The marks are times since the touch while StepSeconds takes a duration, so the part already
    // stepped is subtracted: 0.95 s, then 0.10, then 0.50.
    StepSeconds(m.t - now);
    now = m.t;
    EXPECT_EQ(panel.activeSelf(), m.panel);
    EXPECT_EQ(Cursor::visible() && Cursor::lockState() == CursorLockMode::None, m.cursor);
    EXPECT_EQ(restart.activeSelf() && menu.activeSelf(), m.buttons);
  }

  // Touching it again does nothing: the player is no longer tagged "Player".
  PlayerTo({0, 5, 0});
  PlayerTo({0, -1, 0});
  StepSeconds(3);
  EXPECT_EQ(Plays("splash"), 1);
  // Called directly, with the buttons already shown: OpenAds takes them away and CloseAds brings
  // them back.
  dz.OpenAds();
  EXPECT_FALSE(restart.activeSelf());
  dz.CloseAds();
  EXPECT_TRUE(menu.activeSelf());
}

}  // namespace
}  // namespace dl::test::activities
