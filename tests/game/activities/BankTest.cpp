// The bank's code safe: the code draw, the dial, entering and testing digits, the door, the props and the
// banker, and the hub's shared buttons.
#include <set>

#include "ActivityFixture.h"
#include "engine/tween/Tween.h"
#include "game/activities/Bank.h"
#include "game/enemies/Bot.h"

namespace dl::test::activities {
namespace {

// A banker as the bank needs it: a Bot with its code note's text.
TemplateRef BankerWithNote() {
  return MakeTemplate("Banker", [](SceneObject& r) {
    Bot& bot = r.AddComponent<Bot>();
    SceneObject& note = r.scene().CreateObject("Note", &r.transform());
    RectTransform::GetOrAdd(note);
    bot.textCode = &note.AddComponent<Text>();
    // The placeholder differs from any code, so when the props test finds the bank's code in this
    // text, the bank must have written it there.
    bot.textCode->text = "----";
  });
}

// Each test starts with a hub and a parked head but no bank; MakeBank or the test itself adds one.
// The tests then act through keys, hub buttons or the bank's public fields, and read the result
// from those fields.
class BankTest : public ActivityTest {
 protected:
  void SetUp() override {
    // The base goes first because it creates the canvas, which MakeHub passes as the parent of its
    // buttons, texts and panel.
    ActivityTest::SetUp();
    MakeHub();
    MakeHead();
  }

  /// A bank with its zone around `at`, dial, door, code text and the given numbers of prop and banker points.
  Bank& MakeBank(Vector3 at = {0, 1, 0}, int propPoints = 12, int bankerPoints = 2) {
    SceneObject& o = Zone("Bank", at, {6, 3, 6});
    // Switched off before the Bank is added, so that the bank comes alive at SetActive(true)
    // below, with its points, templates and texts already in place.
    o.SetActive(false);
    Bank& b = o.AddComponent<Bank>();
    SceneObject& inside = Make("Inside", &o);
    b.parrentPoint = &inside.transform();
    b.objSwich = &Make("Dial", &o);
    b.poinDoor = &Make("Door", &o);
    b.enteredCodeText = &UiText("Entered");
    // A text that isn't empty lets a test tell that the bank itself cleared it.
    b.enteredCodeText->text = "stale";
    for (int i = 0; i < propPoints; ++i) {
      SceneObject& p = Make("PropPoint" + std::to_string(i), &o);
      // The points stand 3 units apart, more than twice the 1 unit a prop may lie from its point,
      // so no prop can be near two of them. With 12 points, x runs from 0 to 33 past the bank's
      // centre.
      p.transform().SetPosition(at + Vector3{static_cast<float>(i) * 3.0f, 0.5f, 20});
      b.pointsProps.emplace_back(&p.transform());
    }
    for (int i = 0; i < bankerPoints; ++i) {
      SceneObject& p = Make("BankerPoint" + std::to_string(i), &o);
      p.transform().SetPosition(at + Vector3{static_cast<float>(i) * 10.0f, 2, -20});
      b.pointsZombies.emplace_back(&p.transform());
    }
    b.propsPrefabs = {Named("Crate"), Named("Barrel")};
    b.zombieBankir = BankerWithNote();
    o.SetActive(true);
    Step();
    return b;
  }
  void EnterZone(const Bank& b) { MoveHead(b.transform().position()); }
  // The spot where MakeHead parks the head. A zone centred on z 0 reaches only to z -3, so the
  // head is well outside.
  void LeaveZone() { MoveHead({0, 1.6f, -50}); }
  std::string Entered(const Bank& b) const { return b.enteredCodeText->text; }
  /// Sets the dial's digit as if turned there, then enters it with X.
  void EnterDigit(Bank& b, int digit) {
    // Writing the field skips the half-second turn, so a digit costs one frame and the dial object
    // itself doesn't move. X still goes through the bank's own checks, so nothing is entered when
    // the bank isn't ready.
    b.currentNumber = digit;
    Press(KeyCode::X);
  }
};

TEST_F(BankTest, TheCodeHasNoLeadingZeroAndOnlyDialableDigits) {
  std::set<int> seen[4];
  // One new bank per seed. 300 draws are enough for each allowed digit to turn up at each of the
  // four places, which the exact set comparison at the end requires.
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Random::InitState(seed);
    SceneObject& o = Make("Bank");
    o.SetActive(false);
    Bank& b = o.AddComponent<Bank>();
    b.enteredCodeText = &UiText("Entered");
    b.enteredCodeText->text = "stale";
    o.SetActive(true);  // the code is drawn here, before any first frame
    ASSERT_GE(b.bankCode, 1000);
    // The bounds alone aren't enough: 1980 would pass them. The sets collected below show that 8
    // and 9 don't occur.
    ASSERT_LE(b.bankCode, 7777);
    const std::string code = std::to_string(b.bankCode);
    for (int i = 0; i < 4; ++i) seen[i].insert(code[static_cast<size_t>(i)] - '0');
    EXPECT_EQ(b.enteredCodeText->text, "");
    scene().Destroy(&o);
  }
  EXPECT_EQ(seen[0], (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(seen[i], (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "digit " << i;
}

TEST_F(BankTest, QTurnsTheDigitUpAndEDownOnceTheTurnIsOver) {
  Bank& b = MakeBank();
  EnterZone(b);
  ASSERT_TRUE(b.isReady);
  struct Case {
    int from;
    KeyCode key;
    int to;
    float zTurn;
  };
  // Eight digits at 45 degrees each make a full circle. The second and third cases cross its seam:
  // down from 0 gives 7, up from 7 gives 0.
  const Case cases[] = {{0, KeyCode::Q, 1, -45}, {0, KeyCode::E, 7, 45}, {7, KeyCode::Q, 0, -45}, {3, KeyCode::E, 2, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    b.currentNumber = c.from;
    // The dial isn't set back between cases, so the expected rotation is built on where this case
    // found it and not on the digit.
    const Quaternion before = b.objSwich->transform().localRotation();
    Press(c.key);
    // The waits bracket the end of the turn: it is still running after about 0.25 s and over after
    // about 0.55 s.
    StepSeconds(0.25f);
    EXPECT_TRUE(b.isRotating);
    EXPECT_EQ(b.currentNumber, c.from) << "the digit changes when the turn completes";
    Press(KeyCode::X);
    EXPECT_TRUE(b.enteredNumbers.empty()) << "X during a turn enters nothing";
    StepSeconds(0.3f);
    EXPECT_FALSE(b.isRotating);
    EXPECT_EQ(b.currentNumber, c.to);
    const Quaternion turned = before * Quaternion::Euler(0, 0, c.zTurn);
    EXPECT_LT(Quaternion::Angle(b.objSwich->transform().localRotation(), turned), 0.01f);
    Press(KeyCode::X);
    EXPECT_EQ(Entered(b), std::to_string(c.to));
    // Without this the second case would read "17" instead of "7", and the fourth would complete a
    // code and have it tested.
    b.enteredNumbers.clear();
  }
}

TEST_F(BankTest, APressDuringATurnIsRefusedWithOneWarning) {
  Bank& b = MakeBank();
  EnterZone(b);
  Press(KeyCode::Q);
  StepSeconds(0.1f);
  Press(KeyCode::Q);
  // Long enough for a queued second turn to finish as well, which would leave the dial on 2.
  StepSeconds(1.0f);
  EXPECT_EQ(b.currentNumber, 1) << "no second turn was queued";
  EXPECT_EQ(log.Count(LogLevel::Warning, "Rotation is already in progress."), 1);

  // Called directly, since the keys only ask for 45 degrees either way. The first turn is over by
  // now, so it is the angle that gets refused, and no turn begins.
  b.RotateSwitch(30);
  EXPECT_EQ(log.Count(LogLevel::Error, "Angle must be 45 or -45 degrees."), 1);
  EXPECT_FALSE(b.isRotating);
}

TEST_F(BankTest, AWrongFourthDigitClearsAndLeavingKeepsTheDigits) {
  Bank& b = MakeBank();
  // Replaces the drawn code, so the test knows which digits are right and which are wrong.
  b.bankCode = 3517;
  EnterZone(b);
  for (int d : {3, 5, 1}) EnterDigit(b, d);
  EXPECT_EQ(Entered(b), "351");
  EnterDigit(b, 6);
  EXPECT_EQ(Entered(b), "") << "wrong: cleared at once";
  EXPECT_TRUE(b.enteredNumbers.empty());
  EXPECT_EQ(b.currentNumber, 6) << "the dial keeps its digit";

  for (int d : {3, 5}) EnterDigit(b, d);
  LeaveZone();
  EXPECT_FALSE(b.isReady);
  // The field becomes 1 even out here, because the helper writes it; it is the X press that has no
  // effect.
  EnterDigit(b, 1);
  EXPECT_EQ(Entered(b), "35") << "nothing is entered from outside";
  EnterZone(b);
  // Together with the 3 and 5 entered before leaving, these make 3517.
  for (int d : {1, 7}) EnterDigit(b, d);
  EXPECT_TRUE(b.isOpenBank) << "the digits from before leaving counted";
}

TEST_F(BankTest, TheRightCodeSwingsTheDoorOpenInTwoSecondsWithTheClip) {
  Bank& b = MakeBank();
  // Two zeros, one of them last, check that 0 counts as an entered digit like the others.
  b.bankCode = 1070;
  EnterZone(b);
  EXPECT_TRUE(hub->objBtnCode->activeSelf());
  for (int d : {1, 0, 7, 0}) EnterDigit(b, d);
  EXPECT_TRUE(b.isOpenBank);
  EXPECT_FALSE(b.enteredCodeText->enabled());
  EXPECT_EQ(Plays("bankopen"), 1);
  const Quaternion open = Quaternion::Euler(0, -105, 0);
  StepSeconds(1.0f);
  EXPECT_GT(Quaternion::Angle(b.poinDoor->transform().localRotation(), open), 5.0f) << "still swinging";
  StepSeconds(1.05f);
  EXPECT_LT(Quaternion::Angle(b.poinDoor->transform().localRotation(), open), 0.01f);

  // Still inside: the panel stays and digits pile up untested; outside and back, the bank stays closed to it.
  for (int d : {1, 0, 7, 0}) EnterDigit(b, d);
  // The four digits that opened the bank are still in the list, and the four new ones join them.
  EXPECT_EQ(b.enteredNumbers.size(), 8u);
  EXPECT_EQ(Plays("bankopen"), 1);
  EXPECT_TRUE(hub->objBtnCode->activeSelf());
  LeaveZone();
  EXPECT_FALSE(hub->objBtnCode->activeSelf());
  EnterZone(b);
  EXPECT_FALSE(b.isReady);
  EXPECT_FALSE(hub->objBtnCode->activeSelf());
}

TEST_F(BankTest, PropsTakeFreePointsOnlyAndTheBankerStandsAtItsFixedHeight) {
  struct Case {
    int points;
    int minProps, maxProps;
  };
  // With 3 points the number of props is capped by the points, so exactly 3 appear; with 12 it is
  // free to fall between 5 and 8.
  for (const Case& c : {Case{3, 3, 3}, Case{12, 5, 8}}) {
    SCOPED_TRACE(c.points);
    Bank& b = MakeBank({0, 1, 0}, c.points, 2);
    // The set drops duplicates, so a point used twice would make it smaller than the prop count
    // and fail the last check of the case.
    std::set<const Transform*> used;
    for (const Ref<Transform>& u : b.usedPointsProps) used.insert(u.get());
    int props = 0, bankers = 0;
    for (const Transform* child : b.parrentPoint->children()) {
      const Vector3 p = child->position();
      if (child->gameObject().name() == "Banker") {
        ++bankers;
        EXPECT_FLOAT_EQ(p.y, Bank::kBankerHeight) << "whatever the point's height";
        EXPECT_EQ(child->gameObject().GetComponent<Bot>()->textCode->text, std::to_string(b.bankCode));
        EXPECT_LT(Quaternion::Angle(child->rotation(), Quaternion::identity()), 0.01f);
        const bool nearAPoint = (Vector2(p.x, p.z) - Vector2(0, -20)).magnitude() <= 1.0001f ||
                                (Vector2(p.x, p.z) - Vector2(10, -20)).magnitude() <= 1.0001f;
        EXPECT_TRUE(nearAPoint);
        continue;
      }
      ++props;
      // Within the spawn radius of exactly one used point, at that point's height.
      int near = 0;
      for (const Transform* u : used) {
        const Vector3 q = u->position();
        // Adds 1 for each used point that is at most 1 unit away on the ground plane and at the
        // same height. The extra 0.0001 absorbs rounding for a prop right on the circle.
        near += (Vector2(p.x, p.z) - Vector2(q.x, q.z)).magnitude() <= 1.0001f && Mathf::Approximately(p.y, q.y);
      }
      EXPECT_EQ(near, 1);
    }
    EXPECT_EQ(bankers, 1);
    EXPECT_GE(props, c.minProps);
    EXPECT_LE(props, c.maxProps);
    EXPECT_EQ(static_cast<int>(used.size()), props) << "one prop a point";
    // Destroyed and stepped away so that the next case, built at the same place, doesn't share the
    // zone and the hub's buttons with this bank.
    scene().Destroy(&b.gameObject());
    Step();
  }
}

TEST_F(BankTest, WithoutBankerPointsOrABotTheBankLogsSkipsTheBankerAndItsButtonsStillWork) {
  struct Case {
    int bankerPoints;
    bool bot;
    const char* logged;
  };
  // Each case takes away one thing the banker needs: first the points, with a proper template,
  // then the Bot, with points present.
  const Case cases[] = {{0, true, "pointsZombies is empty"}, {2, false, "the banker template carries no Bot"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    log.Clear();
    SceneObject& o = Zone("Bank", {0, 1, 0}, {6, 3, 6});
    o.SetActive(false);
    Bank& b = o.AddComponent<Bank>();
    b.parrentPoint = &Make("Inside", &o).transform();
    b.objSwich = &Make("Dial", &o);
    for (int i = 0; i < c.bankerPoints; ++i) b.pointsZombies.emplace_back(&Make("BankerPoint", &o).transform());
    b.zombieBankir = c.bot ? BankerWithNote() : Named("Banker");
    o.SetActive(true);
    Step(2);
    EXPECT_EQ(log.Count(LogLevel::Error, c.logged), 1);
    // No prop points are set either, so the parent has no children unless a banker was made.
    EXPECT_EQ(b.parrentPoint->childCount(), 0) << "no banker";
    EnterZone(b);
    hub->btnBank[0]->onClick.Invoke();
    StepSeconds(0.6f);
    EXPECT_EQ(b.currentNumber, 1) << "the listeners are there";
    LeaveZone();
    scene().Destroy(&o);
    Step();
  }
}

TEST_F(BankTest, BanksShareTheHubsButtonsAndOnlyTheReadyOneReacts) {
  Bank& near = MakeBank({0, 1, 0});
  Bank& far = MakeBank({100, 1, 0});
  EnterZone(near);
  hub->btnBank[1]->onClick.Invoke();  // down one: 0 -> 7
  StepSeconds(0.6f);
  // The third bank button enters the dial's digit, as X does. The 0.6 s before it lets the turn
  // finish, since a digit can't be entered during one.
  hub->btnBank[2]->onClick.Invoke();
  EXPECT_EQ(near.currentNumber, 7);
  EXPECT_EQ(Entered(near), "7");
  EXPECT_EQ(far.currentNumber, 0);
  EXPECT_EQ(Entered(far), "");

  // A bank gone with its stretch is never called again.
  scene().Destroy(&far.gameObject());
  Step();
  // The near bank goes up from 7 and wraps to 0, so its own listener outlived the removal of the
  // other bank's.
  hub->btnBank[0]->onClick.Invoke();
  StepSeconds(0.6f);
  EXPECT_EQ(near.currentNumber, 0);
}

}  // namespace
}  // namespace dl::test::activities
