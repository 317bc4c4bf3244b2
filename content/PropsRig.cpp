/*
 * Builds the props that stand along the line (siren, hut with a working door, water tank with a
 * valve), plus a danger-music sphere carried by the player and a catch zone below the world.
 * BuildPropsRig drives the builders and needs a finished player rig and line rig, because the
 * props hang under the line's root while their controls go on the player's HUD. The door button
 * and the valve pad start hidden; a proximity zone beside each prop reacts to the player's head
 * and reveals or hides them through callbacks. A door's movement takes a longer path: its animator
 * changes state, the state fires an event, and the event tweens the hinge.
 */
#include "content/PropsRig.h"

#include <memory>
#include <string>

#include "content/Clips.h"
#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/PlayerRig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/line/Door.h"
#include "game/line/RotateObject.h"
#include "game/line/Siren.h"
#include "game/line/SoundTrigger.h"
#include "game/line/TriggerObject.h"

namespace dl::content {

// The tag test admits the head trigger alone, so the player's body or loose objects crossing the
// zone don't run the callback. An unset callback is skipped, which lets a zone react to entering
// or leaving only.
void ProximityHook::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("Head") && onEnter) onEnter();
}

void ProximityHook::OnTriggerExit(Collider& other) {
  if (other.CompareTag("Head") && onExit) onExit();
}

// The position is local to the parent, so the zone moves with its prop. The callbacks are kept as
// long as the hook is, and may outlive what they act on; capture a Ref and test it, as the callers
// below do, not a raw pointer.
ProximityHook& AddProximityZone(SceneObject& parent, const char* name, Vector3 localPosition, Vector3 size,
                                std::function<void()> onEnter, std::function<void()> onExit) {
  SceneObject& zone = Child(parent, name, localPosition);
  zone.SetLayer(Layers::Zones);
  zone.AddComponent<BoxCollider>(size).SetIsTrigger(true);
  ProximityHook& hook = zone.AddComponent<ProximityHook>();
  hook.onEnter = std::move(onEnter);
  hook.onExit = std::move(onExit);
  return hook;
}

namespace {

constexpr Color kRed = Color::FromBytes(240, 30, 30);
constexpr Color kBlue = Color::FromBytes(40, 90, 255);
constexpr Color kValveRed = Color::FromBytes(190, 30, 24);
constexpr Color kHutWall = Color::FromBytes(150, 118, 84);

}  // namespace

MeshRenderer& Glow(SceneObject& object, PrimitiveType shape, Color color) {
  MeshRenderer& r = AddPrimitiveRenderer(object, shape, color);
  r.material()->SetShader("Unlit/Color");
  return r;
}

namespace {

// A lamp that glows whatever the light: an unlit sphere with a point light.
SceneObject& GlowLamp(SceneObject& parent, const char* name, Vector3 localPosition, Color color) {
  SceneObject& lamp = Child(parent, name, localPosition);
  // The bulb is a separate child so that its 0.3 scale shapes the sphere alone and leaves the lamp
  // object unscaled. Switching the lamp object off takes both the sphere and the light with it.
  SceneObject& bulb = Child(lamp, "Bulb");
  bulb.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
  Glow(bulb, PrimitiveType::Sphere, color);
  Light& light = lamp.AddComponent<Light>();
  light.type = LightType::Point;
  light.color = color;
  light.range = 7.0f;
  light.intensity = 2.0f;
  return lamp;
}

SoundTrigger& BuildDangerZone(const PlayerRig& player) {
  SceneObject& zone = Child(*player.player, "DangerZone", {0, 1.0f, 0});
  zone.SetLayer(Layers::Zones);
  zone.AddComponent<SphereCollider>(kDangerRadius).SetIsTrigger(true);
  // Its own body keeps its trigger events off the player's body.
  zone.AddComponent<Rigidbody>().SetIsKinematic(true);
  AudioSource& music = zone.AddComponent<AudioSource>();
  // Entering the scene must not start the music; the source stays silent until something plays it,
  // and then loops.
  music.playOnAwake = false;
  music.loop = true;
  music.clip = Clip("DangerMusic");
  if (auto mixer = AudioSystem::Current().mixer()) music.outputAudioMixerGroup = mixer->FindGroup("Music");
  SoundTrigger& danger = zone.AddComponent<SoundTrigger>();
  danger.dangerAudio = &music;
  return danger;
}

Siren& BuildSiren(Transform& root) {
  SceneObject& post = root.gameObject().scene().CreateObject("Siren", &root);
  post.transform().SetPosition(kSirenPosition);
  AddParts(post, {{"Pole", Shape::Cylinder, {0, 1.5f, 0}, {0.14f, 3.0f, 0.14f}, palette::Iron, {}, true},
                  {"Bar", Shape::Box, {0, 3.0f, 0}, {1.0f, 0.1f, 0.12f}, palette::Iron}});
  SceneObject& red = GlowLamp(post, "Red", {-0.38f, 3.22f, 0}, kRed);
  SceneObject& blue = GlowLamp(post, "Blue", {0.38f, 3.22f, 0}, kBlue);
  // Red starts lit and blue dark, so the pair begins out of step.
  blue.SetActive(false);
  Siren& siren = post.AddComponent<Siren>();
  siren.redLight = &red;
  siren.blueLight = &blue;
  return siren;
}

// The bool IsDoor alone selects the state: true leads from Closed to Open, false leads back. Each
// event sits at time 0, so the swing begins on entering the state. The event names must match
// those bound in BuildHut.
std::shared_ptr<AnimatorController> DoorController() {
  auto c = std::make_shared<AnimatorController>("MonitorHutDoor");
  c->AddParameter("IsDoor", AnimatorControllerParameterType::Bool);
  // The states carry no motion of their own: entering one tells the door to swing.
  c->AddState("Closed", 0.8f, false).AddEvent(0.0f, "SwingClosed").AddTransition("IsDoor", "Open", true);
  c->AddState("Open", 0.8f, false).AddEvent(0.0f, "SwingOpen").AddTransition("IsDoor", "Closed", false);
  return c;
}

Door& BuildHut(SceneObject& hut, const PlayerRig& player, PropsRig& out) {
  // Walls 5 x 5 (2.8 high) with a doorway 1.4 wide in the +x wall; a sloping roof.
  Box(hut, "WallBack", {-2.5f, 1.4f, 0}, {0.15f, 2.8f, 5.0f}, kHutWall);
  Box(hut, "WallN", {0, 1.4f, 2.5f}, {5.0f, 2.8f, 0.15f}, kHutWall);
  Box(hut, "WallS", {0, 1.4f, -2.5f}, {5.0f, 2.8f, 0.15f}, kHutWall);
  // The two front pieces leave the doorway between them: centre 1.6 with width 1.8 covers z 0.7 to
  // 2.5, and its mirror covers -2.5 to -0.7, a gap of 1.4. The lintel fills y 2.2 to 2.8 above it,
  // which matches the 2.2 height of the leaf.
  Box(hut, "WallFrontN", {2.5f, 1.4f, 1.6f}, {0.15f, 2.8f, 1.8f}, kHutWall);
  Box(hut, "WallFrontS", {2.5f, 1.4f, -1.6f}, {0.15f, 2.8f, 1.8f}, kHutWall);
  Box(hut, "Lintel", {2.5f, 2.5f, 0}, {0.15f, 0.6f, 1.4f}, kHutWall);
  Box(hut, "Roof", {0, 2.95f, 0}, {5.6f, 0.2f, 5.6f}, palette::Roof);
  Box(hut, "Floor", {0, 0.02f, 0}, {4.9f, 0.04f, 4.9f}, palette::Plank, false);
  Box(hut, "Sign", {2.6f, 2.45f, -1.2f}, {0.04f, 0.35f, 0.9f}, Color::FromBytes(30, 30, 30), false);

  SceneObject& doorObj = Child(hut, "Door", {2.5f, 0, 0});
  // The hinge stands on the doorway's edge at z -0.7 and the leaf is shifted by +0.7 from it, so
  // the closed leaf spans -0.7 to 0.7 and turns about its edge, not its middle. Rotate the hinge,
  // never the leaf.
  SceneObject& hinge = Child(doorObj, "Hinge", {0, 0, -0.7f});
  out.doorLeaf = &hinge;
  Box(hinge, "Leaf", {0.04f, 1.1f, 0.7f}, {0.08f, 2.2f, 1.4f}, palette::Wood);
  Box(hinge, "Handle", {0.12f, 1.0f, 1.2f}, {0.06f, 0.06f, 0.14f}, palette::Iron, false);
  Animator& anim = doorObj.AddComponent<Animator>();
  anim.runtimeAnimatorController = DoorController();
  Ref<Transform> hingeRef(&hinge.transform());
  anim.BindEvent("SwingOpen", [hingeRef] {
    if (hingeRef) Tweens::LocalRotate(*hingeRef, {0, kDoorSwing, 0}, 0.7f).SetEase(Ease::OutQuad);
  });
  anim.BindEvent("SwingClosed", [hingeRef] {
    if (hingeRef) Tweens::LocalRotate(*hingeRef, {0, 0, 0}, 0.7f).SetEase(Ease::InOutQuad);
  });
  Door& door = doorObj.AddComponent<Door>();
  door._anim = &anim;
  door.sound = &AddSfxSource(doorObj);
  door.clipDoor = AudioClips::Sweep("DoorCreak", 300, 180, 0.5f, 0.35f, Waveform::Saw);

  Button& use = LabelledButton(*player.hud, "UseDoor", {1, 0}, kUseButtonPosition, {240, 90}, "Дверь", {.fontSize = 30});
  // The button belongs to the HUD, not to the hut, so it can outlast the door; that is why its
  // listener checks doorRef before calling.
  use.gameObject().SetActive(false);
  door.btnDoor = &use.gameObject();
  Ref<Door> doorRef(&door);
  use.onClick.AddListener([doorRef] { if (doorRef) doorRef->DoorOpenAndClosed(); });
  // In hut space the zone runs from x 1.8 to 5.0 while the front wall is at 2.5, so it reaches 0.7
  // inside and 2.5 outside, and the door can be used from both sides.
  AddProximityZone(hut, "DoorZone", {3.4f, 1.5f, 0}, {3.2f, 3.0f, 3.0f},
                   [doorRef] { if (doorRef) doorRef->OpenButton(); }, [doorRef] { if (doorRef) doorRef->CloseButton(); });
  return door;
}

void BuildValve(Transform& root, const PlayerRig& player, PropsRig& out) {
  SceneObject& tank = root.gameObject().scene().CreateObject("WaterTank", &root);
  // The tank is placed backwards from the wheel: 1.6 is taken off here and the valve sits 1.65 out
  // from the tank, so the wheel ends up 0.05 past kValveWheel.x. Change the two offsets together.
  // The wheel's height comes from the valve's 1.3, not from the constant.
  tank.transform().SetPosition({kValveWheel.x - 1.6f, 0, kValveWheel.z});
  AddParts(tank, {{"Tank", Shape::Cylinder, {0, 3.2f, 0}, {2.0f, 1.8f, 2.0f}, palette::Wood, {}, true},
                  {"LegA", Shape::Box, {-0.7f, 1.15f, -0.7f}, {0.14f, 2.3f, 0.14f}, palette::PostWood, {}, true},
                  {"LegB", Shape::Box, {0.7f, 1.15f, -0.7f}, {0.14f, 2.3f, 0.14f}, palette::PostWood, {}, true},
                  {"LegC", Shape::Box, {-0.7f, 1.15f, 0.7f}, {0.14f, 2.3f, 0.14f}, palette::PostWood, {}, true},
                  {"LegD", Shape::Box, {0.7f, 1.15f, 0.7f}, {0.14f, 2.3f, 0.14f}, palette::PostWood, {}, true},
                  {"PipeDown", Shape::Cylinder, {1.2f, 1.85f, 0}, {0.16f, 2.1f, 0.16f}, palette::Steel},
                  {"PipeOut", Shape::Cylinder, {1.42f, 1.3f, 0}, {0.14f, 0.45f, 0.14f}, palette::Steel, {0, 0, 90}}});
  // The wheel's axle is its own y axis, pointing at the track side (+x), so it turns in the face a player
  // looks at.
  SceneObject& valve = Child(tank, "Valve", {1.65f, 1.3f, 0});
  // Turning -90 about z carries local +y onto +x. The tilt stays on this parent, so the wheel
  // below it starts from a zero local rotation.
  valve.transform().SetLocalEulerAngles({0, 0, -90});
  SceneObject& wheel = Child(valve, "Wheel");
  out.valveWheel = &wheel;
  // The plain rim looks the same at any angle; the spokes and the off-centre knob are what make
  // the turning visible.
  AddParts(wheel, {{"Rim", Shape::Cylinder, {0, 0, 0}, {0.62f, 0.05f, 0.62f}, kValveRed},
                   {"Hub", Shape::Cylinder, {0, 0.04f, 0}, {0.12f, 0.08f, 0.12f}, palette::Iron},
                   {"SpokeA", Shape::Box, {0, 0.035f, 0}, {0.58f, 0.04f, 0.06f}, palette::Gold},
                   {"SpokeB", Shape::Box, {0, 0.035f, 0}, {0.06f, 0.04f, 0.58f}, palette::Gold},
                   {"Knob", Shape::Cylinder, {0.26f, 0.07f, 0}, {0.06f, 0.1f, 0.06f}, palette::Gold}});

  RectTransform& pad = Ui(*player.hud, "ValvePad", {1, 0}, {-200, 745}, {320, 130});
  AddImage(pad.gameObject(), Color(0.9f, 0.8f, 0.5f, 0.35f), "ValvePad");
  Label(pad.gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {300, 120}, "Тяните влево-вправо: вентиль", {22});
  RotateObject& turn = pad.gameObject().AddComponent<RotateObject>();
  turn.obj = &wheel;
  out.valvePad = &turn;
  // Hidden only after the pad is fully wired; from here on the zone's callbacks switch the whole
  // object, image, label and RotateObject together.
  pad.gameObject().SetActive(false);
  Ref<SceneObject> padRef(&pad.gameObject());
  AddProximityZone(tank, "ValveZone", {2.6f, 1.5f, 0}, {2.4f, 3.0f, 3.0f}, [padRef] { if (padRef) padRef->SetActive(true); },
                   [padRef] { if (padRef) padRef->SetActive(false); });
}

TriggerObject& BuildCatchZone(Scene& scene, Transform& root) {
  SceneObject& back = scene.CreateObject("LootReturn", &root);
  back.transform().SetPosition(kLootReturn);
  SceneObject& zone = scene.CreateObject("CatchZone");
  zone.SetLayer(Layers::Zones);
  // The extra 200 gives 100 of margin past each end, since the box is centred between them. With a
  // front of 300 and a back of -100, the length is 600 and the centre 100, so it covers -200 to
  // 400. The width gets the same margin on each side.
  const float length = kWorldFrontZ - kWorldBackZ + 200.0f;
  zone.transform().SetPosition({0, kCatchZoneY, (kWorldFrontZ + kWorldBackZ) * 0.5f});
  zone.AddComponent<BoxCollider>(Vector3{2.0f * kWorldEdgeX + 200.0f, 4.0f, length}).SetIsTrigger(true);
  TriggerObject& c = zone.AddComponent<TriggerObject>();
  // The return point is a child of the root and follows it if the root moves, whereas the zone is
  // created without a parent and stays put.
  c.pointSpawn = &back.transform();
  return c;
}

}  // namespace

PropsRig BuildPropsRig(const PlayerRig& player, const LineRig& line) {
  PropsRig out;
  // These three pointers are dereferenced by the builders below, so the check comes before
  // anything is created: an incomplete rig logs an error and leaves the scene without half-built
  // props.
  if (!line.root1 || !player.player || !player.hud) {
    Log::Error("BuildPropsRig: the line or the player rig is incomplete; no props");
    return out;
  }
  Transform& root = *line.root1;
  Scene& scene = root.gameObject().scene();
  out.danger = &BuildDangerZone(player);
  out.siren = &BuildSiren(root);
  SceneObject& hut = scene.CreateObject("MonitorHut", &root);
  hut.transform().SetPosition(kMonitorHut);
  out.hut = &hut;
  // The hut is positioned first and BuildHut works in its local space, so moving kMonitorHut
  // carries the walls, door and zone along. BuildHut and BuildValve also write their moving parts
  // into out themselves.
  out.door = &BuildHut(hut, player, out);
  BuildValve(root, player, out);
  out.catchZone = &BuildCatchZone(scene, root);
  return out;
}

}  // namespace dl::content
