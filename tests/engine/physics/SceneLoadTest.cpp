/*
 * Checks that the physics world outlives a scene change and drops what belonged to the old scene.
 * Two registered builders fill their scenes when loaded, and a probe kept across loads overlaps a
 * trigger in each. Its event log spans both scenes, so it shows which enter and exit events the
 * change caused.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace dl::test {
namespace {

class PhysicsSceneLoad : public PhysicsTest {};

TEST_F(PhysicsSceneLoad, TheWorldSurvivesLoadsAndKeepsOnlyTheLiveScenesColliders) {
  EventLog* keptLog = nullptr;
  engine.RegisterScene(1, "First", [&](Scene& s) {
    SceneObject& box = s.CreateObject("FirstBox");
    box.transform().SetPosition({0, 0, 5});
    box.AddComponent<BoxCollider>();
    SceneObject& body = s.CreateObject("FirstBody");
    body.transform().SetPosition({3, 0, 0});
    body.AddComponent<Rigidbody>().SetUseGravity(false);
    body.AddComponent<SphereCollider>(0.5f);
    SceneObject& zone = s.CreateObject("FirstZone");
    zone.transform().SetPosition({3, 0, 0});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
  });
  engine.RegisterScene(2, "Second", [&](Scene& s) {
    SceneObject& box = s.CreateObject("SecondBox");
    box.transform().SetPosition({0, 0, 8});
    box.AddComponent<BoxCollider>();
    SceneObject& zone = s.CreateObject("SecondZone");
    zone.transform().SetPosition({-3, 0, 0});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
  });
  ASSERT_TRUE(engine.LoadSceneNow(1));
  // A kept probe, overlapping the first scene's zone and later the second's.
  SceneObject& probe = Ball("Probe", {3, 0, 0}, 0.3f, true);
  Body(probe, true);
  keptLog = &Events(probe);
  KeepAcrossLoads(probe);
  Steps(2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "FirstBox");
  EXPECT_EQ(keptLog->Count("Enter:FirstZone"), 1);
  // These are FirstBody and the probe; colliders without a Rigidbody do not count as bodies.
  EXPECT_EQ(world().bodyCount(), 2);

  SceneManager::LoadScene(2);
  // This step comes before the probe moves, so the old zone goes while still overlapped. Moving
  // first could cause a genuine exit event.
  Steps(1);
  probe.transform().SetPosition({-3, 0, 0});
  Steps(2);
  // The same ray as before: a leftover FirstBox at z = 5 would be hit ahead of SecondBox at z = 8.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "SecondBox");
  EXPECT_EQ(world().colliderCount(), 3) << "the second scene's two and the kept probe";
  EXPECT_EQ(world().bodyCount(), 1);
  EXPECT_EQ(keptLog->Count("Exit:FirstZone"), 0) << "the old zone vanished silently";
  EXPECT_EQ(keptLog->Count("Enter:SecondZone"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace dl::test
