// The shuttle platforms: one scheme in three classes that differ only in the world coordinate they test
// against their two bounds and the axis of their own they travel along (AirMove: z and forward,
// PlatformMove: x and right, PlatformVertical: y and up). After every frame: at or past the upper bound
// the piece stops and rests `timer` seconds, then heads back; likewise at the lower bound. It overshoots a
// bound by at most one frame's step. A piece between its bounds with neither flag set stands still.
// Travel is in the piece's own axes, so an unrotated, unparented piece is what reaches its bounds.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class Transform;

class Shuttle : public Behaviour {
 public:
  bool isCheckStart = false;  // heading for the upper bound
  bool isCheckBack = false;   // heading for the lower bound
  float timer = 0.0f;         // rest at each bound, s
  float speed = 0.0f;         // units per second

  void OnLateUpdate() override;

 protected:
  Shuttle() = default;
  /// 0 x, 1 y, 2 z: the world coordinate tested and clamped.
  virtual int Axis() const = 0;
  /// The direction of travel in the piece's own axes.
  virtual Vector3 Travel() const = 0;
  virtual const Transform* Lower() const = 0;
  virtual const Transform* Upper() const = 0;

 private:
  Routine RestThenBack();
  Routine RestThenStart();
  RoutineHandle upperRest_;
  RoutineHandle lowerRest_;
  bool warned_ = false;
};

class AirMove final : public Shuttle {
 public:
  Ref<Transform> minZ;
  Ref<Transform> maxZ;

 protected:
  int Axis() const override { return 2; }
  Vector3 Travel() const override { return Vector3::forward(); }
  const Transform* Lower() const override { return minZ.get(); }
  const Transform* Upper() const override { return maxZ.get(); }
};

class PlatformMove final : public Shuttle {
 public:
  Ref<Transform> minX;
  Ref<Transform> maxX;

 protected:
  int Axis() const override { return 0; }
  Vector3 Travel() const override { return Vector3::right(); }
  const Transform* Lower() const override { return minX.get(); }
  const Transform* Upper() const override { return maxX.get(); }
};

class PlatformVertical final : public Shuttle {
 public:
  Ref<Transform> minY;
  Ref<Transform> maxY;

 protected:
  int Axis() const override { return 1; }
  Vector3 Travel() const override { return Vector3::up(); }
  const Transform* Lower() const override { return minY.get(); }
  const Transform* Upper() const override { return maxY.get(); }
};

}  // namespace dl
