/*
 * Checks a seeded random generator and the shared one built around it. Exact tests show that a
 * seed fixes the sequence; statistical tests draw many values and compare limits, counts and
 * averages with what an even spread gives. The statistical tests use fixed seeds, so a failure
 * repeats and is not bad luck. The order of draws is part of the result, since each draw moves the
 * generator on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Random.h"

namespace dl {
namespace {

TEST(Rng, MatchesThePcg32ReferenceSequence) {
  // The reference implementation's demo output for seed 42, stream 54.
  Rng rng(42, 54);
  // These values pin both the seeding and the output step, so changing either alters replays for
  // existing seeds.
  const std::uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (std::uint32_t e : expected) EXPECT_EQ(rng.NextUInt(), e);
}

TEST(Rng, SameSeedReplaysAndOtherSeedsDiffer) {
  Rng a(1234), b(1234), c(1235);
  int differing = 0;
  for (int i = 0; i < 100; ++i) {
    // The value is kept because a second call would advance this generator and put it out of step
    // with its twin.
    float fa = a.Range(-5.0f, 5.0f);
    EXPECT_EQ(fa, b.Range(-5.0f, 5.0f));
    if (fa != c.Range(-5.0f, 5.0f)) ++differing;
  }
  // Different seeds may still agree on a value by chance, so a few matches are allowed.
  EXPECT_GT(differing, 90);
}

// Both ends may be returned, equal bounds give that one value, and reversed bounds mean the same
// interval.
TEST(Rng, FloatRangeIsClosedAndAcceptsReversedBounds) {
  struct Case {
    float min, max;
  } cases[] = {{0, 1}, {-3, 7}, {5, 5}, {10, -10}, {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}};
  Rng rng(7);
  for (const auto& c : cases) {
    float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    // Starting each extreme at the opposite end lets the first draw replace it.
    float seenLo = hi, seenHi = lo;
    for (int i = 0; i < 20000; ++i) {
      float v = rng.Range(c.min, c.max);
      ASSERT_TRUE(v >= lo && v <= hi) << v << " outside [" << lo << ", " << hi << "]";
      seenLo = std::min(seenLo, v);
      seenHi = std::max(seenHi, v);
    }
    // The draws cover the range, not a corner of it.
    double span = double(hi) - double(lo);
    // For 0 to 1 the smallest draw must be at most 0.01. The width is held in double because the
    // widest case spans about 6.8e38, twice what a float can hold.
    EXPECT_LE(double(seenLo), double(lo) + span * 0.01) << c.min << ", " << c.max;
    EXPECT_GE(double(seenHi), double(hi) - span * 0.01) << c.min << ", " << c.max;
  }
  for (int i = 0; i < 1000; ++i) {
    float v = rng.value();
    ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
  }
}

TEST(Rng, IntRangeIsHalfOpenAndEven) {
  Rng rng(99);
  std::array<int, 10> counts{};
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    int v = rng.Range(0, 10);
    ASSERT_TRUE(v >= 0 && v < 10) << v;
    ++counts[static_cast<size_t>(v)];
  }
  // Each value should come up about 10000 times, and the margin is 5 percent, or 500. The usual
  // scatter is near 95, so an even generator stays well inside.
  for (int n : counts) EXPECT_NEAR(n, draws / 10, draws / 10 * 0.05);

  std::array<bool, 6> seen{};
  for (int i = 0; i < 1000; ++i) {
    int v = rng.Range(-3, 3);
    ASSERT_TRUE(v >= -3 && v < 3) << v;
    // Adding 3 maps -3 to 2 onto the slots 0 to 5.
    seen[static_cast<size_t>(v + 3)] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);

  EXPECT_EQ(rng.Range(4, 4), 4);
  // Unlike the float version, reversed int bounds are not swapped: an empty range returns its
  // first argument.
  EXPECT_EQ(rng.Range(4, 2), 4);
  EXPECT_EQ(rng.Range(7, 8), 7);
  for (int i = 0; i < 1000; ++i) {
    // The width of this range does not fit in an int, so it must be worked out in a wider or
    // unsigned type. No int is below the lower bound, which leaves only the excluded top to check.
    int v = rng.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    ASSERT_LT(v, std::numeric_limits<int>::max());
  }
}

// Staying inside is not enough: picking the radius evenly would put half the disc's points in the
// inner half, where only a quarter belong.
TEST(Rng, ShapesStayInsideAndFillEvenly) {
  Rng rng(5);
  const int n = 20000;
  int innerCircle = 0, innerBall = 0;
  Vector3 surfaceSum, ballSum;
  Vector2 discSum;
  for (int i = 0; i < n; ++i) {
    Vector2 c = rng.insideUnitCircle();
    ASSERT_LE(c.sqrMagnitude(), 1.0f);
    if (c.magnitude() < 0.5f) ++innerCircle;
    discSum += c;
    Vector3 b = rng.insideUnitSphere();
    ASSERT_LE(b.sqrMagnitude(), 1.0f);
    if (b.magnitude() < 0.5f) ++innerBall;
    ballSum += b;
    Vector3 s = rng.onUnitSphere();
    ASSERT_NEAR(s.magnitude(), 1.0f, 1e-5f);
    surfaceSum += s;
  }
  // Area and volume fractions of the inner half radius: 1/4 and 1/8.
  EXPECT_NEAR(innerCircle / double(n), 0.25, 0.02);
  EXPECT_NEAR(innerBall / double(n), 0.125, 0.015);
  // Evenly spread points cancel out, so their average lies close to the centre; a lean to one side
  // would move it.
  EXPECT_LT((discSum / float(n)).magnitude(), 0.02f);
  EXPECT_LT((ballSum / float(n)).magnitude(), 0.02f);
  EXPECT_LT((surfaceSum / float(n)).magnitude(), 0.03f);
}

TEST(Rng, RotationsAreUnitAndPointEveryWay) {
  Rng rng(11);
  const int n = 20000;
  Vector3 sum;
  int facingUp = 0;
  for (int i = 0; i < n; ++i) {
    Quaternion q = rng.rotation();
    // A quaternion that is not unit length would scale the vectors it turns.
    ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    Vector3 f = q * Vector3::forward();
    sum += f;
    if (f.y > 0.5f) ++facingUp;
  }
  EXPECT_LT((sum / float(n)).magnitude(), 0.03f);
  // A uniform direction has y > 0.5 on a quarter of the sphere.
  EXPECT_NEAR(facingUp / double(n), 0.25, 0.02);
}

TEST(SharedRandom, FixedSeedMakesSharedAndComponentDrawsReproducible) {
  // Records draws of different kinds after a fixed seed. The two new generators are taken in the
  // middle and read in turns, so a change in how they are seeded or in how many values a draw
  // consumes shows up.
  auto run = [] {
    Random::InitState(2024);
    std::vector<float> out;
    for (int i = 0; i < 5; ++i) out.push_back(Random::Range(0.0f, 100.0f));
    out.push_back(static_cast<float>(Random::Range(0, 1000)));
    Rng a = Random::NewGenerator();
    Rng b = Random::NewGenerator();
    for (int i = 0; i < 5; ++i) {
      out.push_back(a.value());
      out.push_back(b.value());
    }
    out.push_back(Random::insideUnitCircle().x);
    out.push_back(Random::insideUnitSphere().z);
    out.push_back(Random::onUnitSphere().y);
    out.push_back(Random::rotation().w);
    out.push_back(Random::value());
    return out;
  };
  std::vector<float> first = run();
  std::vector<float> second = run();
  EXPECT_EQ(first, second);

  Random::InitState(2024);
  Rng a = Random::NewGenerator();
  Rng b = Random::NewGenerator();
  // Generators made one after the other must not share a sequence, or components would move in
  // step.
  EXPECT_NE(a.NextUInt(), b.NextUInt()) << "two components got the same generator";
}

TEST(SharedRandom, UnpredictableSeedsDiffer) {
  Random::SeedUnpredictably();
  // Two 32-bit draws are joined so that a chance match between the seeds is practically
  // impossible.
  std::uint64_t first = (std::uint64_t{Random::NextUInt()} << 32) | Random::NextUInt();
  Random::SeedUnpredictably();
  std::uint64_t second = (std::uint64_t{Random::NextUInt()} << 32) | Random::NextUInt();
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace dl
