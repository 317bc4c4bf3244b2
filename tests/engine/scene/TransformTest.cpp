/*
 * Checks how a transform hierarchy keeps local and world poses in step. Tests build small parent
 * and child pairs, move or reparent them and read the world pose back. Refused changes must leave
 * the old state in place and log a warning.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using Transforms = EngineTest;

TEST_F(Transforms, ChildFollowsParentAndKeepsWorldPoseWhenReparented) {
  SceneObject& train = Make("Train");
  SceneObject& rider = Make("Rider");
  train.transform().SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
  rider.transform().SetPosition({10, 1, 2});
  rider.transform().SetParent(&train.transform(), true);
  EXPECT_EQ(rider.transform().position(), Vector3(10, 1, 2));
  uint64_t v = rider.transform().worldVersion();
  // A pure shift of 2500 along z carries the rider from z = 2 to 2502, whatever way the train
  // faces. The version must rise although only the parent was touched.
  train.transform().SetPosition({10, 0, 2500});
  EXPECT_GT(rider.transform().worldVersion(), v);
  EXPECT_EQ(rider.transform().position(), Vector3(10, 1, 2502));
  rider.transform().SetParent(nullptr, true);
  EXPECT_EQ(rider.transform().position(), Vector3(10, 1, 2502));
  EXPECT_EQ(rider.transform().parent(), nullptr);
}

TEST_F(Transforms, LocalAndWorldConversionsAgreeUnderRotationAndScale) {
  SceneObject& p = Make("P");
  SceneObject& c = Make("C", &p);
  p.transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, -105, 30));
  p.transform().SetLocalScale({2, 2, 2});
  c.transform().SetLocalPosition({0.5f, -1, 4});
  Vector3 w = c.transform().position();
  EXPECT_EQ(p.transform().TransformPoint({0.5f, -1, 4}), w);
  EXPECT_EQ(p.transform().InverseTransformPoint(w), Vector3(0.5f, -1, 4));
  // A world position set under a turned and scaled parent has to be converted to a local one and
  // still read back as given.
  c.transform().SetPosition({7, 7, 7});
  EXPECT_EQ(c.transform().position(), Vector3(7, 7, 7));
  EXPECT_EQ(c.transform().lossyScale(), Vector3(2, 2, 2));
}

TEST_F(Transforms, CyclesAndBadValuesAreRefusedWithAWarning) {
  SceneObject& a = Make("A");
  SceneObject& b = Make("B", &a);
  b.transform().SetParent(nullptr);
  b.transform().SetParent(&a.transform());
  // B is already under A, so this would close a loop; A must stay a root.
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
  a.transform().SetPosition({1, 1, 1});
  a.transform().SetPosition({NAN, 0, 0});
  EXPECT_EQ(a.transform().position(), Vector3(1, 1, 1));
  EXPECT_EQ(a.transform().GetChild(5), nullptr);
  // The cycle, the NaN position and the child index out of range should leave at least three
  // warnings between them.
  EXPECT_GE(log.Count(LogLevel::Warning), 3);
  EXPECT_TRUE(b.transform().IsChildOf(a.transform()));
  EXPECT_TRUE(b.transform().IsChildOf(b.transform()));
}

}  // namespace
}  // namespace dl::test
