/*
 * Checks the rotation, vector and angle maths against hand-worked results. Two helpers compare by
 * distance within a tolerance, one for points and one for rotations, and report both sides on
 * failure. The tests fix the conventions the rest depends on: the order of Euler turns, degrees in
 * the range 0 up to 360, the short way round, and defined results for degenerate input. Several
 * tests build their expected rotation with Quaternion::Euler, so a failure in the Euler tests
 * should be looked at first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Math.h"

namespace dl {
namespace {

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
  // A NaN in either vector makes this comparison false, so it is reported as a failure.
  if ((a - b).magnitude() <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

// Two rotations are the same when they carry the three axes to the same places (q and -q included).
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
  // Three axes are needed because one is not enough: a turn about up leaves up in place and shows
  // only on the other two.
  for (const Vector3& axis : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
    Vector3 pa = a * axis, pb = b * axis;
    if ((pa - pb).magnitude() > tol)
      return ::testing::AssertionFailure() << "axis (" << axis.x << ", " << axis.y << ", " << axis.z
                                           << ") goes to (" << pa.x << ", " << pa.y << ", " << pa.z << ") vs ("
                                           << pb.x << ", " << pb.y << ", " << pb.z << ")";
  }
  return ::testing::AssertionSuccess();
}

TEST(QuaternionEuler, AppliesZThenXThenY) {
  // Yaw sends forward to (sin, 0, cos) of the angle, so -105 degrees gives about (-0.966, 0,
  // -0.259).
  const float s105 = std::sin(-105.0f * Mathf::Deg2Rad), c105 = std::cos(-105.0f * Mathf::Deg2Rad);
  struct Case {
    Vector3 euler, in, out;
  } cases[] = {
      {{90, 0, 0}, Vector3::forward(), {0, -1, 0}},
      {{-90, 0, 0}, Vector3::forward(), {0, 1, 0}},
      {{0, 90, 0}, Vector3::forward(), {1, 0, 0}},
      {{0, 0, 90}, Vector3::right(), {0, 1, 0}},
      {{0, -105, 0}, Vector3::forward(), {s105, 0, c105}},
      // Z before Y: roll turns up into -x, then yaw turns -x into +z.
      {{0, 90, 90}, Vector3::up(), {0, 0, 1}},
      // X before Y: pitch turns up into +z, then yaw turns +z into +x.
      {{90, 90, 0}, Vector3::up(), {1, 0, 0}},
      // Z before X: roll turns right into up, then pitch turns up into +z.
      {{90, 0, 90}, Vector3::right(), {0, 0, 1}},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out))
        << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
}

// Going to Euler angles and back must keep the rotation, though not always the numbers. The input
// (-30, 400, -20) returns as (330, 40, 340). A pitch of 180 alone equals yaw 180 with roll 180, so
// such rows compare only the rotation.
TEST(QuaternionEuler, EulerAnglesGivesBackTheSameRotationInCanonicalRange) {
  struct Case {
    Vector3 in;
    bool checkAngles;  // false where several triples name the rotation (gimbal lock, x past 90)
    Vector3 expected;
    // Rows close to a pitch of 90 degrees get a looser tolerance, because yaw and roll nearly
    // merge there and small float errors grow.
    float tol;
  } cases[] = {
      {{0, 0, 0}, true, {0, 0, 0}, 1e-4f},
      {{10, 20, 30}, true, {10, 20, 30}, 1e-4f},
      {{45, -105, 0}, true, {45, 255, 0}, 1e-4f},
      {{-30, 400, -20}, true, {330, 40, 340}, 1e-4f},
      {{80, 170, 350}, true, {80, 170, 350}, 1e-4f},
      {{89.5f, 20, 30}, true, {89.5f, 20, 30}, 1e-4f},
      {{89.9f, 20, 30}, true, {89.9f, 20, 30}, 1e-3f},
      {{-89.9f, 20, 30}, true, {270.1f, 20, 30}, 1e-3f},
      {{90, 20, 30}, false, {}, 1e-4f},
      {{-90, 20, 30}, false, {}, 1e-4f},
      {{90.1f, 20, 30}, false, {}, 1e-3f},
      {{180, 0, 0}, false, {}, 1e-4f},
      {{135, 45, 10}, false, {}, 1e-4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
    Quaternion q = Quaternion::Euler(c.in);
    Vector3 e = q.eulerAngles();
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
      // Negative zero passes the two range checks above, since it compares equal to zero, so only
      // the sign bit reveals it.
      EXPECT_FALSE(std::signbit(a)) << "negative zero";
    }
    // This runs for the ambiguous rows too, as the rotation must survive even where its angles are
    // not unique.
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(e), c.tol));
    if (c.checkAngles) {
      // Comparing by shortest turn lets 359.99 match an expected 0; a plain difference would call
      // them nearly 360 apart.
      auto wrapNear = [](float got, float want) { return std::fabs(Mathf::DeltaAngle(got, want)) < 0.02f; };
      EXPECT_TRUE(wrapNear(e.x, c.expected.x)) << e.x;
      EXPECT_TRUE(wrapNear(e.y, c.expected.y)) << e.y;
      EXPECT_TRUE(wrapNear(e.z, c.expected.z)) << e.z;
    }
  }
}

// At a pitch of exactly 90 or -90 degrees yaw and roll turn about the same line, so only their
// combination is defined. The convention is roll 0 with the yaw carrying both: 20 - 30 = -10,
// which wraps to 350, when looking down, and 20 + 30 = 50 when looking up.
TEST(QuaternionEuler, GimbalLockPutsTheRollIntoTheYaw) {
  Vector3 up = Quaternion::Euler(90, 20, 30).eulerAngles();
  EXPECT_NEAR(up.x, 90.0f, 1e-3f);
  EXPECT_EQ(up.z, 0.0f);
  EXPECT_NEAR(up.y, 350.0f, 1e-2f);  // y - z when pitched straight down
  Vector3 down = Quaternion::Euler(-90, 20, 30).eulerAngles();
  EXPECT_NEAR(down.x, 270.0f, 1e-3f);
  EXPECT_EQ(down.z, 0.0f);
  EXPECT_NEAR(down.y, 50.0f, 1e-2f);  // y + z when pitched straight up
}

TEST(QuaternionLookRotation, DegenerateForwardsAreHandled) {
  // A zero forward has no direction to look along, so the answer is no rotation.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation({nan, 0, 1}), Quaternion::identity()));
  // Straight up or down: no yaw, pitch only.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up()), Quaternion::Euler(-90, 0, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down()), Quaternion::Euler(90, 0, 0)));
  // Only the direction counts: a vector five units long gives the same pitch as the unit up
  // vector.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation({0, 5, 0}), Quaternion::Euler(-90, 0, 0)));
}

TEST(QuaternionLookRotation, LooksAlongForwardWithoutRoll) {
  // Several of these are not unit length, so the check below compares against the normalised
  // direction.
  const Vector3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, -1, 2}, {0.2f, -0.9f, -0.1f}};
  for (const Vector3& d : dirs) {
    SCOPED_TRACE(::testing::Message() << "forward (" << d.x << ", " << d.y << ", " << d.z << ")");
    Quaternion q = Quaternion::LookRotation(d);
    EXPECT_TRUE(Near(q * Vector3::forward(), d.normalized(), 1e-5f));
    EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f);  // right stays level
    // A level right vector alone would also fit a view rolled by 180 degrees, so the up vector has
    // to be checked as well.
    EXPECT_GT((q * Vector3::up()).y, 0.0f);                // up stays upwards
  }
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)));
  // A custom up vector sets the roll.
  Quaternion rolled = Quaternion::LookRotation(Vector3::forward(), Vector3::right());
  // Right is at a right angle to forward, so the up axis can reach it exactly; a slanted up vector
  // would only be approached.
  EXPECT_TRUE(Near(rolled * Vector3::up(), Vector3::right()));
}

TEST(QuaternionInterpolation, SlerpTakesTheShortArcAndClampsT) {
  Quaternion a = Quaternion::identity();
  Quaternion b = Quaternion::Euler(0, 90, 0);
  // The same rotation with the opposite sign. Its dot product with identity is about -0.707
  // instead of 0.707, and blending without flipping the sign would travel the long way round.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.5f), b));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
  // Without the clamp, 1.5 runs past the end: 1.5 times 90 is 135 degrees.
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::Euler(0, 135, 0)));
  // Nearly equal rotations still interpolate to a unit quaternion.
  Quaternion c = Quaternion::Euler(0, 0.01f, 0);
  Quaternion mid = Quaternion::Slerp(a, c, 0.5f);
  EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-5f);
  // The tolerance must be this tight. Half of 0.01 degrees moves an axis by about 0.00009, so the
  // default of 0.0001 would accept no rotation at all.
  EXPECT_TRUE(SameRotation(mid, Quaternion::Euler(0, 0.005f, 0), 1e-5f));
}

TEST(QuaternionInterpolation, RotateTowardsStepsByAtMostMaxDegrees) {
  Quaternion from = Quaternion::Euler(0, 10, 0);
  Quaternion to = Quaternion::Euler(0, 100, 0);
  // Yaw goes from 10 towards 100 with 30 allowed, so it stops at 40. A limit beyond the remaining
  // 90 lands on the target rather than passing it, and equal rotations, with no angle between
  // them, stay put.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 40, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 500), to));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, from, 5), from));
  EXPECT_NEAR(Quaternion::Angle(from, to), 90.0f, 0.1f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, 90, 0)), 60.0f, 0.1f);
  // A quaternion and its negation are one rotation, so the angle must be exactly zero and not 360.
  EXPECT_EQ(Quaternion::Angle(to, Quaternion{-to.x, -to.y, -to.z, -to.w}), 0.0f);
}

// The two limits act separately: the angle limit is in radians and the last argument caps the
// change in length.
TEST(VectorRotation, RotateTowardsTurnsAndScales) {
  float quarter = 45.0f * Mathf::Deg2Rad;
  EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward(), Vector3::right(), quarter, 0),
                   {std::sqrt(0.5f), 0, std::sqrt(0.5f)}));
  // The turn of 90 degrees fits inside the limit of PI, so the direction arrives, but the length
  // may change by only 1 and goes from 2 to 3 instead of 4.
  EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward() * 2, Vector3::right() * 4, Mathf::PI, 1),
                   Vector3::right() * 3));
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f);
  // A zero vector has no direction, and the angle to it is defined as 0 instead of NaN.
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero(), Vector3::right()), 0.0f);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f);
}

// Whole turns drop out first: 45 to -1035 is -1080, three full turns, so the delta is 0. A half
// turn is equally short both ways and is reported as positive, hence 180 for a target of -180.
TEST(Mathf, DeltaAngleIsTheShortestSignedTurn) {
  struct Case {
    float current, target, delta;
  } cases[] = {
      {0, 90, 90},   {0, 270, -90}, {350, 10, 20},  {10, 350, -20}, {0, 180, 180},
      {0, -180, 180}, {720, 0, 0},  {-190, 170, 0}, {1080, 45, 45}, {45, -1035, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
}

// From 350 to 10 is a turn of +20, so a step of 5 gives 355. A step of 30 covers the distance and
// returns the target, 10, not 370.
TEST(Mathf, MoveTowardsAngleCrossesZeroTheShortWay) {
  struct Case {
    float current, target, maxDelta, result;
  } cases[] = {
      {350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 90, 10, 10}, {0, 90, 100, 90}, {90, 0, 15, 75},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.result, 1e-4f)
        << c.current << " -> " << c.target << " by " << c.maxDelta;
}

// The steps range from fine to coarse; in the third row one step of 0.5 is longer than the
// smoothing time of 0.2, which is where overshoot is most likely.
TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
  struct Case {
    float from, to, smoothTime, dt;
    int steps;
  } cases[] = {
      {0, 10, 0.3f, 1.0f / 60, 300}, {10, -5, 0.1f, 1.0f / 30, 200}, {0, 1, 0.2f, 0.5f, 40}, {3, 3.001f, 1, 0.02f, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " dt " << c.dt);
    float x = c.from, v = 0;
    // Multiplying by the direction lets the same two checks serve rising and falling targets.
    float dir = c.to > c.from ? 1.0f : -1.0f;
    for (int i = 0; i < c.steps; ++i) {
      // The velocity is passed in and updated by the call, so the same variable must live across
      // the steps for the motion to stay smooth.
      float next = Mathf::SmoothDamp(x, c.to, v, c.smoothTime, c.dt);
      ASSERT_GE((next - x) * dir, 0.0f) << "moved away at step " << i;
      ASSERT_LE((next - c.to) * dir, 0.0f) << "overshot at step " << i;
      x = next;
    }
    EXPECT_NEAR(x, c.to, 1e-3f);
    // The speed must die down as well, otherwise the next call would carry the value past its
    // target.
    EXPECT_NEAR(v, 0.0f, 1e-2f);
  }
}

// The tolerance grows with the numbers: at a million a gap of 0.5 still counts as equal, while
// near zero a gap of 0.000001 does not.
TEST(Mathf, ApproximatelyUsesARelativeTolerance) {
  struct Case {
    float a, b;
    bool same;
  } cases[] = {
      {1, 1, true},          {1, 1.0000001f, true},     {1, 1.0001f, false}, {0, 1e-40f, true},
      {0, 1e-6f, false},     {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 4, false}, {-2, 2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

// Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values outside the int range
// stop at its ends and NaN becomes 0, because a plain cast is undefined in C++ for both.
TEST(Mathf, IntConversionsRoundAsDocumentedAndNeverOverflow) {
  struct Case {
    float v;
    int round, ceil, floor;
  } cases[] = {
      {2.5f, 2, 3, 2},
      {3.5f, 4, 4, 3},
      {-2.5f, -2, -2, -3},
      {-0.3f, 0, 0, -1},
      {1e20f, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
      {-1e20f, std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
      {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
    EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil) << c.v;
    EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
  }
}

}  // namespace
}  // namespace dl
