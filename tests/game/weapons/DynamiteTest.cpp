// Dynamite and the explosion: lighting by a "Torch" contact, the 3 s fuse that only counts while active,
// the throw, the kills by shape distance, the push, the sound switch and the explosion's removal.
#include <algorithm>

#include "WeaponsFixture.h"
#include "game/weapons/BarrelBoom.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Distructable.h"

namespace dl::test::weapons {
namespace {

// Builds dynamite, torches and an explosion template on top of the weapons fixture. The stick's
// Distructable holds the template that appears when the fuse ends, and tests find the result by
// its name, Boom.
class DynamiteTest : public WeaponsTest {
 protected:
  TemplateRef BoomTemplate() {
    return MakeTemplate("Boom", [](SceneObject& root) {
      BarrelBoom& boom = root.AddComponent<BarrelBoom>();
      boom.sound = &root.AddComponent<AudioSource>();
      // Play on awake is off, so a recorded "boom" comes from the explosion's own decision to play
      // it.
      boom.sound->playOnAwake = false;
      boom.clip = Clip("boom");
    });
  }
  DinamiteStart& Dynamite(Vector3 at) {
    SceneObject& o = Make("Dynamite");
    o.SetTag("Inter");
    o.SetLayer(Layers::Interactive);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>(Vector3{0.1f, 0.1f, 0.3f});
    // Without gravity the stick stays where it was put, which the check on the explosion's
    // position relies on.
    o.AddComponent<Rigidbody>().SetUseGravity(false);
    DinamiteStart& d = o.AddComponent<DinamiteStart>();
    d.sound = &o.AddComponent<AudioSource>();
    d.sound->playOnAwake = false;
    d.clip = Clip("fuse");
    Distructable& swap = o.AddComponent<Distructable>();
    swap.destObj = BoomTemplate();
    d.Distructable = &swap;
    return d;
  }
  SceneObject& Torch(Vector3 at) {
    SceneObject& t = Make("TorchFlame");
    t.SetTag("Torch");
    t.transform().SetPosition(at);
    // A trigger touches the stick without pushing it; the tag marks it as something that lights.
    t.AddComponent<BoxCollider>(Vector3{0.5f, 0.5f, 0.5f}).SetIsTrigger(true);
    return t;
  }
  SceneObject* Boom() { return scene().Find("Boom"); }
  /// Frames until the dynamite is lit; the game time it happened.
  float UntilLit(const DinamiteStart& d) {
    // Contact takes a few frames to be noticed. The limit of 20 turns a stick that never lights
    // into a failed check rather than an endless loop.
    for (int i = 0; i < 20 && !d.isTorch; ++i) Frames(1);
    EXPECT_TRUE(d.isTorch);
    return Time::time();
  }
};

TEST_F(DynamiteTest, LitOnTheGroundItExplodesThreeSecondsLaterWhereItLies) {
  const Vector3 at{3, 0.5f, 6};
  DinamiteStart& d = Dynamite(at);
  Torch(at);
  UntilLit(d);
  Seconds(2.9f);
  EXPECT_EQ(Boom(), nullptr);
  EXPECT_TRUE(d.gameObject().activeSelf());
  // The extra two frames allow for the fuse being counted in whole frames.
  Seconds(0.1f + 2 * kDt);
  SceneObject* boom = Boom();
  ASSERT_NE(boom, nullptr);
  EXPECT_LT(Vector3::Distance(boom->transform().position(), at), 1e-4f);
  EXPECT_FALSE(d.gameObject().activeSelf());
  EXPECT_TRUE(d.hasExploded);
  EXPECT_EQ(Plays("fuse"), 1) << "once per lighting";
  EXPECT_EQ(Plays("boom"), 1);
}

TEST_F(DynamiteTest, TheFuseStandsStillWhileItsSlotIsNotSelected) {
  DinamiteStart& d = Dynamite({4, 1, 4});
  Frames(1);
  // Hand slot 4 is chosen as item 6.
  hub->TakeWeapon(d.gameObject(), 4);
  hub->SelectItem(6);
  EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnAttack));
  SceneObject& torch = Torch(d.transform().position());  // a torch reaching the stick in hand
  UntilLit(d);
  // The torch goes once its work is done, so it plays no part in the rest of the countdown.
  scene().Destroy(&torch);
  Seconds(1.0f);
  hub->SelectItem(1);
  Seconds(5.0f);
  EXPECT_EQ(Boom(), nullptr);
  // One second burnt in hand leaves 2 of 3, and the five seconds in an unselected slot take
  // nothing off. The fuse then needs about two more seconds once selected again, without playing
  // its sound a second time.
  EXPECT_NEAR(d.countdown, 2.0f, 2 * kDt);
  hub->SelectItem(6);
  Seconds(1.9f);
  EXPECT_EQ(Boom(), nullptr);
  Seconds(0.1f + 2 * kDt);
  EXPECT_NE(Boom(), nullptr);
  EXPECT_EQ(Plays("fuse"), 1);
}

// Throwing detaches the stick, empties its slot, and gives it back the tag and layer of an object
// lying in the world. The four seconds that follow exceed the fuse length, so throwing by itself
// does not light it.
TEST_F(DynamiteTest, AttackThrowsTheStickUnlit) {
  DinamiteStart& d = Dynamite({4, 1, 4});
  Frames(1);
  hub->TakeWeapon(d.gameObject(), 4);
  hub->SelectItem(6);
  hub->BulletAttack();
  EXPECT_EQ(d.transform().parent(), nullptr);
  EXPECT_EQ(d.gameObject().tag(), "Inter");
  EXPECT_EQ(d.gameObject().layer(), Layers::Interactive);
  EXPECT_EQ(hub->objHand[4].get(), nullptr);
  EXPECT_FALSE(hub->IsButtonShown(Interactive::kBtnAttack));
  Seconds(4.0f);
  EXPECT_FALSE(d.isTorch);
  EXPECT_EQ(Boom(), nullptr);
}

// Reach is measured to the nearest part of the shape. A 3-unit box centred at 8 has its face at 8
// - 1.5 = 6.5 and dies, while one centred at 9 starts at 7.5 and is spared. The push needs both
// the mortal contract and a body with gravity, so the weightless body dies unmoved and the one
// without the contract is left alone.
TEST_F(DynamiteTest, TheBlastKillsWhatReachesWithinSevenByShapeAndPushesOnlyDeadlyGravityBodies) {
  struct Case {
    const char* name;
    Vector3 centre;
    Vector3 size;
    bool mortal;
    bool body;
    bool gravity;
    int deaths;
    bool pushed;
  };
  const Case cases[] = {
      {"FaceAtSixAndAHalf", {8, 0, 0}, {3, 3, 3}, true, false, false, 1, false},
      {"FaceAtSevenAndAHalf", {0, 0, 9}, {3, 3, 3}, true, false, false, 0, false},
      {"GravityBody", {0, 0, -3}, {1, 1, 1}, true, true, true, 1, true},
      {"WeightlessBody", {-3, 0, 0}, {1, 1, 1}, true, true, false, 1, false},
      {"NoContract", {3, 0, 0}, {1, 1, 1}, false, true, true, 0, false},
  };
  std::vector<SceneObject*> objects;
  const Vector3 centre{0, 20, 0};
  for (const Case& c : cases) {
    SceneObject& o = Make(c.name);
    o.transform().SetPosition(centre + c.centre);
    o.AddComponent<BoxCollider>(c.size);
    if (c.mortal) o.AddComponent<Mortal>();
    if (c.body) o.AddComponent<Rigidbody>().SetUseGravity(c.gravity);
    objects.push_back(&o);
  }
  // One mortal with two colliders in range dies twice.
  SceneObject& twice = Make("Twice");
  twice.transform().SetPosition(centre + Vector3{0, -3, 0});
  twice.AddComponent<BoxCollider>(Vector3{1, 1, 1});
  twice.AddComponent<SphereCollider>(0.5f);
  Mortal& twiceMortal = twice.AddComponent<Mortal>();
  Frames(1);
  scene().Instantiate(BoomTemplate(), centre, Quaternion::identity());
  Frames(3);
  for (size_t i = 0; i < objects.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    if (Mortal* m = objects[i]->GetComponent<Mortal>()) {
      EXPECT_EQ(m->deaths, c.deaths);
    }
    if (Rigidbody* rb = objects[i]->GetComponent<Rigidbody>()) {
      const Vector3 away = (objects[i]->transform().position() - centre).normalized();
      // Just the part of the velocity pointing away from the blast counts. The bodies lie level
      // with the centre, so the speed they gain from falling hardly enters into it.
      const float speed = Vector3::Dot(rb->velocity(), away);
      if (c.pushed) EXPECT_GT(speed, 1.0f);
      else EXPECT_LT(std::fabs(speed), 0.05f);
    }
  }
  // The kill is made per collider found and not per object, so a receiver has to cope with being
  // told twice.
  EXPECT_EQ(twiceMortal.deaths, 2);
}

// The explosion looks for an object tagged "Sound" and plays when its audio source is enabled.
// With no such object it plays too, so silence needs a source that is switched off.
TEST_F(DynamiteTest, TheExplosionFollowsTheSoundSwitchAndIsGoneSevenSecondsLater) {
  struct Case {
    const char* what;
    bool soundObject;
    bool enabled;
    int booms;
  };
  const Case cases[] = {{"sound on", true, true, 1}, {"sound off", true, false, 0}, {"no Sound object", false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the recorder, since plays from the previous case would otherwise add to this count.
    AudioRecorder::Current().Clear();
    SceneObject* shared = nullptr;
    if (c.soundObject) {
      shared = &Make("Sound");
      shared->SetTag("Sound");
      shared->AddComponent<AudioSource>().SetEnabled(c.enabled);
    }
    // The reference turns false once the object is destroyed, which lets the test watch the
    // removal: still there just before seven seconds, gone just after.
    Ref<SceneObject> boom(scene().Instantiate(BoomTemplate(), {0, -50, 0}, Quaternion::identity()));
    Frames(2);
    EXPECT_EQ(Plays("boom"), c.booms);
    if (shared) {
      EXPECT_EQ(boom->GetComponent<BarrelBoom>()->MusicSound.get(), shared);
    }
    Seconds(6.8f);
    EXPECT_TRUE(boom);
    Seconds(0.2f + 2 * kDt);
    EXPECT_FALSE(boom);
    // Removed with a frame to take effect, so the case without a sound object does not find this
    // one.
    if (shared) scene().Destroy(shared);
    Frames(1);
  }
}

// With the template cleared the fuse still runs its course: one error is logged, the stick is
// switched off and no explosion appears.
TEST_F(DynamiteTest, WithoutAnExplosionTemplateTheStickBurnsOutAndSaysSo) {
  const Vector3 at{3, 0.5f, 6};
  DinamiteStart& d = Dynamite(at);
  d.gameObject().GetComponent<Distructable>()->destObj.reset();
  Torch(at);
  UntilLit(d);
  Seconds(3.2f);
  EXPECT_EQ(log.Count(LogLevel::Error, "destObj is not set"), 1);
  EXPECT_FALSE(d.gameObject().activeSelf());
  EXPECT_EQ(Boom(), nullptr);
}

// The reference shows the bullet still alive at 1.9 s and gone shortly after 2 s, with no hit
// needed to remove it.
TEST_F(DynamiteTest, ABulletRemovesItselfTwoSecondsAfterItsFirstFrame) {
  Ref<SceneObject> bullet(&Make("Projectile"));
  bullet->AddComponent<Bullet>();
  Seconds(1.9f);
  EXPECT_TRUE(bullet);
  Seconds(0.1f + 2 * kDt);
  EXPECT_FALSE(bullet);
}

}  // namespace
}  // namespace dl::test::weapons
