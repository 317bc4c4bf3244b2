// Private to engine/nav: the path follower both agent kinds share. It keeps the agent's place on one
// NavWorld (a polygon and a point on it), the corners of its current path, and moves a Transform along
// them over the surface.
//
// The Transform is the truth: if it was moved from outside since the motor last wrote it (a parent
// shifted, a script teleported it), Sync places the agent again where it now stands and reports it, so the
// owner can plan again. A new graph (another world or generation) drops the place and the path.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavWorld.h"

namespace dl {
class Transform;
}

namespace dl::nav {

struct MotorParams {
  float speed = 3.5f;
  float acceleration = Mathf::Infinity;  // infinite: full speed at once
  float angularSpeed = 120.0f;           // degrees per second
  float stoppingDistance = 0.0f;
  bool autoBraking = false;
  bool updateRotation = true;
  float baseOffset = 0.0f;  // transform height above the surface
  uint16_t flags = 0xFFFF;
};

class AgentMotor {
 public:
  AgentMotor();

  /// Binds to world (may be null or empty: then the agent is nowhere) and places the agent when needed.
  /// relocated: the agent was placed anew this call (first time, new graph, or moved from outside).
  /// Returns whether the agent stands on the world.
  bool Sync(NavWorld* world, Transform& t, const MotorParams& p, const Vector3& extents, bool& relocated);
  /// Places the agent at the surface point nearest to position and writes the transform there.
  bool Warp(NavWorld& world, Transform& t, const MotorParams& p, const Vector3& position, const Vector3& extents);
  /// A path from where the agent stands to the surface point nearest to destination. When that point lies
  /// in another region (a deck, a roof: nothing leads there), the path goes to the nearest point of the
  /// agent's own region within extents instead, and is partial. maxIterations bounds the search
  /// (NavWorld::FindPath; 0: no bound). On failure the current path is kept and false returned.
  bool Plan(NavWorld& world, const Vector3& destination, const Vector3& extents, uint16_t flags,
            int maxIterations = 0);
  /// One frame along the path; stopped (or no path): stands still.
  void Advance(NavWorld& world, Transform& t, const MotorParams& p, float dt, bool stopped);
  void ClearPath();
  /// Forgets the place and the path (the graph went away).
  void Detach();

  bool located() const { return poly_ != 0; }
  bool hasPath() const { return hasPath_; }
  bool partial() const { return partial_; }
  /// The last path reaches the point it aimed at (the destination, or its stand-in in the agent's region):
  /// the search was not cut short.
  bool complete() const { return complete_; }
  float RemainingDistance() const;
  const Vector3& position() const { return position_; }
  const Vector3& velocity() const { return velocity_; }
  const std::vector<Vector3>& corners() const { return corners_; }
  /// The corner the agent walks towards, or its own position.
  Vector3 steeringTarget() const;
  bool attachedTo(const NavWorld* world) const {
    return world && world_ == world && generation_ == world->generation() && located();
  }

 private:
  void Write(Transform& t, const MotorParams& p);

  const NavWorld* world_ = nullptr;
  uint32_t generation_ = 0;
  PolyRef poly_ = 0;
  Vector3 position_;
  Vector3 velocity_;
  float currentSpeed_ = 0;
  std::vector<Vector3> corners_;
  std::vector<Vector3> scratch_;
  size_t next_ = 0;
  bool hasPath_ = false;
  bool partial_ = false;
  bool complete_ = false;
  Vector3 written_;
  bool hasWritten_ = false;
};

}  // namespace dl::nav
