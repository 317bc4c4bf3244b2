// The axe: one hit a swing, the swing interval, the blade's window, a drop mid-swing, the torch event and
// rebinding at every pick-up.
#include <algorithm>

#include "WeaponsFixture.h"

namespace dl::test::weapons {
namespace {

using AxeTest = WeaponsTest;

// The enemies sit 0.2 apart, so the blade meets both in one swing. The hits are summed because
// either may be touched first; the total must be one, with one hit sound and the blade closed
// again afterwards.
TEST_F(AxeTest, ASwingThroughTwoEnemiesHurtsOnlyTheFirstOnce) {
  SceneObject& a = Box("A", kNear, {1, 1, 1}, Layers::TransparentFX, true, false);
  SceneObject& b = Box("B", kNear + Vector3{0, 0, 0.2f}, {1, 1, 1}, Layers::TransparentFX, true, false);
  Axe& axe = AxeInHand(35);
  hub->BulletAttack();
  Seconds(0.6f);
  EXPECT_EQ(TargetOf(a)->hits.size() + TargetOf(b)->hits.size(), 1u);
  EXPECT_EQ(Plays("axehit"), 1);
  EXPECT_FALSE(axe.colBody->enabled());
}

TEST_F(AxeTest, ASecondSwingIsRefusedAtATenthOfASecondAndTakenAtTheInterval) {
  SceneObject& enemy = Box("Enemy", kNear, {1, 1, 1}, Layers::TransparentFX, true, false);
  AxeInHand();
  hub->BulletAttack();
  Seconds(0.1f);
  hub->BulletAttack();
  EXPECT_EQ(Plays("swing"), 1);
  // Together with the first 0.1 s this comes to one frame past 0.3 s, so the swing interval has
  // just run out.
  Seconds(0.2f + kDt);
  hub->BulletAttack();
  EXPECT_EQ(Plays("swing"), 2);
  Seconds(0.6f);
  // Two entries of 35 show that the refused press did no damage and that the second swing could
  // hurt the same enemy again.
  EXPECT_EQ(TargetOf(enemy)->hits, (std::vector<int>{35, 35}));
}

TEST_F(AxeTest, TheSwingTurnsTheHolderToAbsoluteSeventyAndBackWithTheBladeOpenOnlyGoingForward) {
  Axe& axe = AxeInHand();
  // A rest pose turned 40 degrees tells the two readings apart: a relative swing would end at (70,
  // 40, 0) and never come near (70, 0, 0).
  axe.originalRotation = {0, 40, 0};
  Transform& holder = *hub->weapointRotAxe;
  holder.SetLocalEulerAngles(axe.originalRotation);
  hub->BulletAttack();
  EXPECT_TRUE(axe.colBody->enabled());
  EXPECT_TRUE(axe.colBody->isTrigger());
  // Frame by frame: how near the holder comes to (70, 0, 0), and how long the blade stays open.
  float nearest = 180.0f;
  float open = 0.0f;
  float rotating = 0.0f;
  for (int f = 0; f < 48; ++f) {
    Frames(1);
    nearest = std::min(nearest, Quaternion::Angle(holder.localRotation(), Quaternion::Euler(70, 0, 0)));
    if (axe.colBody->enabled()) open += kDt;
    if (axe.isRotating) rotating += kDt;
  }
  EXPECT_LT(nearest, 0.5f) << "absolute angles, not relative to the rest rotation";
  EXPECT_NEAR(open, Axe::rotationDuration, 2 * kDt);
  // The forward turn takes rotationDuration and the return kReturnFactor times that. The blade is
  // open for the first part alone, and the few frames of tolerance cover the stepping.
  EXPECT_NEAR(rotating, Axe::rotationDuration * (1 + Axe::kReturnFactor), 3 * kDt);
  EXPECT_FALSE(axe.isRotating);
  EXPECT_LT(Quaternion::Angle(holder.localRotation(), Quaternion::Euler(axe.originalRotation)), 1e-2f);
}

// A finished swing normally switches the blade's collider off. Once the axe is dropped that must
// not happen, so the run continues for half a second to let the swing's end pass.
TEST_F(AxeTest, AnAxeDroppedInItsForwardSwingStaysSolid) {
  Axe& axe = AxeInHand();
  hub->BulletAttack();
  Seconds(0.05f);
  hub->ButtonDrop();
  Seconds(0.5f);
  EXPECT_TRUE(axe.colBody->enabled()) << "it would fall through the ground";
  EXPECT_FALSE(axe.colBody->isTrigger());
  EXPECT_FALSE(axe.gameObject().GetComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(axe.isTake);
}

TEST_F(AxeTest, SelectingTheAxeRaisesItsTorchEventEveryTimeAndShowsAttack) {
  Axe& axe = AxeInHand();
  int raised = 0;
  // Added once the axe is already in hand, so the count covers the selections below: item 2 is
  // chosen twice, giving two events.
  axe.uTorch.AddListener([&raised] { ++raised; });
  hub->SelectItem(2);
  hub->SelectItem(1);
  hub->SelectItem(2);
  EXPECT_EQ(raised, 2);
  EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnAttack));
}

// The holder is replaced between drop and pick-up. A binding kept from the first time would still
// turn the old one, so taking the axe must read the hub again and also restore the carried state:
// collider off and body kinematic.
TEST_F(AxeTest, EveryPickUpBindsAgain) {
  Axe& axe = AxeInHand();
  hub->ButtonDrop();
  SceneObject& other = Make("OtherHolder", hub->pointHand[1].get());
  hub->weapointRotAxe = &other.transform();
  hub->TakeWeapon(axe.gameObject(), 0);
  EXPECT_EQ(axe.weapointRotate.get(), &other.transform());
  EXPECT_TRUE(axe.isTake);
  EXPECT_FALSE(axe.colBody->enabled());
  EXPECT_TRUE(axe.gameObject().GetComponent<Rigidbody>()->isKinematic());
}

}  // namespace
}  // namespace dl::test::weapons
