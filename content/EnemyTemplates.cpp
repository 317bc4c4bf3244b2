// The enemy templates: one figure builder and one table of kinds (values, colours, clips).
#include "content/EnemyTemplates.h"

#include <cmath>
#include <functional>
#include <string>

#include "content/Clips.h"
#include "content/Kit.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/enemies/Bandit.h"
#include "game/enemies/BanditFort.h"
#include "game/activities/SaleBandit.h"
#include "game/enemies/Bot.h"
#include "game/enemies/BulletBandit.h"
#include "game/enemies/EnemyBlock.h"

namespace dl::content {

// ---------------------------------------------------------------- the limb driver

void LimbDriver::OnStart() {
  // BuildEnemy sets anim before the first frame, so the lookup serves drivers added without one.
  // With no animator at all, OnLateUpdate leaves the pose alone.
  if (!anim) anim = GetComponent<Animator>();
  last_ = transform().position();
  // Head and arms hang under the torso, so torso and two legs reach the renderers of the whole
  // figure. Seen depends on this list: while it is empty the figure counts as unseen and holds its
  // pose.
  for (Transform* part : {torso.get(), legL.get(), legR.get()})
    if (part)
      for (MeshRenderer* r : part->gameObject().GetComponentsInChildren<MeshRenderer>(true)) figure_.emplace_back(r);
  // OnLateUpdate takes the driver out of the late phase when the animator is off, so it cannot
  // notice the animator's return by itself. This listener is what brings it back.
  if (Animator* a = anim.get()) a->onEnabled.AddListener([this] { Wake(); }, this);
}

void LimbDriver::Wake() {
  // The root may have been moved while the driver was idle. Measuring from the old position would
  // turn that whole distance into one frame's stride.
  last_ = transform().position();
  SetPhaseIdle(Scene::kLateUpdateHook, false);
}

bool LimbDriver::Seen() const {
  for (const Ref<MeshRenderer>& r : figure_)
    if (r && r->isVisible()) return true;
  return false;
}

void LimbDriver::OnLateUpdate() {
  const Vector3 p = transform().position();
  Vector3 moved = p - last_;
  // Stored ahead of the early returns below, so distance covered off screen is dropped frame by
  // frame and does not arrive as one huge step when the figure comes into view.
  last_ = p;
  const float dt = Time::deltaTime();
  // The animator off (waiting, far away, dead): the figure holds its pose, and the late phase leaves the
  // driver out until the animator comes on again (Wake). Off screen it holds its pose too.
  if (anim && !anim->isActiveAndEnabled()) {
    SetPhaseIdle(Scene::kLateUpdateHook, true);
    return;
  }
  // The dt test also protects the division below: with time stopped, dt is zero and there is no
  // speed to work out.
  if (!anim || dt <= 0.0f || !Seen()) return;
  // Height is left out, so dropping or being lifted does not make the legs walk.
  moved.y = 0.0f;
  // A jump of 50 units in a frame of 0.02 s would read as 2500 per second; the cap makes it 12,
  // which moves the phase on by about 62 degrees at the default stride.
  const float speed = Mathf::Min(moved.magnitude() / dt, kMaxSpeed);
  // One strideLength of ground is one full 360 degree cycle, so the steps keep pace with the
  // ground covered. At 2.4 per second and a stride of 1.4 the phase gains about 617 degrees a
  // second, or 1.7 cycles.
  phase += 360.0f * speed / strideLength * dt;
  // The swing widens by 14 degrees for each unit of speed and is full at 2.5 per second: 2.4 gives
  // up to 33.6 degrees, 4.0 gives 35. At rest the factor is zero, so the legs stand straight
  // whatever the phase.
  const float swing = std::sin(phase * Mathf::Deg2Rad) * Mathf::Min(speed * 14.0f, 35.0f);
  if (legL) legL->SetLocalEulerAngles({swing, 0, 0});
  if (legR) legR->SetLocalEulerAngles({-swing, 0, 0});
  // Two bobs a stride while walking; a slow breath while standing.
  const float t = Time::time();
  // Doubling the phase gives two bobs per cycle: the lift is 0 at phase 0 and 180 and 0.035 at 90
  // and 270. The breath uses time instead, since the phase stands still with the figure.
  const float bob = speed > 0.1f ? 0.035f * (0.5f - 0.5f * std::cos(2.0f * phase * Mathf::Deg2Rad))
                                 : 0.012f * std::sin(t * 3.0f);
  if (torso) {
    // The height is set from torsoRestY rather than added to the current one, so bobs cannot pile
    // up and lift the torso off the hips.
    const Vector3 lp = torso->localPosition();
    torso->SetLocalPosition({lp.x, torsoRestY + bob, lp.z});
  }
  const bool striking = anim->GetBool("isAttack");
  for (int side = 0; side < 2; ++side) {
    Transform* arm = side == 0 ? armL.get() : armR.get();
    // For gunmen BuildEnemy leaves armR unset, so this skips the gun arm; writing angles here
    // would undo the gunman's aim.
    if (!arm) continue;
    const Vector3 rest = side == 0 ? armRestL : armRestR;
    // Walking moves an arm by at most 0.3 * 35 = 10.5 degrees around its rest angle, so a zombie's
    // arms stay held out in front.
    float x = rest.x + swing * (side == 0 ? 0.3f : -0.3f);
    if (striking) {
      // Chops, the arms in turn, about two a second.
      const float chop = 0.5f - 0.5f * std::cos((t * 2.0f + 0.5f * static_cast<float>(side)) * 2.0f * Mathf::PI);
      // Starts from the rest angle, not from x, so the walking swing drops out during a strike.
      // chop runs from 0 to 1, taking a left arm resting at -88 to -148 and back; the right arm is
      // half a cycle behind.
      x = rest.x - 60.0f * chop;
    }
    arm->SetLocalEulerAngles({x, rest.y, rest.z});
  }
}

namespace {

// Height of the feet above the root's pivot. Positions given directly under the root add it; those
// under Torso, Hips or a limb must not, as their parent already includes it.
constexpr float F = kPivotDepth;

// ---------------------------------------------------------------- looks

struct Look {
  // The rest angles are used twice: Arm and GunArm pose the limb with them when it is built, and
  // LimbDriver swings the ordinary arms around the same values. Both take them from here, so the
  // pose does not jump when the driver starts.
  Color skin, shirt, trousers, boots;
  Color eyes = Color::FromBytes(30, 24, 20);
  Vector3 armRestL{0, 0, 0}, armRestR{0, 0, 0};
  Vector3 headEuler{};
  /// The right arm is the gun arm (the gunman aims it), pointing along its own +z.
  bool gunArm = false;
};

// The values index the table in Info, so the order here and the order of its rows must change
// together.
enum class Kind { Zombie, Vampire, Banker, Gunman, FortGunman };

// The rows in Info fill these fields by position, so a field added or moved here has to be added
// or moved in each row as well.
struct KindInfo {
  const char* name;
  int heal;
  float detectionRange;
  float speed;
  int damage;
  float stopDistance;  // how close the agent walks to the head
  const char* deathClip;
  Color blood;
  Look look;
};

// clang-format off
const KindInfo& Info(Kind k) {
  // Built on the first call and shared from then on. Fields left off the end of a row keep their
  // defaults, which is how the first three kinds get gunArm = false. The fort gunman's zero speed
  // and stop distance go unused, because that kind is built without an agent.
  static const KindInfo table[] = {
      {kZombieName, 100, 14, 2.4f, 10, 0.9f, "ZombieDeath", Color::FromBytes(90, 110, 40),
       {Color::FromBytes(122, 146, 104), Color::FromBytes(112, 96, 74), Color::FromBytes(66, 70, 84),
        Color::FromBytes(44, 36, 30), Color::FromBytes(220, 210, 120), {-88, 4, 0}, {-80, -4, 0}, {10, 0, -12}}},
      {kVampireName, 150, 18, 4.0f, 15, 0.9f, "VampireDeath", Color::FromBytes(150, 10, 20),
       {Color::FromBytes(238, 236, 230), Color::FromBytes(24, 22, 26), Color::FromBytes(20, 18, 22),
        Color::FromBytes(12, 12, 14), Color::FromBytes(255, 20, 20), {-40, 0, -8}, {-40, 0, 8}, {-4, 0, 0}}},
      {kBankerName, 100, 8, 1.8f, 10, 0.9f, "BankerDeath", Color::FromBytes(90, 110, 40),
       {Color::FromBytes(122, 146, 104), Color::FromBytes(20, 20, 24), Color::FromBytes(20, 20, 24),
        Color::FromBytes(14, 14, 14), Color::FromBytes(220, 210, 120), {-85, 3, 0}, {-85, -3, 0}, {6, 0, 8}}},
      {kGunmanName, 100, 30, 3.0f, 10, 7.0f, "GunmanDeath", Color::FromBytes(150, 20, 20),
       {Color::FromBytes(196, 150, 112), Color::FromBytes(170, 150, 120), Color::FromBytes(86, 90, 110),
        Color::FromBytes(70, 44, 26), Color::FromBytes(30, 24, 20), {8, 0, -6}, {-5, 0, 0}, {}, true}},
      {kFortGunmanName, 80, 45, 0.0f, 10, 0.0f, "GunmanDeath", Color::FromBytes(150, 20, 20),
       {Color::FromBytes(186, 140, 104), Color::FromBytes(50, 70, 130), Color::FromBytes(60, 56, 52),
        Color::FromBytes(30, 26, 24), Color::FromBytes(30, 24, 20), {8, 0, -6}, {-5, 0, 0}, {}, true}},
  };
  // The index is not checked: a Kind without a row would read past the end of the table.
  return table[static_cast<int>(k)];
}
// clang-format on

std::shared_ptr<AnimatorController> EnemyController() {
  // One controller serves all the enemies built here. It holds one state and two flags; the
  // movement comes from LimbDriver, which reads "isAttack" by this exact name.
  static const auto controller = [] {
    auto c = std::make_shared<AnimatorController>("Enemy");
    c->AddState("Move", 1.0f);
    c->AddParameter("isVisible", AnimatorControllerParameterType::Bool);
    c->AddParameter("isAttack", AnimatorControllerParameterType::Bool);
    return c;
  }();
  return controller;
}

// ---------------------------------------------------------------- the figure

struct EnemyFigure {
  // Handles to objects that belong to the scene, used to pass the figure from BuildFigure to the
  // dressing and wiring steps. muzzle stays null unless the look has a gun arm.
  SceneObject* body = nullptr;
  SceneObject* torso = nullptr;
  SceneObject* head = nullptr;
  SceneObject* armL = nullptr;
  SceneObject* armR = nullptr;  // the gun arm for the gunmen
  SceneObject* legL = nullptr;
  SceneObject* legR = nullptr;
  SceneObject* muzzle = nullptr;
};

// The hip is 0.92 above the feet, which is 1.27 above the root. The boot's underside is 0.86 +
// 0.06 = 0.92 below the hip, so the soles rest exactly at foot height.
constexpr float kHipHeight = F + 0.92f;

// Parts are kept few (every one is a renderer the frame looks at); a torn leg or sleeve shows bare skin.
SceneObject& Leg(SceneObject& body, const char* name, float x, const Look& look, float trouserLength) {
  // The pivot is at the hip and the parts hang below it, so turning this one object about x swings
  // the whole leg.
  SceneObject& leg = Child(body, name, {x, kHipHeight, 0});
  AddPart(leg, {"Trouser", Shape::Box, {0, -trouserLength * 0.5f, 0}, {0.16f, trouserLength, 0.18f}, look.trousers});
  // The shin fills the gap between the trouser's end and 0.9 below the hip. With a trouser of 0.62
  // it is 0.28 long and centred at -0.76, so it spans -0.62 to -0.90. At the full 0.9 its length
  // would be zero, so the part is left out.
  if (trouserLength < 0.85f)
    AddPart(leg, {"Shin", Shape::Box, {0, -0.45f - trouserLength * 0.5f, 0}, {0.12f, 0.9f - trouserLength, 0.13f}, look.skin});
  AddPart(leg, {"Boot", Shape::Box, {0, -0.86f, 0.04f}, {0.16f, 0.12f, 0.27f}, look.boots});
  return leg;
}

SceneObject& Arm(SceneObject& torso, const char* name, float x, const Look& look, Vector3 rest, float sleeve) {
  SceneObject& arm = Child(torso, name, {x, 0.56f, 0});
  arm.transform().SetLocalEulerAngles(rest);
  AddPart(arm, {"Sleeve", Shape::Box, {0, -sleeve * 0.5f, 0}, {0.13f, sleeve, 0.14f}, look.shirt});
  // The bare forearm runs from 0.01 inside the sleeve down to the fist: with a sleeve of 0.18 it
  // is 0.44 long, from -0.17 to -0.61. A sleeve of 0.6 already gets there, so the part is skipped.
  if (sleeve < 0.55f)
    AddPart(arm, {"Forearm", Shape::Box, {0, -0.3f - sleeve * 0.5f, 0}, {0.1f, 0.62f - sleeve, 0.11f}, look.skin});
  AddPart(arm, {"Fist", Shape::Sphere, {0, -0.66f, 0}, {0.11f, 0.11f, 0.11f}, look.skin});
  return arm;
}

// The right arm held out along +z with the revolver at its end; the gunman turns it at the player.
SceneObject& GunArm(SceneObject& torso, const Look& look, EnemyFigure& f) {
  // Unlike Arm, whose parts hang along -y, this one is built along +z, so aiming means turning its
  // +z at the target. It also fills in f.muzzle.
  SceneObject& arm = Child(torso, "Hand", {0.3f, 0.56f, 0});
  arm.transform().SetLocalEulerAngles(look.armRestR);
  AddParts(arm, {{"Sleeve", Shape::Box, {0, 0, 0.29f}, {0.12f, 0.13f, 0.58f}, look.shirt},
                 {"Fist", Shape::Sphere, {0, 0, 0.63f}, {0.11f, 0.11f, 0.11f}, look.skin},
                 {"Grip", Shape::Box, {0, -0.04f, 0.64f}, {0.04f, 0.11f, 0.05f}, Color::FromBytes(90, 60, 36)},
                 {"Drum", Shape::Cylinder, {0, 0.03f, 0.7f}, {0.07f, 0.07f, 0.07f}, palette::Gunmetal, {90, 0, 0}},
                 {"Barrel", Shape::Box, {0, 0.04f, 0.8f}, {0.04f, 0.045f, 0.22f}, palette::Gunmetal}});
  // The barrel ends at 0.8 + 0.11 = 0.91, so the muzzle point sits 0.02 in front of it.
  f.muzzle = &Child(arm, "Muzzle", {0, 0.04f, 0.93f});
  return arm;
}

EnemyFigure BuildFigure(SceneObject& root, const Look& look, bool torn) {
  EnemyFigure f;
  SceneObject& body = Child(root, "Body");
  f.body = &body;
  f.legL = &Leg(body, "LegL", -0.11f, look, torn ? 0.62f : 0.9f);
  f.legR = &Leg(body, "LegR", 0.11f, look, 0.9f);
  // Torso and legs are siblings with their pivots at the same height. The bob therefore carries
  // chest, head and arms along while the legs keep their place.
  SceneObject& torso = Child(body, "Torso", {0, kHipHeight, 0});
  f.torso = &torso;
  AddParts(torso, {{"Chest", Shape::Box, {0, 0.32f, 0}, {0.46f, 0.64f, 0.26f}, look.shirt},
                   {"Neck", Shape::Box, {0, 0.68f, 0}, {0.11f, 0.1f, 0.11f}, look.skin}});
  SceneObject& head = Child(torso, "Head", {0, 0.84f, 0});
  head.transform().SetLocalEulerAngles(look.headEuler);
  f.head = &head;
  AddParts(head, {{"Skull", Shape::Sphere, {0, 0, 0}, {0.25f, 0.29f, 0.26f}, look.skin},
                  {"EyeL", Shape::Sphere, {-0.055f, 0.03f, 0.115f}, {0.055f, 0.045f, 0.03f}, look.eyes},
                  {"EyeR", Shape::Sphere, {0.055f, 0.03f, 0.115f}, {0.055f, 0.045f, 0.03f}, look.eyes},
                  {"Mouth", Shape::Box, {0, -0.07f, 0.12f}, {0.09f, 0.025f, 0.02f}, Color::FromBytes(60, 20, 20)}});
  // The chest is 0.26 deep, so its faces lie at 0.13 from the middle. A patch 0.01 thick centred
  // at 0.131 stands 0.006 proud of the shirt and stays visible; the shirt fronts in the dressing
  // functions use the same offset.
  if (torn) {
    // Torn clothes: holes in the shirt and one bare forearm.
    AddParts(torso, {{"Tear1", Shape::Box, {-0.12f, 0.42f, 0.131f}, {0.1f, 0.14f, 0.01f}, look.skin},
                     {"Tear2", Shape::Box, {0.1f, 0.18f, 0.131f}, {0.14f, 0.08f, 0.01f}, Color::FromBytes(60, 50, 40)},
                     {"Tear3", Shape::Box, {0.05f, 0.5f, -0.131f}, {0.16f, 0.1f, 0.01f}, look.skin}});
  }
  f.armL = &Arm(torso, "ArmL", -0.3f, look, look.armRestL, torn ? 0.18f : 0.6f);
  f.armR = look.gunArm ? &GunArm(torso, look, f) : &Arm(torso, "ArmR", 0.3f, look, look.armRestR, 0.6f);
  return f;
}

// ---------------------------------------------------------------- kind dressing

void DressVampire(EnemyFigure& f) {
  const Color cape = Color::FromBytes(14, 12, 16);
  const Color lining = Color::FromBytes(120, 10, 20);
  // The lining has the cape's tilt and sits just in front of it, a little smaller, so the red
  // shows from the front and the cape covers it from behind.
  AddParts(*f.torso, {{"Cape", Shape::Box, {0, 0.0f, -0.18f}, {0.62f, 1.3f, 0.04f}, cape, {6, 0, 0}},
                      {"CapeLining", Shape::Box, {0, 0.0f, -0.155f}, {0.56f, 1.24f, 0.01f}, lining, {6, 0, 0}},
                      {"CollarL", Shape::Box, {-0.17f, 0.76f, -0.07f}, {0.14f, 0.26f, 0.03f}, cape, {0, 20, -20}},
                      {"CollarR", Shape::Box, {0.17f, 0.76f, -0.07f}, {0.14f, 0.26f, 0.03f}, cape, {0, -20, 20}},
                      {"ShirtFront", Shape::Box, {0, 0.42f, 0.131f}, {0.12f, 0.4f, 0.01f}, Color::FromBytes(230, 230, 230)}});
  AddParts(*f.head, {{"Hair", Shape::Sphere, {0, 0.07f, -0.02f}, {0.27f, 0.2f, 0.27f}, Color::FromBytes(10, 10, 12)},
                     {"Fangs", Shape::Box, {0, -0.09f, 0.125f}, {0.05f, 0.03f, 0.01f}, Color::white()}});
}

// Needs the bot to exist already, so the banker is dressed after MeleeBot, whereas the vampire and
// gunmen are dressed before their component is added.
void DressBanker(EnemyFigure& f, Bot& bot) {
  AddParts(*f.torso, {{"ShirtFront", Shape::Box, {0, 0.45f, 0.131f}, {0.1f, 0.34f, 0.01f}, Color::FromBytes(225, 225, 215)},
                      {"Tie", Shape::Box, {0, 0.47f, 0.137f}, {0.04f, 0.26f, 0.01f}, Color::FromBytes(120, 20, 24)}});
  AddParts(*f.head, {{"Brim", Shape::Cylinder, {0, 0.12f, 0}, {0.36f, 0.025f, 0.36f}, Color::FromBytes(16, 16, 18)},
                     {"Bowler", Shape::Sphere, {0, 0.16f, 0}, {0.25f, 0.18f, 0.25f}, Color::FromBytes(16, 16, 18)}});
  // The code note pinned to the chest: it drops when the banker dies.
  SceneObject& note = Child(*f.torso, "Note", {0, 0.3f, 0.15f});
  note.transform().SetLocalEulerAngles({-8, 0, 0});
  AddPart(note, {"Card", Shape::Box, {0, 0, 0}, {0.24f, 0.17f, 0.012f}, Color::FromBytes(240, 232, 200)});
  BoxCollider& col = note.AddComponent<BoxCollider>(Vector3{0.24f, 0.17f, 0.02f});
  // While pinned, the card has no active collider and a kinematic body, so it rides on the torso
  // without falling or bumping into anything. The bot is given both handles for the drop.
  col.SetEnabled(false);
  Rigidbody& rb = note.AddComponent<Rigidbody>();
  rb.SetMass(0.1f);
  rb.SetIsKinematic(true);
  bot.rbCode = &rb;
  bot.colCode = &col;
  // The code on a world-space panel just in front of the card, read from in front of the banker: the
  // panel is laid out in hundredths of a unit.
  SceneObject& panel = Child(note, "CodePanel", {0, 0, 0.008f});
  // At this scale the 22 by 15 panel measures 0.22 by 0.15, which leaves a margin of 0.01 on each
  // side of the card. It lies 0.008 from the card's middle, 0.002 in front of its face, so the two
  // do not flicker.
  panel.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  RectTransform& frame = RectTransform::GetOrAdd(panel);
  frame.sizeDelta = {22, 15};
  frame.pivot = {0.5f, 0.5f};
  panel.AddComponent<Canvas>().SetRenderMode(RenderMode::WorldSpace);
  SceneObject& code = Child(panel, "CodeText");
  RectTransform& codeFrame = RectTransform::GetOrAdd(code);
  // Anchors at opposite corners with a zero sizeDelta stretch the text over the whole panel, so
  // resizing the panel resizes the text area too.
  codeFrame.anchorMin = {0, 0};
  codeFrame.anchorMax = {1, 1};
  codeFrame.sizeDelta = {0, 0};
  Text& text = code.AddComponent<Text>();
  text.text = "----";
  text.fontSize = 8;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = Color::FromBytes(30, 30, 50);
  text.raycastTarget = false;
  bot.textCode = &text;
  // The listener keeps a Ref and tests it before the call, so it does not reach through a bare
  // pointer to a bot that is gone.
  Ref<Bot> self(&bot);
  bot.ueBankir.AddListener(
      [self] {
        if (self) self->DropCode();
      },
      &bot);
}

void DressGunman(EnemyFigure& f, const Look& look, Color hat, Color bandana) {
  // The vest takes the boots' colour and is 0.02 wider and deeper than the chest, so it covers it
  // by 0.01 on each side. It is shorter, which leaves the shirt showing above and below.
  AddParts(*f.torso, {{"Vest", Shape::Box, {0, 0.36f, 0}, {0.48f, 0.5f, 0.28f}, look.boots},
                      {"Holster", Shape::Box, {-0.26f, -0.02f, 0.02f}, {0.06f, 0.18f, 0.1f}, Color::FromBytes(90, 60, 36)}});
  AddParts(*f.head, {{"Brim", Shape::Cylinder, {0, 0.11f, 0}, {0.62f, 0.03f, 0.62f}, hat},
                     {"Crown", Shape::Cylinder, {0, 0.2f, 0}, {0.26f, 0.18f, 0.26f}, hat},
                     {"Bandana", Shape::Box, {0, -0.07f, 0.1f}, {0.27f, 0.12f, 0.08f}, bandana},
                     {"BandanaTip", Shape::Box, {0, -0.14f, 0.11f}, {0.12f, 0.08f, 0.05f}, bandana, {0, 0, 45}}});
}

// ---------------------------------------------------------------- the enemy

void AddDeathSound(SceneObject& hips, EnemyCore& e, const char* clip) {
  // Placed on the hips, the body that falls, so the sound comes from where the corpse is; a
  // spatialBlend of 1 makes it fully positional.
  AudioSource& death = AddSfxSource(hips);
  death.clip = Clip(clip);
  death.spatialBlend = 1.0f;
  e.sound = &death;
}

void AddHitEffect(SceneObject& hips, EnemyCore& e, Color blood) {
  // A single short burst: 160 a second for 0.15 s is about 24 drops. It neither loops nor starts
  // by itself, so it has to be played through e.vfx.
  ParticleSystem& hit = Child(hips, "HitEffect", {0, 0.45f, 0.15f}).AddComponent<ParticleSystem>();
  hit.playOnAwake = false;
  hit.looping = false;
  hit.duration = 0.15f;
  hit.emissionRate = 160.0f;
  hit.startLifetime = 0.5f;
  hit.startSpeed = 2.5f;
  hit.startSize = 0.07f;
  hit.startColor = blood;
  hit.gravityModifier = 1.0f;
  hit.shapeAngle = 50.0f;
  e.vfx = &hit;
}

/// Everything an enemy has but its looks: colliders, zone, ragdoll, agent, animator, limb driver.
void BuildEnemy(SceneObject& root, EnemyCore& e, Kind kind, const EnemyOptions& o, EnemyFigure& f, bool walks) {
  // The figure must be complete and the enemy component already on the root, because this fills in
  // e and reads the parts of f. The agent, its destination setter and the animator are all left
  // off here and have to be switched on before the enemy walks or moves its limbs.
  const KindInfo& info = Info(kind);
  root.SetTag("Enemy");
  root.SetLayer(Layers::TransparentFX);
  // Any negative number means the kind's own value. Zero is taken as given, so a heal of 0 really
  // sets 0.
  e.heal = o.heal >= 0 ? o.heal : info.heal;
  e.detectionRange = o.detectionRange >= 0 ? o.detectionRange : info.detectionRange;
  e.isPursuit = o.pursuing;
  // Below the head, so a shot at the head meets the head collider first.
  root.AddComponent<CapsuleCollider>(0.33f, 1.56f, 1, Vector3{0, F + 0.78f, 0});

  // The sphere spans 1.59 to 1.93 above the feet, just clear of the body capsule, which ends at
  // 1.56. MeleeBot finds this object by its name, so renaming it means changing both places.
  SceneObject& head = Child(root, "HeadCollider", {0, F + 1.76f, 0});
  head.SetTag("EnemyHead");
  head.SetLayer(Layers::TransparentFX);
  head.AddComponent<SphereCollider>(0.17f);

  // The box reaches from 0.25 to 1.25 ahead of the root and from 0.45 to 1.95 above the feet.
  // Melee kinds stop at 0.9, inside that reach; a larger stopDistance needs a deeper zone.
  SceneObject& zone = Child(root, "AttackZone", {0, F + 1.2f, 0.75f});
  zone.SetTag("EnemyBlock");
  zone.SetLayer(Layers::Zones);
  zone.AddComponent<BoxCollider>(Vector3{0.9f, 1.5f, 1.0f}).SetIsTrigger(true);
  zone.AddComponent<EnemyBlock>().damage = info.damage;
  e.attackTrigger = &zone;

  // One body for the whole corpse. Freed, it stands only on a heel behind its centre of mass, so it falls
  // forward at once; lying, chest and legs are flush and hold it flat.
  SceneObject& hips = Child(root, "Hips", {0, F + 1.0f, 0});
  hips.SetLayer(Layers::Ragdoll);
  // Chest and head in one box: every collider of a living enemy is moved on each physics step.
  hips.AddComponent<BoxCollider>(Vector3{0.44f, 1.0f, 0.28f}, Vector3{0, 0.42f, 0});
  SceneObject& legs = Child(hips, "LegsBone", {0, -0.46f, 0});
  legs.SetLayer(Layers::Ragdoll);
  legs.AddComponent<CapsuleCollider>(0.13f, 0.8f);
  // The hips are 1.0 above the feet, so the heel's lowest point, 0.92 + 0.08 below them, is
  // exactly at foot level. The legs' capsule ends 0.14 higher, which leaves the heel as the sole
  // support of the upright body.
  SceneObject& heel = Child(hips, "Heel", {0, -0.92f, -0.2f});
  heel.SetLayer(Layers::Ragdoll);
  heel.AddComponent<SphereCollider>(0.08f);
  Rigidbody& rb = hips.AddComponent<Rigidbody>();
  rb.SetMass(40.0f);
  rb.SetIsKinematic(true);
  e.colHips = &hips;
  e.body = &rb;
  e.ragdolls = {&rb};
  // The visible figure hangs under this one transform, separate from the colliders, so it can be
  // handed over to the falling hips in a single step.
  e.objBody = &f.body->transform();
  AddDeathSound(hips, e, info.deathClip);
  AddHitEffect(hips, e, info.blood);

  Animator& animator = root.AddComponent<Animator>();
  animator.runtimeAnimatorController = EnemyController();
  animator.SetEnabled(false);
  e.anim = &animator;

  if (walks) {
    PathAgent& agent = root.AddComponent<PathAgent>();
    agent.maxSpeed = info.speed;
    agent.radius = 0.35f;
    agent.height = 1.8f;
    agent.endReachedDistance = info.stopDistance;
    // The agent keeps the root 0.35 below the ground it walks on, which puts the feet on the
    // surface. This must agree with the heights above, which all count from F.
    agent.baseOffset = -F;
    agent.rotationSpeed = 300.0f;
    agent.SetEnabled(false);
    root.AddComponent<DestinationSetter>().SetEnabled(false);
  }

  LimbDriver& limbs = root.AddComponent<LimbDriver>();
  limbs.anim = &animator;
  limbs.torso = &f.torso->transform();
  // Read from the torso as built (1.27), before any bob has moved it.
  limbs.torsoRestY = f.torso->transform().localPosition().y;
  limbs.legL = &f.legL->transform();
  limbs.legR = &f.legR->transform();
  limbs.armL = &f.armL->transform();
  limbs.armRestL = info.look.armRestL;
  // The gunman's right arm is deliberately not handed over, since Gunman gives it to the enemy
  // component as its hand.
  if (!info.look.gunArm) {
    limbs.armR = &f.armR->transform();
    limbs.armRestR = info.look.armRestR;
  }
}

template <class T>
T& MeleeBot(SceneObject& root, Kind kind, const EnemyOptions& o, EnemyFigure& f) {
  // The component goes on first because BuildEnemy writes into it, and the head lookup comes last
  // because BuildEnemy creates that child.
  T& bot = root.AddComponent<T>();
  BuildEnemy(root, bot, kind, o, f, true);
  bot.objHeadShot = &root.transform().Find("HeadCollider")->gameObject();
  return bot;
}

void BuildZombie(SceneObject& root, const EnemyOptions& o) {
  EnemyFigure f = BuildFigure(root, Info(Kind::Zombie).look, true);
  MeleeBot<Bot>(root, Kind::Zombie, o, f);
}

void BuildVampire(SceneObject& root, const EnemyOptions& o) {
  EnemyFigure f = BuildFigure(root, Info(Kind::Vampire).look, false);
  DressVampire(f);
  MeleeBot<Bot>(root, Kind::Vampire, o, f);
}

template <class T>
T& Gunman(SceneObject& root, Kind kind, const EnemyOptions& o, Color hat, Color bandana) {
  const KindInfo& info = Info(kind);
  EnemyFigure f = BuildFigure(root, info.look, false);
  DressGunman(f, info.look, hat, bandana);
  T& g = root.AddComponent<T>();
  BuildEnemy(root, g, kind, o, f, kind == Kind::Gunman);
  g.hand = &f.armR->transform();
  // Needs a look with gunArm set, as both gunman rows have; otherwise BuildFigure leaves the
  // muzzle null and there is nothing to point to.
  g.pointBullet = &f.muzzle->transform();
  g.bullet = BanditBulletTemplate();
  g.clipShoot = Clip("GunmanShot");
  // The bounty rides on the hips, whose collider is what the sheriff's zone meets of the corpse.
  if (SceneObject* hips = g.colHips.get()) hips->AddComponent<SaleBandit>().numSale = kind == Kind::FortGunman ? 200 : 150;
  return g;
}

}  // namespace

TemplateRef ZombieTemplate(const EnemyOptions& options) {
  // The options are captured by value: the builder can run after this call has returned, when a
  // reference to a default argument would no longer be valid.
  return MakeTemplate(kZombieName, [options](SceneObject& root) { BuildZombie(root, options); });
}

TemplateRef VampireTemplate(const EnemyOptions& options) {
  return MakeTemplate(kVampireName, [options](SceneObject& root) { BuildVampire(root, options); });
}

TemplateRef BankerTemplate(const EnemyOptions& options) {
  return MakeTemplate(kBankerName, [options](SceneObject& root) {
    EnemyFigure f = BuildFigure(root, Info(Kind::Banker).look, false);
    Bot& bot = MeleeBot<Bot>(root, Kind::Banker, options, f);
    DressBanker(f, bot);
  });
}

TemplateRef GunmanTemplate(const EnemyOptions& options) {
  return MakeTemplate(kGunmanName, [options](SceneObject& root) {
    Gunman<Bandit>(root, Kind::Gunman, options, Color::FromBytes(96, 66, 40), Color::FromBytes(170, 30, 30));
  });
}

TemplateRef FortGunmanTemplate(const EnemyOptions& options) {
  return MakeTemplate(kFortGunmanName, [options](SceneObject& root) {
    Gunman<BanditFort>(root, Kind::FortGunman, options, Color::FromBytes(130, 130, 126), Color::FromBytes(220, 180, 40));
  });
}

TemplateRef BanditBulletTemplate() {
  // The bullet takes no options, so one template is made on first use and shared by all gunmen,
  // while the enemy functions make a new template on each call.
  static const TemplateRef bullet = MakeTemplate("BanditBullet", [](SceneObject& root) {
    root.SetTag("Bullet");
    root.SetLayer(Layers::IgnoreRaycast);
    root.AddComponent<SphereCollider>(0.09f).SetIsTrigger(true);
    // Kinematic with a trigger collider: it reports what it meets but is not pushed, pulled down
    // or stopped by physics.
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    root.AddComponent<BulletBandit>();
    // A capsule stands along y; the quarter turn about x lays it along z, the direction in which
    // the gun arm and its muzzle point.
    AddPart(root, {"Slug", Shape::Capsule, {0, 0, 0}, {0.07f, 0.28f, 0.07f}, Color::FromBytes(255, 210, 90), {90, 0, 0}});
  });
  return bullet;
}

TemplateRef NightMixedTemplate(const EnemyOptions& options) {
  return MakeTemplate("NightEnemy", [options](SceneObject& root) {
    // The draw sits inside the builder, so it happens when an enemy is made and not when the
    // template is requested. Each branch also renames the root, so the enemy carries its real
    // kind's name instead of "NightEnemy".
    if (Random::Range(0, 2) == 0) {
      root.SetName(kZombieName);
      BuildZombie(root, options);
    } else {
      root.SetName(kVampireName);
      BuildVampire(root, options);
    }
  });
}

}  // namespace dl::content
