// A small line: three world roots (the first two with FloatingPoints, the second off), the spawner on a
// trigger with ten forts (all off), the lamp registry, smoke, the ground, track and finale objects, the
// holders of root references (inactive, so only their fields matter) and two trains. Scenery points and
// templates are added per test with Group(); the templates are empty objects named after their group.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "game/line/BaseLight.h"
#include "game/line/FloatingPoint.h"
#include "game/line/Loco.h"
#include "game/line/ObjectSpawner.h"
#include "game/player/HeadTrigger.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"
#include "support/EngineFixture.h"

namespace dl::test::line {

class LineTest : public EngineTest {
 protected:
  void SetUp() override {
    Random::InitState(1234);  // the spawner's generator is made from the shared source
    root1 = &Make("Root1");
    root2 = &Make("Root2");
    root3 = &Make("Root3");
    fp1 = &root1->AddComponent<FloatingPoint>();
    fp2 = &root2->AddComponent<FloatingPoint>();
    fp2->SetEnabled(false);
    train = &Make("Train", root1);
    fp2->plants = {&train->transform()};

    lamps = &Make("BaseLight").AddComponent<BaseLight>();
    smoke = &Make("Smoke").AddComponent<ParticleSystem>();
    plane = &Make("Plane");
    rails = &Make("Rails");
    planeFinal = &Make("PlaneFinal");
    planeFinal->SetActive(false);

    // Holders whose root references the change-over swaps; switched off so they never run.
    holders = &Make("Holders");
    holders->SetActive(false);
    hub = &holders->AddComponent<Interactive>();
    hub->parrentGame = root1;
    hub->parrentGame2 = root2;
    body = &holders->AddComponent<ThirdPersonController>();
    body->parrentGame = root1;
    body->parrentsGame2 = root2;
    head = &holders->AddComponent<HeadTrigger>();
    head->parrentGame = &root1->transform();
    head->parrentGame2 = &root2->transform();
    for (int i = 0; i < 2; ++i) {
      SceneObject& t = Make("Loco" + std::to_string(i), holders);
      locos[i] = &t.AddComponent<Loco>();
      locos[i]->parrentGame = root1;
      locos[i]->parrentsGame2 = root2;
    }
  }

  /// Builds the spawner; call after setting up points and templates (its first frame runs on Step).
  ObjectSpawner& MakeSpawner(bool withLamps = true) {
    if (!withLamps) scene().Destroy(&lamps->gameObject());
    Scene::BuildScope scope(scene());
    line = &Make("LineTrigger");
    line->SetTag("FortSpawn");
    BoxCollider& c = line->AddComponent<BoxCollider>(Vector3{10, 10, 1});
    c.SetIsTrigger(true);
    spawner = &line->AddComponent<ObjectSpawner>();
    spawner->parrentGame = &root1->transform();
    spawner->parrentGame2 = &root2->transform();
    spawner->parrentGame3 = &root3->transform();
    spawner->col = &c;
    spawner->locos = {locos[0], locos[1]};
    spawner->_Loco = locos[0];
    spawner->smokeParticles = smoke;
    spawner->plane = plane;
    spawner->rails = rails;
    spawner->planeFinalOn = planeFinal;
    spawner->_Interactive = hub;
    spawner->Player = body;
    spawner->_HeadTrigger = head;
    spawner->_ObjectSpawner = spawner;
    for (int i = 0; i < 10; ++i) {
      SceneObject& fort = Make("Fort" + std::to_string(i), i < 5 ? root1 : root2);
      fort.SetActive(false);
      spawner->fortOn.emplace_back(&fort);
    }
    return *spawner;
  }

  /// Points at the given world positions under a fixed "Points" object.
  std::vector<Ref<Transform>> Points(const std::string& group, const std::vector<Vector3>& positions) {
    std::vector<Ref<Transform>> out;
    for (size_t i = 0; i < positions.size(); ++i) {
      SceneObject& p = Make(group + "Point" + std::to_string(i));
      p.transform().SetPosition(positions[i]);
      out.emplace_back(&p.transform());
    }
    return out;
  }
  static TemplateRef Named(const std::string& name) { return MakeTemplate(name, [](SceneObject&) {}); }

  /// Every object the spawner placed with this name (placed objects carry their template's name).
  std::vector<SceneObject*> Placed(const std::string& name) const {
    std::vector<SceneObject*> out;
    for (const Ref<SceneObject>& o : spawner->spawnedObjects)
      if (o && o->name() == name) out.push_back(o.get());
    return out;
  }
  bool FortOn(int i) const { return spawner->fortOn[static_cast<size_t>(i)]->activeSelf(); }

  SceneObject* root1 = nullptr;
  SceneObject* root2 = nullptr;
  SceneObject* root3 = nullptr;
  FloatingPoint* fp1 = nullptr;
  FloatingPoint* fp2 = nullptr;
  SceneObject* train = nullptr;
  BaseLight* lamps = nullptr;
  ParticleSystem* smoke = nullptr;
  SceneObject* plane = nullptr;
  SceneObject* rails = nullptr;
  SceneObject* planeFinal = nullptr;
  SceneObject* holders = nullptr;
  Interactive* hub = nullptr;
  ThirdPersonController* body = nullptr;
  HeadTrigger* head = nullptr;
  Loco* locos[2] = {nullptr, nullptr};
  SceneObject* line = nullptr;
  ObjectSpawner* spawner = nullptr;
};

}  // namespace dl::test::line
