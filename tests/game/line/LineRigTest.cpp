// The line as the game scene holds it, with the player rig: boarding the cab, driving through the first
// line trigger, the eight triggers to the buffer stop, and dressing that keeps the track clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/LineRig.h"
#include "content/PlayerRig.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/line/HouseSpawner.h"
#include "game/line/Loco.h"
#include "game/line/ObjectSpawner.h"
#include "game/line/TriggerCarInput.h"
#include "game/player/HeadTrigger.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"
#include "support/EngineFixture.h"

namespace dl {
namespace {

class LineRigTest : public test::EngineTest {
 protected:
  void SetUp() override {
    Random::InitState(77);
    engine.RegisterScene(1, "Line", [this](Scene& s) {
      content::PlayerRigOptions o;
      o.position = content::kPlayerSpawn;
      o.yaw = content::kPlayerSpawnYaw;
      o.spawnGround = false;
      player = content::BuildPlayerRig(s, o);
      line = content::BuildLineRig(s);
      content::ConnectLineToPlayer(line, player);
    });
    ASSERT_TRUE(engine.LoadSceneNow(1));
  }
  void Press(KeyCode k) {
    Input::SetKeyState(k, true);
    Step();
    Input::SetKeyState(k, false);
    Step();
  }
  Loco& Train() { return *line.locos[0]; }
  Transform& TrainT() { return line.locos[0]->transform(); }
  /// Steps with W held until the first root has moved back by `shifts` x 2500 (or the frame cap).
  int DriveUntilShift(int shifts, SceneObject& root, int cap = 4000) {
    int frames = 0;
    const float target = -2500.0f * static_cast<float>(shifts);
    while (root.transform().position().z > target + 1.0f && frames < cap) {
      Step();
      ++frames;
    }
    return frames;
  }

  content::LineRig line;
  content::PlayerRig player;
};

TEST_F(LineRigTest, LookingAtTheCabAndPressingEBoardsTheTrain) {
  Step(10);
  EXPECT_EQ(player.player->transform().parent(), &TrainT());  // spawned on the deck, so riding
  EXPECT_EQ(player.hub->hitObject.get(), &line.cabs[0]->gameObject());
  Press(KeyCode::E);
  EXPECT_TRUE(Train().isLoco);
  EXPECT_TRUE(player.body->isInter);
  EXPECT_TRUE(player.hub->isCar);
  EXPECT_EQ(player.player->transform().position(), line.cabs[0]->poinInput->position());
  Step(30);
  EXPECT_NEAR(player.player->transform().position().y, 1.0f, 0.05f);  // standing on the deck
}

TEST_F(LineRigTest, HoldingForwardDrivesThroughTheFirstLineTrigger) {
  Step(10);
  Press(KeyCode::E);
  const Vector3 start = player.player->transform().position();
  const size_t dressed = line.spawner->spawnedObjects.size();
  EXPECT_EQ(line.spawner->posPoint, 1);
  EXPECT_GT(dressed, 30u);
  Input::SetKeyState(KeyCode::W, true);
  const int frames = DriveUntilShift(1, line.root1->gameObject());
  EXPECT_GE(frames, 1900);
  EXPECT_LE(frames, 2050);
  StepSeconds(0.2f);
  EXPECT_EQ(line.spawner->posPoint, 2);
  EXPECT_TRUE(line.spawner->fortOn[1]->activeSelf());
  EXPECT_GT(line.spawner->spawnedObjects.size(), dressed + 30);
  // The player rode along, moved back with the root, still seated.
  EXPECT_EQ(player.player->transform().parent(), &TrainT());
  EXPECT_TRUE(Train().isLoco);
  EXPECT_NEAR(player.player->transform().position().z, start.z + 300.0f - 2500.0f + 10.0f * 0.2f, 12.0f);
  // The rails leapfrogged ahead: a piece lies under the train.
  const float trainZ = TrainT().position().z;
  const float r1 = line.rails1->position().z;
  const float r2 = line.rails2->position().z;
  const float half = HeadTrigger::kRailsLength * 0.5f;
  EXPECT_TRUE(std::abs(trainZ - r1) < half || std::abs(trainZ - r2) < half) << trainZ << " " << r1 << " " << r2;
  EXPECT_NEAR(std::abs(r1 - r2), HeadTrigger::kRailsLength, 0.01f);
  // The tender's coal rode on the deck.
  for (int i = 0; i < 6; ++i) {
    Transform* coal = TrainT().Find("Coal" + std::to_string(i));
    ASSERT_NE(coal, nullptr);
    EXPECT_NEAR(TrainT().InverseTransformPoint(coal->position()).y, 1.15f, 0.1f) << i;
  }
}

TEST_F(LineRigTest, EightTriggersLeadToTheFinaleWhereTheBufferStopEndsTheRide) {
  Step(10);
  Press(KeyCode::E);
  Input::SetKeyState(KeyCode::W, true);
  ASSERT_LT(DriveUntilShift(1, line.root1->gameObject()), 4000);
  Train().currentFuel = Train().maxFuel;
  // The rest of each stretch in a jump: the train (with the player) put just before the line trigger.
  for (int trigger = 2; trigger <= 8; ++trigger) {
    SCOPED_TRACE("trigger " + std::to_string(trigger));
    StepSeconds(3.2f);  // the line trigger re-arms
    const Vector3 p = TrainT().position();
    TrainT().SetPosition({p.x, p.y, content::kLineTriggerZ - 12.0f});
    const size_t before = line.spawner->spawnedObjects.size();
    Transform& root = trigger <= 4 ? *line.root1 : *line.root2;  // the fifth moves the second root
    const float rootZ = root.position().z;
    int frames = 0;
    while (root.position().z > rootZ - 1.0f && frames < 300) {
      Step();
      ++frames;
    }
    EXPECT_LT(frames, 300);
    StepSeconds(0.2f);
    EXPECT_EQ(player.player->transform().parent(), &TrainT());
    if (trigger < 8) {
      EXPECT_GT(line.spawner->spawnedObjects.size(), before);
    }
  }
  EXPECT_EQ(TrainT().parent(), line.root2);
  EXPECT_EQ(player.body->parrentGame.get(), &line.root2->gameObject());
  EXPECT_FALSE(line.spawner->gameObject().activeSelf());
  EXPECT_TRUE(line.spawner->fortOn[9]->activeSelf());
  // The buffer stop lies about 2300 ahead; put the train close and let it run into it.
  const Vector3 p = TrainT().position();
  TrainT().SetPosition({p.x, p.y, 40.0f});
  StepSeconds(12.0f);
  EXPECT_FLOAT_EQ(Train().maxSpeed, 0.0f);
  EXPECT_FLOAT_EQ(Train().currentSpeed, 0.0f);
  // Run in at full speed, it comes to rest where the finale start puts it: its front buffer short of the
  // stop's frame, not through it and on into the bridge beyond.
  const float stopZ = line.bufferStop->position().z;
  EXPECT_NEAR(TrainT().position().z, stopZ - 8.0f, 0.5f);
  const Transform* frame = line.bufferStop->Find("Frame");
  const Transform* buffer = TrainT().Find("Buffer");
  ASSERT_TRUE(frame && buffer);
  EXPECT_LT(buffer->position().z, frame->position().z - 1.0f);
}

TEST_F(LineRigTest, DressingKeepsTheTrackClearAndFurnishesTheHouses) {
  Step(20);
  for (int stretch = 0; stretch < 4; ++stretch) {
    for (const Ref<SceneObject>& o : line.spawner->spawnedObjects) {
      if (!o || o->name() == "Arka") continue;  // arches straddle the track, high above the train
      for (MeshRenderer* r : o->GetComponentsInChildren<MeshRenderer>()) {
        const Bounds b = r->bounds();
        const bool overTrack = b.min().x < 2.5f && b.max().x > -2.5f && b.min().y < 5.0f;
        EXPECT_FALSE(overTrack) << o->name() << "/" << r->gameObject().name() << " x " << b.min().x << ".."
                                << b.max().x;
      }
    }
    for (const Ref<SceneObject>& o : line.spawner->spawnedObjects) {
      if (!o) continue;
      if (HouseSpawner* h = o->GetComponent<HouseSpawner>()) {
        EXPECT_GE(h->usedPointsProps.size(), 4u);
        EXPECT_GE(h->usedPointsZombies.size(), 3u);
      }
    }
    line.spawner->spawnedObjects.clear();
    line.spawner->SpawnRepeatObjects();
    StepSeconds(3.3f);
  }
}

}  // namespace
}  // namespace dl
