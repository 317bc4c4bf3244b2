// Small physics scenes in a line each, and a behaviour that records every trigger and collision event.
// Frames are 0.02 s, so every Step() is exactly one physics step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace dl::test {

/// Records "Enter:Other", "Stay:Other", "Exit:Other" (triggers) and "CEnter:Other", "CStay:Other",
/// "CExit:Other" (collisions), Other being the other collider's object name. Stays are counted, and only
/// written when recordStay is set.
class EventLog final : public Behaviour {
 public:
  void OnTriggerEnter(Collider& c) override {
    Note("Enter:" + c.gameObject().name());
    if (onEnter) onEnter(c);
  }
  void OnTriggerStay(Collider& c) override {
    ++stays;
    if (recordStay) Note("Stay:" + c.gameObject().name());
  }
  void OnTriggerExit(Collider& c) override { Note("Exit:" + c.gameObject().name()); }
  void OnCollisionEnter(Collision& c) override {
    collisions.push_back(c);
    Note("CEnter:" + c.collider->gameObject().name());
  }
  void OnCollisionStay(Collision& c) override {
    ++collisionStays;
    if (recordStay) Note("CStay:" + c.collider->gameObject().name());
  }
  void OnCollisionExit(Collision& c) override { Note("CExit:" + c.collider->gameObject().name()); }

  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : events) n += e == entry ? 1 : 0;
    return n;
  }

  std::vector<std::string> events;
  std::vector<Collision> collisions;
  int stays = 0;
  int collisionStays = 0;
  bool recordStay = false;
  std::function<void(Collider&)> onEnter;

 private:
  void Note(std::string s) { events.push_back(std::move(s)); }
};

class PhysicsTest : public EngineTest {
 public:
  static constexpr float kDt = 0.02f;

  PhysicsWorld& world() { return engine.System<PhysicsWorld>(); }
  SceneObject& MakeObj(const std::string& name, SceneObject* parent = nullptr) { return Make(name, parent); }
  /// n frames of exactly one physics step each.
  void Steps(int n = 1) { Step(n, kDt); }

  SceneObject& Box(const std::string& name, const Vector3& pos, const Vector3& size = {1, 1, 1}, bool trigger = false,
                   SceneObject* parent = nullptr) {
    SceneObject& o = Make(name, parent);
    o.transform().SetPosition(pos);
    auto& c = o.AddComponent<BoxCollider>(size);
    c.SetIsTrigger(trigger);
    return o;
  }
  SceneObject& Ball(const std::string& name, const Vector3& pos, float radius = 0.5f, bool trigger = false,
                    SceneObject* parent = nullptr) {
    SceneObject& o = Make(name, parent);
    o.transform().SetPosition(pos);
    auto& c = o.AddComponent<SphereCollider>(radius);
    c.SetIsTrigger(trigger);
    return o;
  }
  Rigidbody& Body(SceneObject& o, bool kinematic, bool gravity = true) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetIsKinematic(kinematic);
    rb.SetUseGravity(gravity);
    return rb;
  }
  EventLog& Events(SceneObject& o) { return o.AddComponent<EventLog>(); }
};

}  // namespace dl::test
