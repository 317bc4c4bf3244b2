// The shooting range: starting a round (key E or the interact button), the opening wave, the targets'
// lanes, the board's handlers and clock, the two endings, the destroy zone and the range gun.
#include <map>

#include "ActivityFixture.h"
#include "engine/render/Camera.h"
#include "game/activities/GunBubble.h"
#include "game/activities/HitObject.h"
#include "game/activities/RecordScore.h"
#include "game/activities/Tir.h"
#include "game/activities/TriggerDestroy.h"
#include "game/meta/PrefsKeys.h"

namespace dl::test::activities {
namespace {

// Lanes run along x at z = 10; the range's zone is around the origin, the camera looks down the middle.
constexpr float kLaneZ = 10.0f;

// Builds a small but complete range for each test. Tir and RecordScore hold references to each
// other, as the round needs both ways: the range starts the board's clock, and the board's end
// puts the gun away. The pointers at the bottom are filled by SetUp and belong to the scene.
class Range : public ActivityTest {
 protected:
  void SetUp() override {
    ActivityTest::SetUp();
    MakeHub();  // made first, so the hub updates before the range, as in the game scene
    MakeHead();

    SceneObject& cam = Make("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 1, 0});
    cam.AddComponent<Camera>();

    SceneObject& station = Zone("Range", {0, 1, 0}, {4, 3, 4});
    // The station stays inactive until every reference below is set, so its components do not come
    // alive half wired. The gun, a child of it, is switched off separately and stays hidden when
    // the station comes on.
    station.SetActive(false);
    tir = &station.AddComponent<Tir>();
    tir->sound = &station.AddComponent<AudioSource>();
    tir->clip = Clip("start");
    tir->clip2 = Clip("timeout");
    tir->objGunTable = &Make("GunTable", &station);
    tir->objPointHand = &Make("PointHand");
    tir->objButtonJump = &Make("Jump", canvas);
    tir->btnTir = &UiButton("Shoot", false);
    gun = &Make("Gun", &station);
    bubble = &gun->AddComponent<GunBubble>();
    bubble->weaponPivot = &Make("Pivot", gun).transform();
    bubble->sound = &gun->AddComponent<AudioSource>();
    bubble->clip = Clip("shot");
    gun->SetActive(false);
    tir->objGun = gun;
    tir->GunBubble = bubble;

    SceneObject& board = Make("Board");
    record = &board.AddComponent<RecordScore>();
    record->txtScore = &UiText("Score");
    record->txtRecord = &UiText("Record");
    record->txtTimer = &UiText("Timer");
    record->sound = &board.AddComponent<AudioSource>();
    record->clip = Clip("hit");
    record->Tir = tir;
    tir->RecordScore = record;

    // Start points 0-4 on the right (they send targets left), 5 on the left.
    for (int i = 0; i < 6; ++i) {
      SceneObject& p = Make("Start" + std::to_string(i));
      // Heights climb by 0.5, from 1.0 at index 0 to 3.5 at index 5, so no two start points
      // coincide. The sign of x alone tells the two groups apart, which the direction test relies
      // on.
      p.transform().SetPosition({i < 5 ? 6.0f : -6.0f, 1.0f + 0.5f * static_cast<float>(i), kLaneZ});
      tir->pointSpawn.emplace_back(&p.transform());
    }
    // A target's kind is also its index in objTir. TargetInSight and SpawnNewObject pick by that
    // index, so the order must stay 0 to 3.
    for (int kind = 0; kind < 4; ++kind) tir->objTir.push_back(TargetTemplate(kind));
    for (float x : {-9.0f, 9.0f}) {
      SceneObject& end = Make("LaneEnd");
      end.SetTag("ResetSpawn");
      // With a box 1 wide at x = 9, the inner face is at 8.5. A target starting at 6 is clear of
      // the end behind it and travels about 14 units to reach the far one.
      end.transform().SetPosition({x, 2, kLaneZ});
      end.AddComponent<BoxCollider>(Vector3{1, 6, 2}).SetIsTrigger(true);
    }
    // The box spans x from -8 to 8, which covers all six start points and the camera's centre
    // line. While it is active, whatever appears on the lanes is swept away, so tests that create
    // targets outside a round switch it off first.
    SceneObject& sweep = Zone("DestroyZone", {0, 2, kLaneZ}, {16, 6, 2});
    sweep.AddComponent<TriggerDestroy>();
    tir->objTirDestroy = &sweep;
    station.SetActive(true);
    Step();
  }

  static TemplateRef TargetTemplate(int kind) {
    return MakeTemplate("Target" + std::to_string(kind), [kind](SceneObject& r) {
      r.SetTag("Tir");
      r.SetLayer(Layers::RangeTargets);
      r.AddComponent<BoxCollider>(Vector3{0.6f, 0.6f, 0.2f}).SetIsTrigger(true);
      r.AddComponent<Rigidbody>().SetIsKinematic(true);
      HitObject& hit = r.AddComponent<HitObject>();
      hit.numObject = kind;
      // The listeners capture a Ref and test it before use, so an event raised after the target is
      // destroyed does nothing instead of reaching a dead object.
      Ref<HitObject> self(&hit);
      switch (kind) {
        case 0: hit.uEvent.AddListener([self] { if (self) self->AddScore(); }); break;
        case 1: hit.uEvent.AddListener([self] { if (self) self->RemoveScoreSanta(); }); break;
        // The board is looked up through the target when the event fires, not when the template is
        // built. A target without a board ignores the hit.
        case 2: hit.uEvent.AddListener([self] { if (self && self->RecordScore) self->RecordScore->RemoveScoreSnowman(); }); break;
        default: hit.uEvent.AddListener([self] { if (self) self->AddTimer(); }); break;
      }
    });
  }

  std::vector<HitObject*> Targets() { return scene().FindObjectsOfType<HitObject>(); }
  // A kind with no live target has no key. Reading with [] then gives 0, while at() throws, so
  // at() also asserts that the kind is present.
  std::map<int, int> CountByKind() {
    std::map<int, int> n;
    for (HitObject* t : Targets()) ++n[t->numObject];
    return n;
  }
  // Needs the player outside the zone beforehand, since it is entering that makes the range ready.
  // A failed ASSERT here leaves only this helper, and the calling test carries on.
  void Start() {
    MoveHead({0, 1.6f, 0});
    ASSERT_TRUE(tir->isReady);
    Press(KeyCode::E);
    ASSERT_TRUE(record->isPlay);
  }
  /// A target of the given kind standing still at the camera's centre.
  HitObject& TargetInSight(int kind) {
    // The sweep box contains the spot used below and would take the target at once. The zone is
    // left off afterwards, so the caller's later targets survive too.
    tir->objTirDestroy->SetActive(false);
    SceneObject* t = scene().Instantiate(tir->objTir[static_cast<size_t>(kind)], {0, 1, kLaneZ}, Quaternion::identity());
    HitObject& hit = *t->GetComponent<HitObject>();
    // At the usual 1.2 units a second, a box 0.6 wide would leave the line of sight in a quarter
    // of a second. Standing still, it can be shot after any wait and never reaches a lane end.
    hit.speed = 0;
    Step();
    return hit;
  }

  Tir* tir = nullptr;
  SceneObject* gun = nullptr;
  GunBubble* bubble = nullptr;
  RecordScore* record = nullptr;
};

TEST_F(Range, EnteringMakesItReadyAndEStartsARoundWithTheOpeningWave) {
  // Starts from a real slot, so the later check for the empty slot proves a change.
  hub->currentSlot = 0;
  MoveHead({0, 1.6f, 0});
  EXPECT_TRUE(tir->isReady);
  EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnInteract));
  // Entering has to switch the sweep off already, or the opening wave would vanish as it appeared.
  EXPECT_FALSE(tir->objTirDestroy->activeSelf());

  Press(KeyCode::E);
  EXPECT_EQ(hub->currentSlot, Interactive::kSlotNothing) << "hands emptied";
  EXPECT_TRUE(gun->activeSelf());
  EXPECT_FALSE(tir->objGunTable->activeSelf());
  EXPECT_FALSE(tir->objPointHand->activeSelf());
  EXPECT_FALSE(tir->objButtonJump->activeSelf());
  EXPECT_TRUE(bubble->isClickTir);
  EXPECT_TRUE(tir->btnTir->IsShown());
  EXPECT_FALSE(tir->isReady);
  EXPECT_EQ(Plays("start"), 1);

  // Kind k appears on the first frame at or after (k + 1) * 0.5 s.
  const float dt = 1.0f / 60.0f;
  std::map<int, float> appeared;
  for (float t = dt; t < 2.5f; t += dt) {
    Step();
    // Only the first sighting of a kind is kept; later frames see the same target again and must
    // not move its time forward.
    for (HitObject* h : Targets())
      if (!appeared.count(h->numObject)) appeared[h->numObject] = t;
  }
  ASSERT_EQ(appeared.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    // The lower bound allows for rounding in the summed frame times, the upper one for two frames
    // of delay. Kind 0 must therefore show between 0.5 and about 0.533 s, and kind 3 between 2.0
    // and about 2.033 s.
    EXPECT_GE(appeared[k], 0.5f * static_cast<float>(k + 1) - 1e-4f) << k;
    EXPECT_LT(appeared[k], 0.5f * static_cast<float>(k + 1) + 2 * dt) << k;
  }
}

TEST_F(Range, StartPointsUpToIndexFourSendTargetsLeftAndFromFiveRight) {
  tir->objTirDestroy->SetActive(false);
  int left = 0, right = 0;
  // One target per seed. The start point is drawn at random, so forty fixed seeds give a
  // repeatable mix in which both sides occur, as the last two checks confirm.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Random::InitState(seed);
    tir->SpawnNewObject(0);
  }
  Step();
  std::vector<std::pair<HitObject*, float>> starts;
  for (HitObject* h : Targets()) starts.emplace_back(h, h->transform().position().x);
  StepSeconds(0.5f);
  for (auto [h, x0] : starts) {
    const bool fromFive = x0 < 0;  // only point 5 is on the left
    EXPECT_EQ(h->numPointMove, fromFive ? 1 : 0);
    EXPECT_LT(Quaternion::Angle(h->transform().rotation(), Quaternion::identity()), 0.01f) << "made unrotated";
    const float moved = h->transform().position().x - x0;
    // Half a second at 1.2 units a second is 0.6, negative for targets heading left.
    EXPECT_NEAR(moved, fromFive ? 0.6f : -0.6f, 0.03f);
    ++(fromFive ? right : left);
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(Range, HandlersChangeTheScoreNeverBelowZeroAndPutTheirKindBack) {
  struct Case {
    int kind;
    int before;
    int after;
  };
  // Kind 0 adds 5, kind 1 takes 10 and kind 2 takes 5, with a floor at zero. Kind 1 thus turns 25
  // into 15, but 5 into 0 and not -5. No round is running, so the handlers are tested apart from
  // the clock.
  const Case cases[] = {{0, 0, 5}, {0, 15, 20}, {1, 5, 0}, {1, 25, 15}, {2, 5, 0}, {2, 25, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.before);
    AudioRecorder::Current().Clear();
    HitObject& target = TargetInSight(c.kind);
    record->score = c.before;
    // Counted with the target already in place, so its kind has at least one entry. The target
    // that was hit stays in the scene, and the replacement makes the count one higher.
    const std::map<int, int> before = CountByKind();
    target.HitTir();
    target.HitTir();  // a target hit twice gives its event once
    EXPECT_EQ(record->score, c.after);
    EXPECT_EQ(record->txtScore->text, std::to_string(c.after));
    EXPECT_EQ(Plays("hit"), 1);
    Step();
    std::map<int, int> after = CountByKind();
    EXPECT_EQ(after[c.kind], before.at(c.kind) + 1) << "a fresh target of its own kind";
    EXPECT_TRUE(target.isActive);
    for (HitObject* h : Targets()) scene().Destroy(&h->gameObject());
    Step();
  }
}

TEST_F(Range, TheBestScoreRisesTheMomentTheScorePassesIt) {
  Prefs::SetInt(PrefsKeys::ScoreTir, 10);
  // SetUp has already run the board for a step, so the preference written just above must be read
  // in explicitly.
  record->LoadRecord();
  EXPECT_EQ(record->txtRecord->text, "10");
  Start();
  record->AddScore();
  record->AddScore();
  EXPECT_EQ(record->txtRecord->text, "10") << "equal is not past";
  record->AddScore();
  EXPECT_EQ(record->scoreRecord, 15);
  EXPECT_EQ(record->txtRecord->text, "15");
  EXPECT_TRUE(record->isPlay) << "mid-round";
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::ScoreTir, 0), 10) << "stored at the end, not now";
}

TEST_F(Range, ATimeTargetAddsFiveSecondsAndOneKindOneTargetFiveToNineSecondsLater) {
  tir->objTirDestroy->SetActive(false);
  for (uint64_t seed : {3u, 11u, 29u}) {
    SCOPED_TRACE(seed);
    Random::InitState(seed);
    record->timer = 20;
    record->AddTimer();
    EXPECT_FLOAT_EQ(record->timer, 25);
    record->AddTimer();  // a second one restarts the pause rather than adding another
    int firstAt = -1, created = 0;
    // Twelve seconds outlast the longest pause of 9. Looking once a second rounds the arrival up,
    // so a pause just over 9 s is seen at 10, which is why the bound below is 10. A target that
    // came at 5 s has moved only about 8 units by the end, too few to reach a lane end.
    for (int s = 1; s <= 12; ++s) {
      StepSeconds(1.0f);
      const int now = CountByKind()[1];
      if (now > created && firstAt < 0) firstAt = s;
      created = now;
    }
    EXPECT_EQ(created, 1);
    EXPECT_GE(firstAt, 5);
    EXPECT_LE(firstAt, 10);
    for (HitObject* h : Targets()) scene().Destroy(&h->gameObject());
    Step();
  }
}

TEST_F(Range, ARoundWithoutHitsEndsAfterSixtySecondsAtZeroAndStoresTheBest) {
  Prefs::SetInt(PrefsKeys::ScoreTir, 35);
  record->LoadRecord();
  Start();
  StepSeconds(30);
  EXPECT_TRUE(record->isPlay);
  EXPECT_EQ(record->txtTimer->text.substr(0, 2), "30");
  // The extra 0.05 s carries the clock past 60 in spite of frame rounding.
  StepSeconds(30.05f);
  EXPECT_FALSE(record->isPlay);
  EXPECT_EQ(record->txtTimer->text, "0.0");
  EXPECT_EQ(record->txtScore->text, "0");
  EXPECT_EQ(record->txtRecord->text, "35");
  EXPECT_TRUE(Prefs::HasKey(PrefsKeys::ScoreTir));
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::ScoreTir, 0), 35);
  EXPECT_EQ(Plays("timeout"), 1);
  EXPECT_FALSE(gun->activeSelf());
  EXPECT_TRUE(tir->objGunTable->activeSelf());
  EXPECT_FALSE(tir->btnTir->IsShown());
  Step();
  EXPECT_TRUE(Targets().empty()) << "the destroy zone cleared the lanes";

  // Spent: still inside, E starts nothing until the player leaves and comes back.
  Press(KeyCode::E);
  EXPECT_FALSE(record->isPlay);
  MoveHead({0, 1.6f, -50});
  MoveHead({0, 1.6f, 0});
  EXPECT_TRUE(tir->isReady);
}

TEST_F(Range, LeavingMidRoundShowsSixtyStoresTheBestAndAPendingPauseStillFires) {
  Start();
  StepSeconds(3);
  record->AddScore();
  // Starts a spawn pause of 5 to 9 s that is still running when the player walks out on the next
  // line.
  record->AddTimer();
  MoveHead({0, 1.6f, -50});
  EXPECT_FALSE(record->isPlay);
  EXPECT_EQ(record->txtTimer->text, "60");
  EXPECT_EQ(record->score, 0);
  // The board already shows 0, yet 5 is stored, so the best must be saved before the score is
  // reset.
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::ScoreTir, 0), 5);
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnInteract));
  EXPECT_FALSE(gun->activeSelf());
  EXPECT_EQ(Plays("timeout"), 0);
  // The destroy zone, back on, clears it again on the next step: watch every frame.
  std::vector<Ref<HitObject>> seen;
  // 600 frames at 1/60 s are 10 s, longer than the longest pause.
  for (int frame = 0; frame < 600; ++frame) {
    Step();
    for (HitObject* h : Targets()) {
      bool known = false;
      // Refs are compared, not raw pointers, because a swept target is destroyed and a later one
      // could be given the same address.
      for (const Ref<HitObject>& r : seen) known = known || r.get() == h;
      if (!known && h->numObject == 1) seen.emplace_back(h);
    }
  }
  EXPECT_EQ(seen.size(), 1u) << "the spawn pause outlives the round";
  EXPECT_TRUE(Targets().empty());

  MoveHead({0, 1.6f, 0});
  EXPECT_TRUE(tir->isReady) << "entering again makes the range ready at once";
}

TEST_F(Range, TheInteractButtonStartsARoundThoughTheHubClearsItsLatchFirst) {
  MoveHead({0, 1.6f, 0});
  hub->objInfoButton[Interactive::kBtnInteract]->onClick.Invoke();
  // The hub was created first, so its update runs first in this step and drops the latch. The
  // round must start all the same, so the range cannot rely on finding the latch still set in its
  // own update.
  Step();
  EXPECT_FALSE(hub->isButtonClick) << "the hub's ray found nothing and cleared the latch";
  EXPECT_TRUE(record->isPlay);
}

TEST_F(Range, TheGunTopplesWhatItHitsAtMostTwiceASecond) {
  Start();
  HitObject& first = TargetInSight(0);
  bubble->ButtonGun();
  EXPECT_TRUE(first.isActive);
  EXPECT_LT(Quaternion::Angle(first.transform().rotation(), Quaternion::Euler(90, 0, 0)), 0.01f);
  EXPECT_EQ(record->score, 5);
  EXPECT_EQ(Plays("shot"), 1);

  // Both targets use the same spot, so the toppled one has to go before the second can be hit.
  scene().Destroy(&first.gameObject());
  HitObject& second = TargetInSight(2);
  StepSeconds(0.3f);
  bubble->ButtonGun();
  EXPECT_FALSE(second.isActive) << "within 0.5 s of the last shot";
  // Brings the wait since the first shot to just over 0.55 s, past the 0.5 s limit. The refused
  // shot in between must not restart that wait.
  StepSeconds(0.25f);
  bubble->ButtonGun();
  EXPECT_TRUE(second.isActive);
  EXPECT_EQ(Plays("shot"), 2);
}

TEST_F(Range, AShotInTheLastHalfSecondDoesNotLockTheGunForTheNextRound) {
  Start();
  StepSeconds(59.8f);
  // About 0.2 s of the round is left, so the gun is switched off with some 0.3 s of its firing
  // pause still to run. A pause that only counted down on an active gun would leave isFire set.
  bubble->ButtonGun();
  StepSeconds(0.5f);
  ASSERT_FALSE(record->isPlay);
  ASSERT_FALSE(gun->activeSelf());
  StepSeconds(1.0f);
  EXPECT_FALSE(bubble->isFire);

  MoveHead({0, 1.6f, -50});
  Start();
  HitObject& target = TargetInSight(0);
  bubble->ButtonGun();
  EXPECT_TRUE(target.isActive);
}

TEST_F(Range, TargetsAtALaneEndComeBackAsTheirKindAndEveryTargetGoesAfterTwentyFiveSeconds) {
  tir->objTirDestroy->SetActive(false);
  Random::InitState(5);
  tir->SpawnNewObject(3);
  Step();
  ASSERT_EQ(CountByKind()[3], 1);
  Ref<HitObject> first(Targets()[0]);
  // At 1.2 a second, 14 units take about 11.7 s. That is well under the 25 s lifetime, so it is
  // the lane end that removed the first target, and its replacement has had little time to travel.
  StepSeconds(13);  // about 14 units to the lane end at 1.2 a second
  EXPECT_FALSE(first);
  EXPECT_EQ(CountByKind()[3], 1) << "replaced by one of its kind";

  // With no speed it never touches a lane end, so only its age can remove it: present at 24.5 s,
  // gone at 25.5 s.
  HitObject& still = TargetInSight(1);
  Ref<HitObject> stillRef(&still);
  StepSeconds(24.5f);
  EXPECT_TRUE(stillRef);
  StepSeconds(1.0f);
  EXPECT_FALSE(stillRef);
}

}  // namespace
}  // namespace dl::test::activities
