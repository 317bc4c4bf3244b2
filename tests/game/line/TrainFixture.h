// A flat ground, a world root and a train standing on the ground at the origin, facing +z: the train's
// object carries the kinematic body, the riders' trigger (3.6 x 4.4 x 14, from y 0 to 4.4) and Loco, with
// a solid deck whose top is at y 1. The move input is an AmbrelInputs the tests write directly.
#pragma once

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/line/Loco.h"
#include "game/player/AmbrelInputs.h"
#include "support/EngineFixture.h"

namespace dl::test::line {

class TrainTest : public EngineTest {
 protected:
  void SetUp() override {
    Scene::BuildScope scope(scene());
    SceneObject& ground = Make("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>(Vector3{400, 1, 400});
    world = &Make("World");
    input = &Make("Input").AddComponent<AmbrelInputs>();
    train = &Make("Train", world);
    train->SetTag("Loco");
    train->AddComponent<Rigidbody>().SetIsKinematic(true);
    train->AddComponent<BoxCollider>(Vector3{3.6f, 4.4f, 14}, Vector3{0, 2.2f, 0}).SetIsTrigger(true);
    SceneObject& deck = Make("Deck", train);
    deck.transform().SetLocalPosition({0, 0.75f, 0});
    deck.AddComponent<BoxCollider>(Vector3{3.2f, 0.5f, 14});
    loco = &train->AddComponent<Loco>();
    loco->parrentGame = world;
  }

  /// Drives for n frames with the stick held at (0, y); seated or not.
  void Drive(int frames, float y, bool seated = true) {
    loco->isLoco = seated;
    input->move = {0, y};
    Step(frames);
  }

  SceneObject* world = nullptr;
  SceneObject* train = nullptr;
  AmbrelInputs* input = nullptr;
  Loco* loco = nullptr;
};

}  // namespace dl::test::line
