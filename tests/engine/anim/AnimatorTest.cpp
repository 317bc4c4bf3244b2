/*
 * Steps an Animator frame by frame through small hand-built controllers and checks the state it is
 * in, the named events it fires and the warnings it logs. Bound callbacks append event names to a
 * vector or raise a counter, so results can be compared with hand-worked frame counts. Parameter
 * writes show as a state change on the next stepped frame, whereas Play and assigning a controller
 * show at once. A step without arguments is one frame of 1/60 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using Type = AnimatorControllerParameterType;

class Animation : public EngineTest {
 protected:
  // Idle (looping, 1 s): "Step" at 0.5; Respawn (0.8 s, once): "Start" at 0, "End" at 0.8, then Idle;
  // Idle -> Attack while "isAttack"; Idle -> Jump on the trigger "jump".
  std::shared_ptr<AnimatorController> Controller() {
    auto c = std::make_shared<AnimatorController>("Enemy");
    c->AddParameter("isAttack", Type::Bool);
    c->AddParameter("jump", Type::Trigger);
    c->AddParameter("Speed", Type::Float, 2.0f);
    // Idle is added first and is the state an animator starts in. The reference is used again
    // below after three more AddState calls, so the controller has to keep earlier states in place
    // as it grows.
    auto& idle = c->AddState("Idle", 1.0f);
    idle.AddEvent(0.5f, "Step");
    auto& respawn = c->AddState("Respawn", 0.8f, false);
    respawn.AddEvent(0.0f, "Start").AddEvent(0.8f, "End").AddExitTransition("Idle");
    auto& attack = c->AddState("Attack", 0.5f);
    // The last argument is the value the bool must have: Attack is left when isAttack is false,
    // the reverse of the way in.
    attack.AddTransition("isAttack", "Idle", false);
    c->AddState("Jump", 0.3f, false).AddExitTransition("Idle");
    idle.AddTransition("isAttack", "Attack").AddTransition("jump", "Jump");
    return c;
  }
  // The callbacks keep the raw pointer, so calls must outlive the last frame in which the animator
  // can fire an event.
  Animator& MakeAnimator(std::vector<std::string>* calls) {
    auto& a = Make("Enemy").AddComponent<Animator>();
    a.runtimeAnimatorController = Controller();
    for (const char* name : {"Step", "Start", "End"})
      a.BindEvent(name, [calls, name] { calls->push_back(name); });
    return a;
  }
  static int CountOf(const std::vector<std::string>& calls, const std::string& name) {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }
};

TEST_F(Animation, ALoopingStateFiresEachEventOncePerPassHoweverLongTheStep) {
  struct Case {
    float dt;
    int frames;
    float speed;
    int steps;  // expected "Step" calls (a 1 s loop with the event at 0.5)
  };
  // 180 frames are 3 s and pass the event at 0.5, 1.5 and 2.5, while 89 frames are about 1.48 s
  // and stop just short of the second pass. At speed 0 a full second of frames covers no
  // animation.
  const Case cases[] = {
      {1.0f / 60.0f, 180, 1.0f, 3},
      {1.0f / 60.0f, 89, 1.0f, 1},
      {0.25f, 12, 1.0f, 3},
      {0.2f, 1, 15.0f, 3},  // one step of 3 s of animation
      {0.1f, 10, 0.0f, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    Animator& a = MakeAnimator(&calls);
    a.speed = c.speed;
    Step(c.frames, c.dt);
    EXPECT_EQ(CountOf(calls, "Step"), c.steps) << c.dt << " x " << c.frames;
    EXPECT_EQ(a.currentStateName(), "Idle");
    // The callbacks point at this round's vector, so the animator is destroyed and a zero-length
    // frame run before the vector goes out of scope.
    Destroy(a.gameObject());
    Step(1, 0.0f);
  }
}

TEST_F(Animation, AOneShotStateFiresItsEndsOnceAndLeavesThroughItsExit) {
  std::vector<std::string> calls;
  Animator& a = MakeAnimator(&calls);
  Step();
  a.Play("Respawn");
  EXPECT_EQ(a.currentStateName(), "Respawn");
  Step();
  EXPECT_EQ(calls, std::vector<std::string>{"Start"});  // time-0 events fire on entering
  Step(47);                                             // 48 frames = 0.8 s
  EXPECT_EQ(calls, (std::vector<std::string>{"Start", "End"}));
  EXPECT_EQ(a.currentStateName(), "Idle");
  Step(10);
  EXPECT_EQ(CountOf(calls, "End"), 1);
}

TEST_F(Animation, BoolAndTriggerParametersTakeTheirTransitions) {
  std::vector<std::string> calls;
  Animator& a = MakeAnimator(&calls);
  Step();
  a.SetBool("isAttack", true);
  Step();
  EXPECT_EQ(a.currentStateName(), "Attack");
  a.SetBool(Animator::StringToHash("isAttack"), false);  // the hash reaches the same parameter
  Step();
  EXPECT_EQ(a.currentStateName(), "Idle");
  a.SetTrigger("jump");
  Step();
  EXPECT_EQ(a.currentStateName(), "Jump");
  EXPECT_FALSE(a.GetBool("jump"));  // consumed
  // Jump lasts 0.3 s, or 18 frames, so 20 are enough to reach its exit. Had the trigger stayed
  // set, Idle would go back to Jump.
  Step(20);
  EXPECT_EQ(a.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.0f);  // the controller's default
}

TEST_F(Animation, ADisabledAnimatorFreezesButTakesParameterWrites) {
  std::vector<std::string> calls;
  Animator& a = MakeAnimator(&calls);
  // Twenty frames stop at 0.33 s, before Step at 0.5. The 60 frames run while disabled would pass
  // it, so an empty call list shows that the state stood still.
  Step(20);
  const float t = a.stateTime();
  a.SetEnabled(false);
  a.SetFloat("Speed", 5.0f);
  a.SetBool("isAttack", true);
  Step(60);
  EXPECT_FLOAT_EQ(a.stateTime(), t);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(a.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 5.0f);
  a.SetEnabled(true);
  Step();
  EXPECT_EQ(a.currentStateName(), "Attack");
}

TEST_F(Animation, AReceiverThatChangesTheStateDropsTheRestOfThatStepsEvents) {
  auto c = std::make_shared<AnimatorController>("C");
  c->AddState("A", 1.0f).AddEvent(0.1f, "First").AddEvent(0.2f, "Second");
  c->AddState("B", 1.0f);
  auto& a = Make("X").AddComponent<Animator>();
  a.runtimeAnimatorController = c;
  int second = 0;
  a.BindEvent("First", [&] { a.Play("B"); });
  a.BindEvent("Second", [&] { ++second; });
  // One frame covers 0.5 s and so passes both events, at 0.1 and 0.2; the first callback moves to
  // B before the second is reached.
  Step(1, 0.5f);
  EXPECT_EQ(a.currentStateName(), "B");
  EXPECT_EQ(second, 0);
}

TEST_F(Animation, BindingsOfADestroyedOwnerAreSkippedAndUnboundEventsAreLoggedOnce) {
  auto c = std::make_shared<AnimatorController>("C");
  c->AddState("A", 0.5f).AddEvent(0.25f, "Hit").AddEvent(0.3f, "Nobody");
  auto& a = Make("X").AddComponent<Animator>();
  a.runtimeAnimatorController = c;
  SceneObject& receiver = Make("Receiver");
  int hits = 0;
  // The last argument ties the binding to an object: once that object is destroyed the callback is
  // skipped and Hit counts as having no receiver.
  a.BindEvent("Hit", [&] { ++hits; }, &receiver);
  Step(30);
  EXPECT_EQ(hits, 1);
  Destroy(receiver);
  // Two more passes of the 0.5 s loop reach Hit twice, yet only one warning is logged for it.
  Step(60);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "'Nobody' has no receiver"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "'Hit' has no receiver"), 1);
}

TEST_F(Animation, ControllersLoadByNameAndAMissingNameLogsAnErrorAndGivesNull) {
  auto c = std::make_shared<AnimatorController>("AmbrelThirdPerson");
  c->AddState("Idle", 1.0f);
  AnimatorControllers::Register("AmbrelThirdPerson", c);
  EXPECT_EQ(AnimatorControllers::Load("AmbrelThirdPerson"), c);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(AnimatorControllers::Load("AmbrelThirdPerson2"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "AmbrelThirdPerson2"), 1);

  // Swapping the controller enters the new one's default state.
  auto& a = Make("P").AddComponent<Animator>();
  a.runtimeAnimatorController = AnimatorControllers::Load("AmbrelThirdPerson");
  EXPECT_EQ(a.currentStateName(), "Idle");
  a.runtimeAnimatorController = nullptr;
  Step();
  EXPECT_EQ(a.currentStateName(), "");
  // Empties the shared registry so that the name registered here does not stay behind for later
  // tests.
  AnimatorControllers::Clear();
}

TEST_F(Animation, BadNamesAndTypesAreLoggedOnceAndChangeNothing) {
  std::vector<std::string> calls;
  Animator& a = MakeAnimator(&calls);
  a.Play("NoSuchState");
  EXPECT_EQ(a.currentStateName(), "Idle");
  EXPECT_EQ(log.Count(LogLevel::Warning, "no state 'NoSuchState'"), 1);
  for (int i = 0; i < 3; ++i) a.SetFloat("isAttack", 1.0f);  // a bool, not a float
  EXPECT_FALSE(a.GetBool("isAttack"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "'isAttack' is a bool"), 1);
  for (int i = 0; i < 3; ++i) a.SetFloat("Undeclared", 1.0f);  // kept, logged once
  EXPECT_FLOAT_EQ(a.GetFloat("Undeclared"), 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "'Undeclared' does not exist"), 1);
  EXPECT_FALSE(a.GetBool("Missing"));
}

}  // namespace
}  // namespace dl::test
