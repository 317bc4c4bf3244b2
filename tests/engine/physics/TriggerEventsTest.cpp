/*
 * Checks which collider pairs raise trigger events and on which physics step. Each test places
 * objects in the fixture's scene, hooks event logs onto them, advances whole steps and checks the
 * recorded strings, an event name plus the other object's name. A change made between steps shows
 * in the logs at the next one: a new overlap gives Enter, a lasting one Stay and a parted one
 * Exit. Tests that run several cases share one scene, so they keep the cases far apart or destroy
 * the objects and step once before the next.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/scene/Template.h"

namespace dl::test {
namespace {

using Trace = std::vector<std::string>;

class Triggers : public PhysicsTest {};

enum class Owner { None, Kinematic, Dynamic, Controller };

// One half of a pair. The trigger flag has no effect when the owner is Controller, because
// MakeSide then adds no box to set it on.
struct Side {
  bool trigger;
  Owner owner;
};

// Builds one side of a pair at pos: a unit box (or a controller capsule), optionally with a body.
SceneObject& MakeSide(Scene& scene, const std::string& name, const Side& s, const Vector3& pos) {
  SceneObject& o = scene.CreateObject(name);
  o.transform().SetPosition(pos);
  if (s.owner == Owner::Controller) {
    o.AddComponent<CharacterController>();
  } else {
    o.AddComponent<BoxCollider>(Vector3{1, 1, 1}).SetIsTrigger(s.trigger);
    if (s.owner != Owner::None) {
      auto& rb = o.AddComponent<Rigidbody>();
      // Without gravity a dynamic side stays over its partner through all the steps.
      rb.SetUseGravity(false);
      rb.SetIsKinematic(s.owner == Owner::Kinematic);
    }
  }
  return o;
}

// The table comes down to one rule: a pair raises events when at least one side is a trigger and
// at least one side has a body or a controller. Two static sides stay silent even if both are
// triggers. All pairs are built first and stepped together, then checked by index.
TEST_F(Triggers, PairKindsThatMustAndMustNotRaiseTriggerEvents) {
  struct Case {
    const char* name;
    Side a, b;
    bool events;
  };
  const Case cases[] = {
      {"static trigger vs static solid", {true, Owner::None}, {false, Owner::None}, false},
      {"static trigger vs static trigger", {true, Owner::None}, {true, Owner::None}, false},
      {"static trigger vs kinematic solid", {true, Owner::None}, {false, Owner::Kinematic}, true},
      {"static trigger vs dynamic solid", {true, Owner::None}, {false, Owner::Dynamic}, true},
      {"static trigger vs kinematic trigger", {true, Owner::None}, {true, Owner::Kinematic}, true},
      {"kinematic trigger vs kinematic trigger", {true, Owner::Kinematic}, {true, Owner::Kinematic}, true},
      {"kinematic trigger vs static solid", {true, Owner::Kinematic}, {false, Owner::None}, true},
      {"kinematic trigger vs kinematic solid", {true, Owner::Kinematic}, {false, Owner::Kinematic}, true},
      {"dynamic trigger vs static trigger", {true, Owner::Dynamic}, {true, Owner::None}, true},
      {"static trigger vs character controller", {true, Owner::None}, {false, Owner::Controller}, true},
      {"kinematic trigger vs character controller", {true, Owner::Kinematic}, {false, Owner::Controller}, true},
      {"kinematic solid vs static solid", {false, Owner::Kinematic}, {false, Owner::None}, false},
      {"kinematic solid vs kinematic solid", {false, Owner::Kinematic}, {false, Owner::Kinematic}, false},
      {"character controller vs static solid", {false, Owner::Controller}, {false, Owner::None}, false},
  };
  struct Built {
    EventLog* a;
    EventLog* b;
  };
  std::vector<Built> built;
  float x = 0;
  for (const Case& c : cases) {
    SceneObject& a = MakeSide(scene(), std::string("A-") + c.name, c.a, {x, 0, 0});
    // The centres are 0.3 apart in x and 0.2 in y, so two unit boxes overlap by 0.7 and 0.8 there
    // and fully in z.
    SceneObject& b = MakeSide(scene(), std::string("B-") + c.name, c.b, {x + 0.3f, 0.2f, 0});
    built.push_back({&Events(a), &Events(b)});
    // Keeps each case out of its neighbours' reach; a stray contact would add an entry and fail
    // the exact comparison.
    x += 50;
  }
  // The first step gives Enter and the other two give Stay, hence the expected count of 2.
  Steps(3);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string aName = std::string("A-") + c.name, bName = std::string("B-") + c.name;
    if (c.events) {
      EXPECT_EQ(built[i].a->events, (Trace{"Enter:" + bName})) << c.name;
      EXPECT_EQ(built[i].b->events, (Trace{"Enter:" + aName})) << c.name;
      EXPECT_EQ(built[i].a->stays, 2) << c.name;
    } else {
      EXPECT_TRUE(built[i].a->events.empty()) << c.name;
      EXPECT_TRUE(built[i].b->events.empty()) << c.name;
      EXPECT_EQ(built[i].a->stays, 0) << c.name;
    }
  }
}

// The probe is still outside at x = -1 (i = 4), enters at -0.5 (i = 5), stays at 0 and 0.5, and is
// out again at 1 (i = 8): one Enter, two Stays, one Exit. The steps after that must add nothing.
TEST_F(Triggers, EnterOnTheFirstOverlappingStepStayEachStepExitOnceAfter) {
  SceneObject& zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
  SceneObject& probe = Ball("Probe", {-3, 0, 0}, 0.25f, true);
  Body(probe, true);
  auto& zoneLog = Events(zone);
  auto& probeLog = Events(probe);
  // Stays are otherwise only counted; recording them puts them in the trace, where their order can
  // be checked.
  zoneLog.recordStay = probeLog.recordStay = true;
  // 0.5 m a step along x: overlapping (|x| < 0.75) at x = -0.5, 0, 0.5.
  for (int i = 0; i < 12; ++i) {
    probe.transform().SetPosition({-3.0f + 0.5f * static_cast<float>(i), 0, 0});
    Steps(1);
  }
  EXPECT_EQ(zoneLog.events, (Trace{"Enter:Probe", "Stay:Probe", "Stay:Probe", "Exit:Probe"}));
  EXPECT_EQ(probeLog.events, (Trace{"Enter:Zone", "Stay:Zone", "Stay:Zone", "Exit:Zone"}));
}

TEST_F(Triggers, ConvexShapesTouchAtShapeContactAndStayWhileOneHoldsTheOther) {
  // A zone on a kinematic body (the side that moves) and a collider of another shape brought along x: apart
  // by 2 cm, overlapping by 1 cm, deep inside, and gone. Sphere, box and capsule pairs take the touch test of
  // trigger pairs; a zone holding what it meets must keep its Stay.
  enum class Shape { Sphere, Box, Capsule };
  struct Case {
    const char* name;
    Shape zone;
    float zoneReach;  // from the zone's centre to its side along x
    Shape other;
    float otherReach;
  };
  const Case cases[] = {
      {"sphere holds box", Shape::Sphere, 20.0f, Shape::Box, 0.4f},
      {"sphere holds capsule", Shape::Sphere, 20.0f, Shape::Capsule, 0.35f},
      {"box holds sphere", Shape::Box, 5.0f, Shape::Sphere, 0.3f},
      {"box holds capsule", Shape::Box, 5.0f, Shape::Capsule, 0.35f},
      {"capsule meets box", Shape::Capsule, 0.5f, Shape::Box, 0.4f},
      {"capsule meets sphere", Shape::Capsule, 0.5f, Shape::Sphere, 0.3f},
  };
  // Gives the shape the asked reach along x: a sphere or capsule takes it as its radius, a box
  // needs twice that as its edge. The capsule stands along axis 1, and its height is more than its
  // diameter (3 for a reach of 0.5), so it keeps a straight middle part.
  auto add = [](SceneObject& o, Shape shape, float reach, bool trigger) {
    Collider* c = nullptr;
    switch (shape) {
      case Shape::Sphere: c = &o.AddComponent<SphereCollider>(reach); break;
      case Shape::Box: c = &o.AddComponent<BoxCollider>(Vector3{2 * reach, 2 * reach, 2 * reach}); break;
      case Shape::Capsule: c = &o.AddComponent<CapsuleCollider>(reach, 4 * reach + 1.0f, 1); break;
    }
    c->SetIsTrigger(trigger);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& zone = Make(std::string("Zone ") + c.name);
    add(zone, c.zone, c.zoneReach, true);
    Body(zone, true);
    SceneObject& other = Make(std::string("Other ") + c.name);
    add(other, c.other, c.otherReach, false);
    const float touch = c.zoneReach + c.otherReach;
    auto& log = Events(zone);
    log.recordStay = true;
    const std::string name = other.name();
    // For the sphere and the box with reach 0.4, touch is 20.4 and the positions are 20.42, 20.39,
    // 0 and 25.4, giving nothing, Enter, Stay and Exit. At 0 no surfaces cross, so a test of
    // surfaces alone would lose the pair.
    for (float x : {touch + 0.02f, touch - 0.01f, 0.0f, touch + 5.0f}) {
      other.transform().SetPosition({x, 0, 0});
      Steps(1);
    }
    EXPECT_EQ(log.events, (Trace{"Enter:" + name, "Stay:" + name, "Exit:" + name}));
    scene().Destroy(&zone);
    scene().Destroy(&other);
    // The next case builds at the same place, so this pair has to be gone first.
    Steps(1);
  }
}

// Five ways for an overlap to begin without the probe travelling in step by step. The log must
// stay empty through two steps of waiting, then hold a single Enter one step after begin runs.
TEST_F(Triggers, AnOverlapBeginningByEnableActivationCreationOrTeleportGivesAnEnter) {
  struct Case {
    const char* name;
    std::function<SceneObject&()> build;       // makes the probe, not overlapping yet (or not a collider yet)
    std::function<void(SceneObject&)> begin;   // makes it overlap
  };
  auto probeAt = [&](const Vector3& p) -> SceneObject& {
    SceneObject& o = Ball("Probe", p, 0.25f, true);
    Body(o, true);
    return o;
  };
  const Case cases[] = {
      {"collider enabled",
       [&]() -> SceneObject& {
         SceneObject& o = probeAt({0, 0, 0});
         o.GetComponent<SphereCollider>()->SetEnabled(false);
         return o;
       },
       [](SceneObject& o) { o.GetComponent<SphereCollider>()->SetEnabled(true); }},
      {"object activated",
       [&]() -> SceneObject& {
         SceneObject& o = probeAt({0, 0, 0});
         o.SetActive(false);
         return o;
       },
       [](SceneObject& o) { o.SetActive(true); }},
      {"collider created", [&]() -> SceneObject& { return Make("Probe"); },
       [](SceneObject& o) {
         // The body is what makes the pair eligible, as the zone has none.
         o.AddComponent<Rigidbody>().SetIsKinematic(true);
         o.AddComponent<SphereCollider>(0.25f).SetIsTrigger(true);
       }},
      {"teleported in", [&]() -> SceneObject& { return probeAt({30, 0, 0}); },
       [](SceneObject& o) { o.transform().SetPosition({0.2f, 0, 0}); }},
      {"parent moved in",
       [&]() -> SceneObject& {
         SceneObject& root = Make("Root");
         root.transform().SetPosition({-40, 0, 0});
         // Ball places the probe in world space even under a parent, so it starts at -40 with its
         // root. Moving the root to 0 carries it into the zone without touching its own transform.
         SceneObject& o = Ball("Probe", {-40, 0, 0}, 0.25f, true, &root);
         Body(o, true);
         return o;
       },
       [](SceneObject& o) { o.transform().parent()->SetPosition({0, 0, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    auto& log = Events(zone);
    SceneObject& probe = c.build();
    Steps(2);
    EXPECT_TRUE(log.events.empty());
    c.begin(probe);
    Steps(1);
    EXPECT_EQ(log.events, (Trace{"Enter:Probe"}));
    Destroy(zone);
    // In the parent case the probe hangs under another object, so the root is destroyed; for the
    // others the root is the probe itself.
    Destroy(probe.transform().root().gameObject());
    Steps(1);
  }
}

// A pair whose member is switched off, disabled or destroyed is dropped silently, so code that
// relies on Exit to undo what Enter did gets no call here. Where the member can return, the same
// overlap counts as new and gives a second Enter.
TEST_F(Triggers, SwitchingOffDisablingOrDestroyingEndsAPairWithoutAnExit) {
  struct Case {
    const char* name;
    std::function<void(SceneObject& probe)> end;
    bool canComeBack;
    // Null when canComeBack is false, so that flag has to be checked before the call.
    std::function<void(SceneObject& probe)> back;
  };
  const Case cases[] = {
      {"collider disabled", [](SceneObject& o) { o.GetComponent<SphereCollider>()->SetEnabled(false); }, true,
       [](SceneObject& o) { o.GetComponent<SphereCollider>()->SetEnabled(true); }},
      {"object switched off", [](SceneObject& o) { o.SetActive(false); }, true,
       [](SceneObject& o) { o.SetActive(true); }},
      {"parent switched off", [](SceneObject& o) { o.transform().parent()->gameObject().SetActive(false); }, true,
       [](SceneObject& o) { o.transform().parent()->gameObject().SetActive(true); }},
      {"object destroyed", [](SceneObject& o) { Destroy(o); }, false, nullptr},
      {"collider destroyed", [](SceneObject& o) { Destroy(o.GetComponent<SphereCollider>()); }, false, nullptr},
      {"body destroyed with its object's parent", [](SceneObject& o) { Destroy(o.transform().parent()->gameObject()); },
       false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    auto& zoneLog = Events(zone);
    SceneObject& holder = Make("Holder");
    // One case destroys the holder itself. The Ref turns false then, and the cleanup destroys the
    // holder only if it is still there.
    Ref<SceneObject> holderRef(holder);
    SceneObject& probe = Ball("Probe", {0, 0, 0}, 0.25f, true, &holder);
    Body(probe, true);
    Steps(2);
    ASSERT_EQ(zoneLog.events, (Trace{"Enter:Probe"}));
    c.end(probe);
    // Three steps, so that a late Exit would be caught too.
    Steps(3);
    EXPECT_EQ(zoneLog.events, (Trace{"Enter:Probe"})) << "no exit";
    if (c.canComeBack) {
      c.back(probe);
      Steps(1);
      EXPECT_EQ(zoneLog.events, (Trace{"Enter:Probe", "Enter:Probe"}));
    }
    Destroy(zone);
    if (holderRef) Destroy(holderRef.get());
    Steps(1);
  }
}

// Handlers run while events are being delivered, so destroying an object there must not cut off
// the other side's Enter or leave a pair behind. The dead objects are checked through Refs,
// because plain references to them must not be used afterwards.
TEST_F(Triggers, AHandlerMayDestroyItsOwnObjectOrTheOtherWithoutExitsOrCrashes) {
  // Two zones, two probes: one probe destroys itself, the other destroys the zone it entered.
  SceneObject& zoneA = Box("ZoneA", {0, 0, 0}, {1, 1, 1}, true);
  SceneObject& zoneB = Box("ZoneB", {10, 0, 0}, {1, 1, 1}, true);
  auto& logA = Events(zoneA);
  auto& logB = Events(zoneB);
  SceneObject& self = Ball("SelfDestroyer", {0, 0, 0}, 0.25f, true);
  Body(self, true);
  auto& selfLog = Events(self);
  Ref<SceneObject> selfRef(self);
  selfLog.onEnter = [&](Collider&) { Destroy(self); };
  SceneObject& other = Ball("ZoneDestroyer", {10, 0, 0}, 0.25f, true);
  Body(other, true);
  auto& otherLog = Events(other);
  Ref<SceneObject> zoneBRef(zoneB);
  otherLog.onEnter = [&](Collider& c) { Destroy(c.gameObject()); };
  Steps(4);
  EXPECT_FALSE(selfRef);
  EXPECT_FALSE(zoneBRef);
  // Both sides still got the Enter of the frame they died in, and nobody got an Exit.
  EXPECT_EQ(logA.events, (Trace{"Enter:SelfDestroyer"}));
  EXPECT_EQ(otherLog.events, (Trace{"Enter:ZoneB"}));
  (void)logB;
  // Each pair lost one member, so the world must have dropped both.
  EXPECT_EQ(world().triggerPairCount(), 0);
}

// The probe's handler moves the probe out of the zone and creates a new body inside it. The step
// in progress must go on with the pairs it had; the next step sees both changes.
TEST_F(Triggers, HandlersMayMoveReparentAndCreateDuringDispatch) {
  SceneObject& zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
  auto& zoneLog = Events(zone);
  SceneObject& elsewhere = Make("Elsewhere");
  elsewhere.transform().SetPosition({100, 0, 0});
  SceneObject& probe = Ball("Probe", {0, 0, 0}, 0.25f, true);
  Body(probe, true);
  auto& probeLog = Events(probe);
  probeLog.onEnter = [&](Collider&) {
    // Leave, and leave a new overlapping body behind.
    probe.transform().SetParent(&elsewhere.transform(), false);
    SceneObject& spawned = Ball("Spawned", {0.1f, 0, 0}, 0.25f, true);
    Body(spawned, true);
  };
  Steps(1);
  EXPECT_EQ(zoneLog.events, (Trace{"Enter:Probe"}));
  Steps(1);
  // Pair order: the probe's pair is older than the spawned one's.
  EXPECT_EQ(zoneLog.events, (Trace{"Enter:Probe", "Exit:Probe", "Enter:Spawned"}));
  // SetParent with false keeps the local position, here 0, so the probe lands on Elsewhere at x =
  // 100.
  EXPECT_NEAR(probe.transform().position().x, 100.0f, 1e-4f);
}

// The item has no body of its own and uses that of the hand above it. Changing hands swaps the
// body, but the pair is between colliders, so it goes on. It ends only when neither side has a
// body.
TEST_F(Triggers, ReparentingKeepsThePairWithoutExitOrEnter) {
  SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  auto& zoneLog = Events(zone);
  SceneObject& handA = Box("HandA", {0.2f, 0, 0}, {0.1f, 0.1f, 0.1f});
  Body(handA, true);
  SceneObject& handB = Box("HandB", {-0.2f, 0, 0}, {0.1f, 0.1f, 0.1f});
  Body(handB, true);
  SceneObject& item = Ball("Item", {0, 0, 0}, 0.2f, true, &handA);
  Steps(2);
  // The hands' own colliders overlap the zone too; only the item matters here.
  const int itemEntersBefore = zoneLog.Count("Enter:Item");
  ASSERT_EQ(itemEntersBefore, 1);
  item.transform().SetParent(&handB.transform(), true);
  Steps(3);
  item.transform().SetParent(nullptr, true);  // to the root: now it has no body, the zone has none either
  Steps(1);
  EXPECT_EQ(zoneLog.Count("Enter:Item"), 1);
  // Unlike switching off or destroying, losing the body gives an Exit: the collider is still there
  // and active, but the pair is now static against static.
  EXPECT_EQ(zoneLog.Count("Exit:Item"), 1) << "only when it lost its body";
}

// Events on a collider go to its own object and to the object holding the body it belongs to. The
// head has its own body, so its events stop there and the player hears nothing. The handle has
// none, so the crate hears them too.
TEST_F(Triggers, ABodyOnAnAncestorGetsItsCollidersEventsAnAncestorWithoutABodyDoesNot) {
  // The player: a controller; its head has its own kinematic body and trigger.
  SceneObject& player = Make("Player");
  player.AddComponent<CharacterController>().SetCenter({0, 1, 0});
  auto& playerLog = Events(player);
  // Spans y from 2.1 to 2.5 and so meets the zone, which spans 2.3 to 2.7, while the player's
  // capsule ends below it.
  SceneObject& head = Ball("Head", {0, 2.3f, 0}, 0.2f, true, &player);
  Body(head, true);
  auto& headLog = Events(head);
  // A zone at head height only (the capsule's top is at y = 2).
  SceneObject& fort = Box("FortSpawn", {0, 2.5f, 0}, {2, 0.4f, 2}, true);
  auto& fortLog = Events(fort);

  // A crate whose solid handle, on a child without a body, dips into another zone.
  SceneObject& crate = Make("Crate");
  crate.transform().SetPosition({20, 0, 0});
  Body(crate, true);
  auto& crateLog = Events(crate);
  SceneObject& handle = Box("Handle", {20, 1, 0}, {0.2f, 0.2f, 0.2f}, false, &crate);
  auto& handleLog = Events(handle);
  SceneObject& shelf = Box("Shelf", {20, 1, 0}, {1, 0.1f, 1}, true);
  auto& shelfLog = Events(shelf);

  Steps(2);
  EXPECT_EQ(headLog.events, (Trace{"Enter:FortSpawn"}));
  EXPECT_EQ(fortLog.events, (Trace{"Enter:Head"}));
  EXPECT_TRUE(playerLog.events.empty());

  EXPECT_EQ(handleLog.events, (Trace{"Enter:Shelf"}));
  EXPECT_EQ(crateLog.events, (Trace{"Enter:Shelf"}));
  // The zone gets one Enter, named after the object with the collider and not after the one with
  // the body.
  EXPECT_EQ(shelfLog.events, (Trace{"Enter:Handle"}));

  // Moving the head out gives exits to the same receivers only.
  head.transform().SetLocalPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(headLog.events, (Trace{"Enter:FortSpawn", "Exit:FortSpawn"}));
  EXPECT_TRUE(playerLog.events.empty());
}

// A disabled behaviour still gets its events, as first does. Once an object is switched off during
// delivery, a behaviour on it that hasn't been called yet gets nothing, as late shows.
TEST_F(Triggers, DisabledBehavioursStillReceiveAndASwitchedOffObjectStopsReceiving) {
  SceneObject& zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
  auto& first = Events(zone);
  auto& second = Events(zone);
  first.SetEnabled(false);
  SceneObject& zone2 = Box("Zone2", {10, 0, 0}, {1, 1, 1}, true);
  auto& switcher = Events(zone2);
  auto& late = Events(zone2);
  // Added before late and called first; the other way round, late would already have its Enter.
  switcher.onEnter = [&](Collider&) { zone2.SetActive(false); };
  SceneObject& a = Ball("A", {0, 0, 0}, 0.2f, true);
  Body(a, true);
  SceneObject& b = Ball("B", {10, 0, 0}, 0.2f, true);
  Body(b, true);
  Steps(1);
  EXPECT_EQ(first.events, (Trace{"Enter:A"}));
  EXPECT_EQ(second.events, (Trace{"Enter:A"}));
  EXPECT_EQ(switcher.events, (Trace{"Enter:B"}));
  EXPECT_TRUE(late.events.empty());
}

// The sensor is a child without a body, so its trigger and the solid box belong to the same body.
// They overlap and would otherwise be an eligible pair.
TEST_F(Triggers, ColliderPairsOfOneBodyNeverPair) {
  SceneObject& body = Box("Body", {0, 0, 0});
  Body(body, true);
  auto& log = Events(body);
  SceneObject& sensor = Ball("Sensor", {0, 0, 0}, 0.4f, true, &body);
  auto& sensorLog = Events(sensor);
  Steps(2);
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(sensorLog.events.empty());
}

// Each solid collider of the cart makes its own pair with the zone, and the filter looks at that
// collider's layer, not at that of the object with the body.
TEST_F(Triggers, ATriggerPairsWithEachSolidColliderOfABodyByItsOwnLayer) {
  SceneObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  zone.SetLayer(11);
  auto& zoneLog = Events(zone);
  SceneObject& cart = Make("Cart");
  Body(cart, false, false);
  auto& cartLog = Events(cart);
  Box("Left", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &cart);
  Box("Right", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &cart).SetLayer(10);
  Physics::IgnoreLayerCollision(10, 11, true);
  Steps(2);
  EXPECT_EQ(zoneLog.events, (Trace{"Enter:Left"}));
  EXPECT_EQ(cartLog.events, (Trace{"Enter:Zone"}));
  // Lifting the rule while Right already overlaps gives its Enter on the next step. It also puts
  // the setting back at the end of the test.
  Physics::IgnoreLayerCollision(10, 11, false);
  Steps(1);
  EXPECT_EQ(zoneLog.events, (Trace{"Enter:Left", "Enter:Right"}));
  // The cart hears Enter:Zone once per collider pair, so two Enters here don't mean two zones.
  EXPECT_EQ(cartLog.events, (Trace{"Enter:Zone", "Enter:Zone"}));
}

// Thirty moves of 0.1 carry the controller to about z = 3, inside the zone that spans z from 2 to
// 4. A zone that blocked it would hold it short of z = 2.
TEST_F(Triggers, AControllerMovedIntoATriggerRaisesEnterOnBothSides) {
  SceneObject& zone = Box("Loco", {0, 1, 3}, {2, 2, 2}, true);
  auto& zoneLog = Events(zone);
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  SceneObject& player = Make("Player");
  auto& cc = player.AddComponent<CharacterController>();
  cc.SetCenter({0, 1, 0});
  auto& playerLog = Events(player);
  for (int i = 0; i < 30; ++i) {
    // The downward part presses the controller onto the floor; without the floor it would sink 1.5
    // m over the run.
    cc.Move({0, -0.05f, 0.1f});
    Steps(1);
  }
  EXPECT_EQ(zoneLog.Count("Enter:Player"), 1);
  EXPECT_EQ(playerLog.Count("Enter:Loco"), 1);
  EXPECT_GT(player.transform().position().z, 2.5f) << "the trigger did not block it";
}

// Moves everything under the root in one go, between two steps. The crate has to keep its place
// relative to the ground, gain no speed from the jump and keep its pair with the zone.
TEST_F(Triggers, ABodyUnderARootShiftedBy2500KeepsRidingAndRaisesNoEvents) {
  SceneObject& root = Make("World");
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false, &root);
  SceneObject& zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, true, &root);
  auto& zoneLog = Events(zone);
  SceneObject& crate = Box("Crate", {0, 0.6f, 0}, {1, 1, 1}, false, &root);
  Body(crate, false);
  auto& crateLog = Events(crate);
  SceneObject& train = Box("Train", {5, 1, 0}, {2, 2, 2}, false, &root);
  Body(train, true);
  SceneObject& seat = Ball("Seat", {5, 1, 0}, 0.3f, true, &train);
  auto& seatLog = Events(seat);
  Steps(100);  // the crate settles on the ground
  const Vector3 local = crate.transform().localPosition();
  // Compared again after the shift: a pair dropped and found again would add entries and change
  // the count.
  const size_t zoneEvents = zoneLog.events.size(), crateEvents = crateLog.events.size(),
               seatEvents = seatLog.events.size();
  ASSERT_EQ(zoneLog.Count("Enter:Crate"), 1);
  root.transform().SetPosition({2500, 0, 0});
  Steps(50);
  EXPECT_NEAR(crate.transform().localPosition().x, local.x, 0.01f);
  EXPECT_NEAR(crate.transform().localPosition().y, local.y, 0.01f);
  EXPECT_NEAR(crate.transform().position().x, 2500.0f + local.x, 0.01f);
  EXPECT_LT(crate.GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
  EXPECT_EQ(zoneLog.events.size(), zoneEvents);
  EXPECT_EQ(crateLog.events.size(), crateEvents);
  EXPECT_EQ(seatLog.events.size(), seatEvents);
  // The first 100 steps can give 99 Stays at most, as one step goes to Enter, so more than 100
  // shows that Stay went on after the shift.
  EXPECT_GT(zoneLog.stays, 100);
}

// Pairs in which nothing moves are not tested again step after step; what they touch must stay exactly
// as it was: Stay every step, no Exit, and every way of beginning or ending an overlap still counts.
TEST_F(Triggers, AStillPairKeepsItsStayAndEveryChangeToItStillGivesEnterOrExit) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  SceneObject& crate = Box("Crate", {0, 0.5f, 0});
  Rigidbody& rb = Body(crate, false);
  SceneObject& gate = Box("Gate", {10, 1, 0}, {2, 2, 2}, true);
  Body(gate, true);  // a kinematic trigger standing on the ground, as a fort's barricade does
  SceneObject& zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, true);
  auto& zoneLog = Events(zone);
  auto& gateLog = Events(gate);
  Steps(250);  // the crate lands and both bodies fall asleep
  // The rest of the test means nothing if the crate is still awake.
  ASSERT_TRUE(rb.IsSleeping());
  ASSERT_EQ(zoneLog.events, (Trace{"Enter:Crate"}));
  ASSERT_EQ(gateLog.events, (Trace{"Enter:Ground"}));
  const int zoneStays = zoneLog.stays, gateStays = gateLog.stays;
  Steps(100);
  EXPECT_EQ(zoneLog.stays, zoneStays + 100) << "a still pair goes on with Stay every step";
  EXPECT_EQ(gateLog.stays, gateStays + 100);
  EXPECT_EQ(zoneLog.events.size(), 1u);
  EXPECT_EQ(gateLog.events.size(), 1u);

  // A zone made, switched on, grown over, or moved onto the sleeping crate: Enter the next step.
  struct Case {
    const char* name;
    std::function<SceneObject&()> build;  // not over the crate yet
    std::function<void(SceneObject&)> begin;
  };
  const Case cases[] = {
      {"created", [&]() -> SceneObject& { return Make("Probe"); },
       [](SceneObject& o) {
         o.transform().SetPosition({0, 1, 0});
         o.AddComponent<BoxCollider>(Vector3{3, 2, 3}).SetIsTrigger(true);
       }},
      {"enabled",
       [&]() -> SceneObject& {
         SceneObject& o = Box("Probe", {0, 1, 0}, {3, 2, 3}, true);
         o.GetComponent<BoxCollider>()->SetEnabled(false);
         return o;
       },
       [](SceneObject& o) { o.GetComponent<BoxCollider>()->SetEnabled(true); }},
      {"grown", [&]() -> SceneObject& { return Box("Probe", {2.5f, 1, 0}, {1, 2, 1}, true); },
       [](SceneObject& o) { o.GetComponent<BoxCollider>()->SetSize({5, 1, 1}); }},
      {"moved", [&]() -> SceneObject& { return Box("Probe", {20, 1, 0}, {3, 2, 3}, true); },
       [](SceneObject& o) { o.transform().SetPosition({0.5f, 1, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& probe = c.build();
    auto& log = Events(probe);
    Steps(5);
    EXPECT_TRUE(log.events.empty());
    c.begin(probe);
    Steps(1);
    EXPECT_EQ(log.events, (Trace{"Enter:Crate"}));
    Steps(20);
    EXPECT_EQ(log.stays, 20);
    // The crate isn't touched, so the Exit has to come from the zone's move alone.
    probe.transform().SetPosition({30, 1, 30});
    Steps(1);
    EXPECT_EQ(log.events, (Trace{"Enter:Crate", "Exit:Crate"}));
    Destroy(probe);
    Steps(1);
  }

  // The sleeping gate lifted off the ground, and the crate pushed out of the zone: each gives its Exit.
  gate.transform().SetPosition({10, 5, 0});
  Steps(1);
  EXPECT_EQ(gateLog.events, (Trace{"Enter:Ground", "Exit:Ground"}));
  // Neither lifting the gate nor the zones that came and went may have woken the crate.
  EXPECT_TRUE(rb.IsSleeping());
  // Wakes the crate and slides it along x. It leaves the zone, which ends at x = 2, once its
  // centre passes 2.5.
  rb.AddForce({20, 0, 0}, ForceMode::VelocityChange);
  Steps(30);
  EXPECT_EQ(zoneLog.events, (Trace{"Enter:Crate", "Exit:Crate"}));
}

}  // namespace
}  // namespace dl::test
