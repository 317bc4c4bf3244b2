// The seesaws: one scheme in two classes that differ only in the component of the world rotation's
// quaternion they test (Balancer z, BalancerX x; rot holds the larger value of it). After every frame the
// piece turns towards rot or rot2 at `speed` degrees a second, rests `timer` seconds at each and turns
// back. The last step lands exactly on the target, so the reach test cannot miss it and stall the piece;
// components are read from the form with w >= 0, so a target written as -q compares the same.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dl {

class Seesaw : public Behaviour {
 public:
  float timer = 0.0f;
  float speed = 0.0f;  // degrees per second
  bool isCheckStart = false;  // turning towards rot
  bool isCheckBack = false;   // turning towards rot2
  Quaternion rot;
  Quaternion rot2;

  void OnLateUpdate() override;

 protected:
  Seesaw() = default;
  /// The quaternion component tested: 0 x, 2 z.
  virtual int TestedComponent() const = 0;

 private:
  /// The tested component, read with w >= 0 (q and -q are one rotation).
  float Read(const Quaternion& q) const;
  void TurnTowards(const Quaternion& target, float maxDegrees);
  Routine RestThenBack();
  Routine RestThenStart();
  RoutineHandle towardsRot2_;
  RoutineHandle towardsRot_;
};

class Balancer final : public Seesaw {
 protected:
  int TestedComponent() const override { return 2; }
};

class BalancerX final : public Seesaw {
 protected:
  int TestedComponent() const override { return 0; }
};

}  // namespace dl
