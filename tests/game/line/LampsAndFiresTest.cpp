// Lamps and their registry, the fire pool with its fire points and fire-out zones, and the fort entry.
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/scene/Scene.h"
#include "game/line/BaseFire.h"
#include "game/line/BaseLight.h"
#include "game/line/FireKitchen.h"
#include "game/line/FireNight.h"
#include "game/line/LightNight.h"
#include "game/line/ObjectSpawner.h"
#include "game/line/TimeManager.h"
#include "game/line/TriggerDeactive.h"
#include "support/EngineFixture.h"

namespace dl::test::line {
namespace {

// Three fixtures build small scenes, and the tests step frames and then read the state left
// behind. A lamp enters the registry and the spawner's list on its first frame, and the registry
// then switches whatever it holds. A fire is free while its object is inactive: pressing O moves a
// free one to the fire point and activates it, and a fire-out zone frees it by deactivating it.
// The fort entry reacts to a tagged head crossing its trigger and disables itself when the head
// leaves. Triggers and keys take effect during Step, so state set between steps shows up only
// after the next one.
class Lamps : public EngineTest {
 protected:
  void SetUp() override {
    registry = &Make("BaseLight").AddComponent<BaseLight>();
    spawner = &Make("Spawner").AddComponent<ObjectSpawner>();
    spawner->SetEnabled(false);  // listed, never dressing
  }
  LightNight& Lamp(const char* name, bool on, bool withVfx) {
    SceneObject& o = Make(name);
    Light& l = o.AddComponent<Light>();
    l.SetEnabled(on);
    LightNight& lamp = o.AddComponent<LightNight>();
    lamp.lig = &l;
    if (withVfx) {
      ParticleSystem& p = o.AddComponent<ParticleSystem>();
      p.playOnAwake = false;
      lamp.vfx = &p;
    }
    return lamp;
  }
  BaseLight* registry = nullptr;
  ObjectSpawner* spawner = nullptr;
};

TEST_F(Lamps, LampsRegisterOnTheirFirstFrameAndKeepTheirStateUntilSwitched) {
  LightNight& a = Lamp("A", true, true);
  LightNight& b = Lamp("B", false, false);
  // Adding the component registers nothing yet, so the list is still empty before the first step.
  EXPECT_TRUE(registry->availableLights.empty());
  Step();
  ASSERT_EQ(registry->availableLights.size(), 2u);
  // The lamps join the spawner's list as well, even though the spawner component is disabled.
  EXPECT_EQ(spawner->spawnedObjects.size(), 2u);
  EXPECT_TRUE(a.lig->enabled());
  EXPECT_FALSE(b.lig->enabled());

  registry->GetAvailableLightOff();
  EXPECT_FALSE(a.lig->enabled());
  EXPECT_FALSE(a.vfx->isPlaying());
  registry->GetAvailableLightOn();
  EXPECT_TRUE(a.lig->enabled());
  EXPECT_TRUE(a.vfx->isPlaying());
  EXPECT_TRUE(b.lig->enabled());  // no vfx: only its light

  // A cleared registry leaves its lamps as they are, for good.
  registry->FastClear();
  // The list is empty now, so the switch reaches no lamp and A stays lit from the previous call.
  registry->GetAvailableLightOff();
  EXPECT_TRUE(a.lig->enabled());
}

TEST_F(Lamps, DestroyedLampsAreSkippedByBothSwitches) {
  LightNight& a = Lamp("A", false, true);
  Lamp("B", false, false);
  Step();
  scene().Destroy(&a.gameObject());
  Step();
  // The destroyed lamp keeps its slot: the size stays 2 and entry 0, A's, reads as null. Both
  // switches must therefore test each entry before using it.
  ASSERT_EQ(registry->availableLights.size(), 2u);
  registry->GetAvailableLightOn();
  registry->GetAvailableLightOff();
  EXPECT_FALSE(registry->availableLights[0]);
}

TEST_F(Lamps, WithoutARegistryOrSpawnerALampIsLoggedAndStillSwitchable) {
  scene().Destroy(&registry->gameObject());
  scene().Destroy(&spawner->gameObject());
  // This step completes the removal before the new lamp's first frame looks for a registry and a
  // spawner.
  Step();
  LightNight& a = Lamp("A", false, false);
  Step();
  EXPECT_EQ(log.Count(LogLevel::Warning, "no BaseLight"), 1);
  // A missing registry does not end the lamp's setup early: the spawner is still looked for, and
  // its absence gets its own warning.
  EXPECT_EQ(log.Count(LogLevel::Warning, "no active ObjectSpawner"), 1);
  a.LightOn();
  EXPECT_TRUE(a.lig->enabled());
}

// ---------------------------------------------------------------- fires

class Fires : public EngineTest {
 protected:
  void SetUp() override {
    Scene::BuildScope scope(scene());
    pool = &Make("BaseFire").AddComponent<BaseFire>();
    for (int i = 0; i < 2; ++i) {
      SceneObject& f = Make("Fire" + std::to_string(i), &pool->gameObject());
      f.SetTag("Fire");
      f.AddComponent<SphereCollider>(0.5f).SetIsTrigger(true);
      f.AddComponent<Rigidbody>().SetIsKinematic(true);
      // Inactive means free, so both fires start out available in list order.
      f.SetActive(false);
      pool->availableLights.emplace_back(&f);
      fire[i] = &f;
    }
    point = &Make("FirePoint");
    point->transform().SetPosition({10, 0, 20});
    point->AddComponent<FireNight>();
  }
  // The second step, with the key up, is what makes the next call count as a new press.
  void PressO() {
    Input::SetKeyState(KeyCode::O, true);
    Step();
    Input::SetKeyState(KeyCode::O, false);
    Step();
  }
  BaseFire* pool = nullptr;
  SceneObject* fire[2] = {nullptr, nullptr};
  SceneObject* point = nullptr;
};

TEST_F(Fires, OLightsTheFirstFreeFireAtThePointUntilThePoolRunsOut) {
  Step();
  EXPECT_EQ(pool->GetAvailableLight(), fire[0]);
  PressO();
  EXPECT_TRUE(fire[0]->activeSelf());
  EXPECT_EQ(fire[0]->transform().position(), Vector3(10, 0, 20));
  // The fire point keeps a reference to the fire it lit.
  EXPECT_EQ(point->GetComponent<FireNight>()->fireObject.get(), fire[0]);
  point->transform().SetPosition({-5, 0, 0});
  PressO();
  EXPECT_TRUE(fire[1]->activeSelf());
  EXPECT_EQ(pool->GetAvailableLight(), nullptr);
  PressO();  // every fire burns: nothing moves
  EXPECT_EQ(fire[0]->transform().position(), Vector3(10, 0, 20));
  EXPECT_EQ(fire[1]->transform().position(), Vector3(-5, 0, 0));
  // Holding the key lights one fire: only the press counts.
  fire[0]->SetActive(false);
  // Deactivating both fires by hand is enough to refill the pool; there is no separate return
  // call.
  fire[1]->SetActive(false);
  Input::SetKeyState(KeyCode::O, true);
  // Both fires are free for six held frames, so code that read the key as held would light fire 1
  // on the second frame.
  Step(6);
  Input::SetKeyState(KeyCode::O, false);
  EXPECT_TRUE(fire[0]->activeSelf());
  EXPECT_FALSE(fire[1]->activeSelf());
}

TEST_F(Fires, AFireOutZonePutsOutFiresThatEnterAndReturnsThemToThePool) {
  SceneObject& zone = Make("Trough");
  // The zone lies exactly on the fire point, so a fire is inside it as soon as it is lit. The
  // other object shares the spot but lacks the Fire tag.
  zone.transform().SetPosition({10, 0, 20});
  zone.AddComponent<BoxCollider>(Vector3{2, 2, 2}).SetIsTrigger(true);
  zone.AddComponent<FireKitchen>();
  SceneObject& other = Make("Other");
  other.SetTag("Untagged");
  other.transform().SetPosition({10, 0, 20});
  {
    Scene::BuildScope scope(scene());
    other.AddComponent<SphereCollider>(0.5f);
    other.AddComponent<Rigidbody>().SetIsKinematic(true);
  }
  Step();
  PressO();
  Step(2);
  EXPECT_FALSE(fire[0]->activeSelf());
  EXPECT_EQ(pool->GetAvailableLight(), fire[0]);
  EXPECT_TRUE(other.activeSelf());
}

// ---------------------------------------------------------------- fort entry

class FortEntry : public EngineTest {
 protected:
  void SetUp() override {
    clock = &Make("TimeManager").AddComponent<TimeManager>();
    // Disabled so the clock's own updates stay out of the test; it serves as the holder of
    // switchLight.
    clock->SetEnabled(false);
    oldLights = &Make("OldLights");
    clock->switchLight = oldLights;
    gate = &Make("Gate");
    lights = &Make("FortLights");
    sign = &Make("Sign");
    bots = &Make("Bots");
    bots->SetActive(false);
    entry = &Make("Entry");
    entry->AddComponent<BoxCollider>(Vector3{4, 4, 4}).SetIsTrigger(true);
    TriggerDeactive& t = entry->AddComponent<TriggerDeactive>();
    t.objFortOff = gate;
    t.objSwichL = lights;
    t.objSwichOFF = sign;
    t.triggerBots = bots;
    t._TimeManager = clock;
    Scene::BuildScope scope(scene());
    head = &Make("Head");
    head->SetTag("Head");
    // The entry box reaches 2 units from the origin on each axis, so a head of radius 0.3 at x 20
    // starts well outside and must be moved in.
    head->transform().SetPosition({20, 0, 0});
    head->AddComponent<SphereCollider>(0.3f).SetIsTrigger(true);
    head->AddComponent<Rigidbody>().SetIsKinematic(true);
  }
  TimeManager* clock = nullptr;
  SceneObject *oldLights = nullptr, *gate = nullptr, *lights = nullptr, *sign = nullptr, *bots = nullptr;
  SceneObject *entry = nullptr, *head = nullptr;
};

TEST_F(FortEntry, TheHeadOpensTheFortOnceAndLeavingEndsTheEntry) {
  // The entry destroys the gate, so the raw pointer must not be used afterwards; the Ref turns
  // false instead.
  Ref<SceneObject> gateRef(gate);
  Step();
  head->transform().SetPosition({0, 0, 0});
  Step(3);
  EXPECT_FALSE(gateRef);
  EXPECT_EQ(clock->switchLight.get(), lights);
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_TRUE(bots->activeSelf());
  EXPECT_TRUE(oldLights->activeSelf());  // the old group keeps its state
  head->transform().SetPosition({20, 0, 0});
  Step(3);
  EXPECT_FALSE(bots->activeSelf());
  EXPECT_FALSE(entry->activeSelf());
  // The entry went inactive when the head left, so coming back does not wake the bots again.
  head->transform().SetPosition({0, 0, 0});
  Step(3);
  EXPECT_FALSE(bots->activeSelf());
}

TEST_F(FortEntry, OnlyTheHeadCounts) {
  // The same head with the same collider and path, but another tag, which leaves the tag as the
  // one thing that decides.
  head->SetTag("Player");
  Step();
  head->transform().SetPosition({0, 0, 0});
  Step(3);
  EXPECT_TRUE(sign->activeSelf());
  EXPECT_FALSE(bots->activeSelf());
  EXPECT_EQ(clock->switchLight.get(), oldLights);
}

}  // namespace
}  // namespace dl::test::line
