// Small scenes for the encounters: a walkable floor for the nav mesh, a patrolling enemy on it, test
// enemies that count what the turrets do to them, and a stand-in for the player's body trigger.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/enemies/Enemy1.h"
#include "game/weapons/WeaponContracts.h"
#include "support/EngineFixture.h"

namespace dl::test {

/// An enemy the turrets can reach: counts the damage it takes and when.
class CountingBot : public Behaviour, public IBot {
 public:
  int weaponDamage = 0;
  int turretDamage = 0;
  std::vector<float> turretHitTimes;
  void EventDamage(int num) override { weaponDamage += num; }
  void EventDamageTurel(int num) override {
    turretDamage += num;
    turretHitTimes.push_back(Time::time());
  }
  void EventAttackTrue() override {}
  void EventAttackFalse() override {}
};

class EncounterTest : public EngineTest {
 protected:
  void SetUp() override { Random::InitState(11); }

  /// A flat square floor centred on the origin (top at y) as the nav mesh.
  static void BuildFloor(float half, float y = 0.0f) {
    NavMeshBuildInput in;
    in.verts = {{-half, y, -half}, {-half, y, half}, {half, y, half}, {half, y, -half}};
    in.indices = {0, 1, 2, 0, 2, 3};
    NavMeshBuildSettings s;
    s.cellSize = 0.25f;
    s.cellHeight = 0.1f;
    ASSERT_TRUE(NavMesh::Build(in, s));
  }

  /// A static box collider (a wall, the ground) on a layer with a tag.
  SceneObject& StaticBox(const std::string& name, Vector3 centre, Vector3 size, int layer = Layers::Default,
                         const std::string& tag = "Untagged") {
    SceneObject& o = Make(name);
    o.transform().SetPosition(centre);
    o.SetLayer(layer);
    o.SetTag(tag);
    o.AddComponent<BoxCollider>(size);
    return o;
  }

  /// An enemy target: tag "Enemy" on "TransparentFX" with a collider, counting its hits.
  CountingBot& Bot(const std::string& name, Vector3 at, const std::string& tag = "Enemy",
                   int layer = Layers::TransparentFX) {
    SceneObject& o = Make(name);
    o.transform().SetPosition(at);
    o.SetTag(tag);
    o.SetLayer(layer);
    o.AddComponent<SphereCollider>(0.5f);
    return o.AddComponent<CountingBot>();
  }

  static std::shared_ptr<AnimatorController> StalkerController() {
    auto c = std::make_shared<AnimatorController>("TestStalker");
    c->AddState("Move", 1.0f);
    c->AddState("DedRespawn", 3.0f, false);
    c->AddState("DedRespawn2", 3.0f, false);
    c->AddParameter("Speed", AnimatorControllerParameterType::Float);
    c->AddParameter("SpeedFall", AnimatorControllerParameterType::Float, 1.0f);
    c->AddParameter("isRespawn", AnimatorControllerParameterType::Bool);
    c->AddParameter("isRespawn2", AnimatorControllerParameterType::Bool);
    return c;
  }

  struct Stalker {
    Enemy1* enemy = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
    AudioSource* sound = nullptr;
    SceneObject* limb = nullptr;  // one ragdoll body under the enemy
    SceneObject* ray = nullptr;   // objRay, facing +z at chest height
  };

  /// The enemy on the floor at `at`, with an agent, an animator, a source, one ragdoll limb and its ray.
  Stalker MakeStalker(Vector3 at, Transform* playerTransform, std::vector<Vector3> patrol = {}) {
    Stalker s;
    SceneObject& o = Make("Stalker");
    o.transform().SetPosition(at);
    s.agent = &o.AddComponent<NavMeshAgent>();
    s.agent->angularSpeed = 120.0f;
    s.agent->stoppingDistance = 0.5f;
    s.animator = &o.AddComponent<Animator>();
    s.animator->runtimeAnimatorController = StalkerController();
    s.sound = &o.AddComponent<AudioSource>();
    s.sound->playOnAwake = false;
    s.limb = &Make("Arm", &o);
    s.limb->transform().SetLocalPosition({0.6f, 1.5f, 0});
    s.limb->SetLayer(Layers::Ragdoll);
    s.limb->AddComponent<BoxCollider>(Vector3{0.2f, 0.8f, 0.2f});
    s.limb->AddComponent<Rigidbody>();
    s.ray = &Make("Ray", &o);
    s.ray->transform().SetLocalPosition({0, 1.2f, 0.4f});
    Enemy1& e = o.AddComponent<Enemy1>();
    s.enemy = &e;
    e.player = playerTransform;
    e.objRay = &s.ray->transform();
    e.clipPerdun = {AudioClips::Click("Grunt1"), AudioClips::Click("Grunt2")};
    for (size_t i = 0; i < patrol.size(); ++i) {
      SceneObject& p = Make("Point" + std::to_string(i));
      p.transform().SetPosition(patrol[i]);
      e.points.emplace_back(&p.transform());
    }
    return s;
  }
};

}  // namespace dl::test
