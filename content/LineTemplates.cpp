// The line's scenery templates (primitives: a town is boxes) and the houses' furnishings. Every template's
// root is its pivot on the ground; a group's placer sets the root's pose.
#include <string>

#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/WeaponsRig.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/line/HouseSpawner.h"
#include "game/line/LightNight.h"
#include "game/line/Topka.h"

namespace dl::content {

namespace line {

// The returned object is the post, while the LightNight sits on its "Lamp" child, so a caller
// wanting the component has to look one level down. The localPosition given is the foot: the
// 3-high pole is centred at 1.5, which stands it on that point with the head just above its top.
SceneObject& Lamp(SceneObject& parent, const char* name, Vector3 localPosition) {
  SceneObject& post = Child(parent, name, localPosition);
  Box(post, "Pole", {0, 1.5f, 0}, {0.15f, 3.0f, 0.15f}, palette::PostWood);
  SceneObject& head = Child(post, "Lamp", {0, 3.1f, 0});
  AddPrimitiveRenderer(head, PrimitiveType::Sphere, palette::LampGlass).transform().SetLocalScale(
      {0.35f, 0.35f, 0.35f});
  Light& light = head.AddComponent<Light>();
  light.type = LightType::Point;
  light.color = palette::LampLight;
  light.range = 14.0f;
  light.intensity = 1.2f;
  light.SetEnabled(false);
  ParticleSystem& glow = head.AddComponent<ParticleSystem>();
  glow.playOnAwake = false;
  glow.emissionRate = 4.0f;
  glow.startLifetime = 0.6f;
  glow.startSpeed = 0.3f;
  glow.startSize = 0.2f;
  glow.startColor = Color::FromBytes(255, 210, 120);
  LightNight& lamp = head.AddComponent<LightNight>();
  // Light and glow live on the same object as the LightNight, so these pointers refer to parts of
  // one lamp and not to another lamp's.
  lamp.lig = &light;
  lamp.vfx = &glow;
  return post;
}

}  // namespace line

namespace {

using line::Lamp;

// ---------------------------------------------------------------- loose furnishings

// A carriable piece of loot: a dynamic body on the interactive layer.
SceneObject& Loose(SceneObject& root, const char* tag, Vector3 size, PrimitiveType shape, Color color, float mass) {
  // The size becomes the root's own scale instead of a child's, so anything later parented under
  // this object is scaled as well.
  root.SetTag(tag);
  root.SetLayer(Layers::Interactive);
  root.transform().SetLocalScale(size);
  AddPrimitiveRenderer(root, shape, color);
  root.AddComponent<BoxCollider>();
  root.AddComponent<Rigidbody>().SetMass(mass);
  return root;
}

TemplateRef CrateTemplate() {
  return MakeTemplate("Crate", [](SceneObject& r) { Loose(r, "Props", {0.6f, 0.6f, 0.6f}, PrimitiveType::Cube, palette::Plank, 4); });
}
TemplateRef BarrelTemplate() {
  return MakeTemplate("Barrel", [](SceneObject& r) {
    Loose(r, "Inter", {0.5f, 0.4f, 0.5f}, PrimitiveType::Cylinder, palette::Wood, 3);
  });
}
TemplateRef CoalTemplate() {
  // Coal is an ordinary loose piece plus a Topka holding its fuel worth. At the burn rate of 0.2 a
  // second, its 10 units give 50 seconds of driving, against 150 seconds from a starting tank of
  // 30.
  return MakeTemplate("Coal", [](SceneObject& r) {
    Loose(r, "Inter", {0.3f, 0.3f, 0.3f}, PrimitiveType::Cube, palette::Coal, 1);
    r.AddComponent<Topka>().scoreFuel = kCoalFuel;
  });
}

// Stands in for the melee bot until the enemies bring theirs: the root sits 0.35 below the ground like a
// bot's pivot, so the body is lifted by that much.
TemplateRef ZombiePlaceholder() {
  return MakeTemplate("Zombie", [](SceneObject& r) {
    r.SetTag("Enemy");
    r.SetLayer(Layers::TransparentFX);
    CapsuleCollider& capsule = r.AddComponent<CapsuleCollider>();
    // Radius, height and centre belong together: 1.8 high about 1.25 spans 0.35 to 2.15 above the
    // root, so with the root 0.35 under the ground the feet are at ground level. Change the height
    // and the centre has to follow.
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0, 1.25f, 0});
    SceneObject& body = Child(r, "Body", {0, 1.25f, 0});
    body.transform().SetLocalScale({0.7f, 0.9f, 0.7f});
    AddPrimitiveRenderer(body, PrimitiveType::Capsule, Color::FromBytes(90, 130, 90));
  });
}

// ---------------------------------------------------------------- scenery

TemplateRef ArkaTemplate() {
  // The pillars' inner faces are at x -6.5 and 6.5, leaving a passage 13 wide and 14 high. The
  // span rests on the pillar tops and ends flush with their outer faces at 9.5.
  return MakeTemplate("Arka", [](SceneObject& r) {
    Box(r, "PillarL", {-8, 7, 0}, {3, 14, 4}, palette::Rock);
    Box(r, "PillarR", {8, 7, 0}, {3, 14, 4}, palette::Rock);
    Box(r, "Span", {0, 15.5f, 0}, {19, 3, 4}, palette::DarkRock, false);
  });
}

TemplateRef CityTemplate(const std::function<void(SceneObject&)>& dress) {
  // The callback is captured by value, so the builder keeps its own copy and does not depend on
  // the reference passed in.
  return MakeTemplate("City", [dress](SceneObject& r) {
    // The street runs along z between house fronts at x -7.5 and 7.5. Houses 14 deep at 26 apart
    // leave gaps of 12, for example z 7..19, and the two street lamps at z 14 and -14 are level
    // with those gaps.
    const float zs[3] = {-26, 0, 26};
    const Color fronts[3] = {Color::FromBytes(180, 140, 100), Color::FromBytes(160, 120, 90),
                             Color::FromBytes(200, 170, 130)};
    for (int i = 0; i < 3; ++i) {
      const std::string west = "HouseW" + std::to_string(i);
      const std::string east = "HouseE" + std::to_string(i);
      Box(r, west.c_str(), {-12, 3.5f, zs[i]}, {9, 7, 14}, fronts[i]);
      // East houses grow with i to heights 6, 8 and 10; the centre rises by half as much (3, 4,
      // 5), which keeps every base on the ground. Shifting the colour by one, wrapping at 3, stops
      // facing houses from matching.
      Box(r, east.c_str(), {12, 3 + static_cast<float>(i), zs[i]}, {9, 6 + 2.0f * static_cast<float>(i), 14},
          fronts[(i + 1) % 3]);
    }
    Box(r, "Saloon", {0, 4, 48}, {16, 8, 10}, Color::FromBytes(150, 100, 70));
    // A bench before the saloon with a shotgun and an axe on it.
    Box(r, "WeaponBench", {3, 0.4f, 41}, {0.7f, 0.8f, 2.0f}, palette::Wood);
    // The bench top is at 0.8 (centre 0.4 plus half of 0.8), so a height of 0.85 puts the weapons
    // just above it. Moving or resizing the bench means changing both weapon positions too.
    PlaceWeapon(r.scene(), &r, WeaponKind::Shotgun, {3.0f, 0.85f, 40.5f}, {0, 0, 90});
    PlaceWeapon(r.scene(), &r, WeaponKind::Axe, {3.1f, 0.85f, 41.3f}, {0, 0, 90});
    Lamp(r, "StreetLampN", {-5, 0, 14});
    Lamp(r, "StreetLampS", {5, 0, -14});
    // Calling an empty std::function would throw, so a town without a dresser skips this step.
    if (dress) dress(r);
  });
}

TemplateRef CactusTemplate() {
  return MakeTemplate("Cactus", [](SceneObject& r) {
    SceneObject& trunk = Child(r, "Trunk", {0, 1.6f, 0});
    trunk.transform().SetLocalScale({0.6f, 1.6f, 0.6f});
    AddPrimitiveRenderer(trunk, PrimitiveType::Cylinder, palette::Cactus);
    // The collider size is in the trunk's scaled space: 2 times the scale of 1.6 gives 3.2, the
    // trunk's full height from the ground up.
    trunk.AddComponent<BoxCollider>(Vector3{1, 2, 1});
    Box(r, "ArmL", {-0.55f, 1.9f, 0}, {0.5f, 0.3f, 0.3f}, palette::Cactus, false);
    Box(r, "ArmLUp", {-0.75f, 2.4f, 0}, {0.3f, 0.9f, 0.3f}, palette::Cactus, false);
    Box(r, "ArmR", {0.5f, 1.3f, 0}, {0.4f, 0.3f, 0.3f}, palette::Cactus, false);
    Box(r, "ArmRUp", {0.65f, 1.7f, 0}, {0.3f, 0.7f, 0.3f}, palette::Cactus, false);
  });
}

TemplateRef RockTemplate() {
  return MakeTemplate("Rock", [](SceneObject& r) {
    SceneObject& a = Box(r, "Boulder", {0, 1.2f, 0}, {5, 2.4f, 4}, palette::Rock);
    // The 8 degree roll sinks one lower edge of the boulder about 0.3 into the ground and lifts
    // the other.
    a.transform().SetLocalEulerAngles({0, 20, 8});
    SceneObject& b = Box(r, "Stone", {2.6f, 0.6f, 1.5f}, {1.6f, 1.2f, 1.4f}, palette::DarkRock);
    b.transform().SetLocalEulerAngles({10, 45, 0});
  });
}

TemplateRef TreeTemplate() {
  return MakeTemplate("Tree", [](SceneObject& r) {
    Box(r, "Trunk", {0, 2, 0}, {0.5f, 4, 0.5f}, palette::Wood);
    // The crown gets a renderer but no collider, and its underside at 3.5 overlaps the trunk's top
    // at 4 so no gap shows.
    SceneObject& crown = Child(r, "Crown", {0, 5, 0});
    crown.transform().SetLocalScale({4, 3, 4});
    AddPrimitiveRenderer(crown, PrimitiveType::Sphere, palette::Leaves);
  });
}

TemplateRef CanyonTemplate() {
  return MakeTemplate("Canyon", [](SceneObject& r) {
    Box(r, "WallW", {-22, 12, 0}, {12, 24, 70}, palette::Rock);
    Box(r, "WallE", {22, 10, 6}, {12, 20, 60}, palette::DarkRock);
    // The walls' inner faces are at x -16 and 16. This pile fills x -3..3 on the centre line, so
    // the way through passes on either side of it, 13 wide each.
    Box(r, "Boulders", {0, 1.5f, -20}, {6, 3, 5}, palette::Rock);
  });
}

TemplateRef BaseTemplate(const char* name, int crates) {
  return MakeTemplate(name, [crates](SceneObject& r) {
    Box(r, "Tent", {0, 1.5f, 0}, {6, 3, 5}, palette::Canvas);
    for (int i = 0; i < crates; ++i) {
      const std::string crate = "Crate" + std::to_string(i);
      // Crates 1 wide at steps of 1.3 form a row with gaps of 0.3, growing toward +z from z -2:
      // three end at 0.6, five at 3.2.
      Box(r, crate.c_str(), {4.5f, 0.5f, -2.0f + 1.3f * static_cast<float>(i)}, {1, 1, 1}, palette::Plank);
    }
    Box(r, "Fence", {-5, 0.6f, 0}, {0.3f, 1.2f, 10}, palette::Wood);
    Lamp(r, "CampLamp", {2, 0, 4});
  });
}

TemplateRef TowerTemplate() {
  return MakeTemplate("Tower", [](SceneObject& r) {
    const float s = 1.6f;
    Box(r, "LegA", {-s, 3, -s}, {0.3f, 6, 0.3f}, palette::Wood);
    Box(r, "LegB", {s, 3, -s}, {0.3f, 6, 0.3f}, palette::Wood);
    Box(r, "LegC", {-s, 3, s}, {0.3f, 6, 0.3f}, palette::Wood);
    Box(r, "LegD", {s, 3, s}, {0.3f, 6, 0.3f}, palette::Wood);
    SceneObject& tank = Child(r, "Tank", {0, 7.5f, 0});
    tank.transform().SetLocalScale({4.2f, 1.5f, 4.2f});
    AddPrimitiveRenderer(tank, PrimitiveType::Cylinder, palette::Plank);
    // Scaled, this box is 4.2 x 3 x 4.2 and spans y 6 to 9, so the tank rests exactly on the legs'
    // tops.
    tank.AddComponent<BoxCollider>(Vector3{1, 2, 1});
  });
}

// A house with a doorway on its -x side, a lamp at the door and a HouseSpawner with five prop points and
// four zombie points inside.
TemplateRef HouseTemplate(const char* name, Vector3 size, Color walls, const std::vector<TemplateRef>& props,
                          const std::vector<TemplateRef>& zombies) {
  // Everything is captured by value, so the builder owns its copies of both template lists.
  return MakeTemplate(name, [size, walls, props, zombies](SceneObject& r) {
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    const float h = size.y;
    const float t = 0.3f;
    Box(r, "WallN", {0, h * 0.5f, hz}, {size.x, h, t}, walls);
    Box(r, "WallS", {0, h * 0.5f, -hz}, {size.x, h, t}, walls);
    Box(r, "WallE", {hx, h * 0.5f, 0}, {t, h, size.z}, walls);
    // For a depth of 10, side is 4 and the two pieces are centred at z 3 and -3, covering 1..5 and
    // -5..-1. The depth must exceed 2, or nothing is left for them.
    const float side = (size.z - 2.0f) * 0.5f;  // a 2-wide doorway in the middle of the west wall
    Box(r, "WallWN", {-hx, h * 0.5f, 1.0f + side * 0.5f}, {t, h, side}, walls);
    Box(r, "WallWS", {-hx, h * 0.5f, -1.0f - side * 0.5f}, {t, h, side}, walls);
    // The lintel fills the top 0.6 of the doorway, so a wall height of 3.5 leaves an opening 2.9
    // high.
    Box(r, "Lintel", {-hx, h - 0.3f, 0}, {t, 0.6f, 2.0f}, walls);
    Box(r, "Roof", {0, h + 0.15f, 0}, {size.x + 0.6f, 0.3f, size.z + 0.6f}, palette::Roof);
    Lamp(r, "DoorLamp", {-hx - 0.6f, 0, 1.6f});

    HouseSpawner& spawner = r.AddComponent<HouseSpawner>();
    const float px[5] = {-0.5f, 0.5f, 0.3f, -0.3f, 0.0f};
    const float pz[5] = {-0.6f, -0.6f, 0.6f, 0.6f, 0.0f};
    for (int i = 0; i < 5; ++i) {
      const std::string n = "PropPoint" + std::to_string(i);
      spawner.pointsProps.emplace_back(&Child(r, n.c_str(), {px[i] * (hx - 1.2f) * 2.0f, 0.5f, pz[i] * (hz - 1.2f) * 2.0f}).transform());
    }
    const float zx[4] = {-0.25f, 0.25f, 0.25f, -0.25f};
    const float zz[4] = {-0.25f, -0.25f, 0.25f, 0.25f};
    for (int i = 0; i < 4; ++i) {
      const std::string n = "ZombiePoint" + std::to_string(i);
      // The points are children of the house and so follow its pose. The factors of 0.25 doubled
      // give half of hx and hz, the middle of each quarter of the floor: x ±2 and z ±2.5 in the 8
      // x 10 house.
      spawner.pointsZombies.emplace_back(&Child(r, n.c_str(), {zx[i] * hx * 2.0f, 0, zz[i] * hz * 2.0f}).transform());
    }
    spawner.propsPrefabs = props;
    spawner.zombiePrefabs = zombies;
    spawner.spawnRadius = 1.0f;
  });
}

}  // namespace

// Only dressCity and zombieTemplates are read from the options here. The prop and zombie lists
// have to exist before the houses, whose builders copy them; both house sizes share the same
// templates.
LineTemplates MakeLineTemplates(const LineRigOptions& options) {
  LineTemplates t;
  t.arka = ArkaTemplate();
  t.city = CityTemplate(options.dressCity);
  t.cactus = CactusTemplate();
  t.rock = RockTemplate();
  t.tree = TreeTemplate();
  t.canyon = CanyonTemplate();
  t.tower = TowerTemplate();
  t.bases = {BaseTemplate("Base", 3), BaseTemplate("Outpost", 5)};
  const std::vector<TemplateRef> props = {CrateTemplate(), BarrelTemplate(), CoalTemplate()};
  // The fallback means the houses always receive at least one zombie template.
  const std::vector<TemplateRef> zombies =
      options.zombieTemplates.empty() ? std::vector<TemplateRef>{ZombiePlaceholder()} : options.zombieTemplates;
  t.houses = {HouseTemplate("House", {8, 3.5f, 10}, Color::FromBytes(170, 130, 95), props, zombies),
              HouseTemplate("HouseBig", {10, 4, 14}, Color::FromBytes(150, 115, 85), props, zombies)};
  return t;
}

}  // namespace dl::content
