// The rail line as the game scene holds it: a floating origin. The line trigger, the scenery points, the
// ground and the track bed stay fixed in the world; the world roots carry the trains, the rails, the
// station, the forts and everything the line dressing places, and move back 2500 along z at each trigger.
//
// Layout (world coordinates at load; every root starts at the origin; the line runs along +z):
//   LineTrigger                 tag "FortSpawn", layer 2: the fixed trigger at z 300..310 across the whole
//                               ground (ObjectSpawner, BoxCollider `col`)
//   LinePoints/<Group>Points    the nine groups' fixed points inside z -2200..300, clear of the track
//   Ground / GroundFinal        the ordinary ground (600 x 3000, top at y 0) and the finale's (off)
//   LineGround/Beyond           switched on at the first frame (the graph baker leaves it out): the ground
//                               behind the stretch, back to kWorldBackZ, and the berms round the area
//   TrackBed                    the fixed track bed, off at the finale
//   LineRoot1                   FloatingPoint (on): Loco1 (on), Loco2 (off), Rails_1, Rails_2, Station,
//                               forts 0-4, the camp, the fire pool, StationLights (the first switchLight)
//   LineRoot2                   FloatingPoint (off; plants: both trains, both rails, the station, the fire
//                               pool): forts 5-8, the finale fort 9 and the BufferStop (layer 22; its
//                               trigger a full-speed run-out short of it, so the train rests 8 before it)
//   LineRoot3                   moved back once, at the fifth trigger (a distant mesa)
//   TimeManager, BaseLight, Sun, Pathfinder (PathGraph), NightBots0..2 (off), LineHUD (clock, odometer,
//   win panel)
//
// Each train: Loco<n> (tag "Loco", kinematic body, trigger, Loco) with Deck, Boiler, Cab (tag "Car",
// layer Interactive, own kinematic body, TriggerCarInput, an undrawn boarding trigger straight ahead of
// the start view) and its SeatPoint, the driver's stand (Dashboard, SpeedGauge and FuelGauge facing the
// seat, Lever, FrontRail), Firebox (LocoPechka, own kinematic body), wheels, six coal pieces on the
// tender, smoke on the chimney. Each rail piece carries its TrackSide: one mesh of sleepers and poles.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Template.h"

namespace dl {
class Scene;
class SceneObject;
class Transform;
class ObjectSpawner;
class Loco;
class TriggerCarInput;
class TimeManager;
class BaseLight;
class BaseFire;
class FloatingPoint;

namespace content {

struct PlayerRig;

/// The line trigger's near face: the first trigger is reached after about 300 units of track.
inline constexpr float kLineTriggerZ = 300.0f;
/// The fixed zone each stretch is dressed in (the trigger sits at its far end).
inline constexpr float kZoneStartZ = kLineTriggerZ - 2500.0f;
/// The playable area. Ground lies under every place the world roots carry anything to: the stretch being
/// dressed (z kZoneStartZ..kLineTriggerZ) and, behind it, every earlier stretch the roots have moved back
/// (four shifts of each root). Berms along x = -kWorldEdgeX and +kWorldEdgeX, and across both ends, stop a
/// player walking off it; every scenery point lies well inside.
inline constexpr float kWorldBackZ = kZoneStartZ - 250.0f - 4 * 2500.0f - 100.0f;
inline constexpr float kWorldFrontZ = kLineTriggerZ + 300.0f;
inline constexpr float kWorldEdgeX = 235.0f;
/// Where the player starts (feet): on the first train's deck, facing +z, 1.3 behind its cab lever.
inline constexpr Vector3 kPlayerSpawn{-1.25f, 1.0f, -4.4f};
inline constexpr float kPlayerSpawnYaw = 0.0f;
/// The cab (the "Car" trigger's centre, straight ahead of the start view) and the seat point, for the
/// default train position.
inline constexpr Vector3 kCabPosition{-1.25f, 2.6f, -2.8f};
inline constexpr Vector3 kSeatPosition{-0.85f, 1.0f, -3.6f};
/// Fuel in each tank at load (burns 0.2 a second while driven) and per coal piece.
inline constexpr float kStartFuel = 30.0f;
inline constexpr float kCoalFuel = 10.0f;

struct LineRigOptions {
  /// Which train is on at load (0 or 1); the run start may switch over later.
  int activeTrain = 0;
  /// Zombie templates for the houses; empty: a standing placeholder tagged "Enemy".
  std::vector<TemplateRef> zombieTemplates;
  /// Adds to each town the line dresses (the enemies' zone spawner), called last in its template.
  std::function<void(SceneObject& city)> dressCity;
  float startFuel = kStartFuel;
};

struct LineRig {
  Transform* root1 = nullptr;
  Transform* root2 = nullptr;
  Transform* root3 = nullptr;
  SceneObject* lineTrigger = nullptr;
  ObjectSpawner* spawner = nullptr;
  Loco* locos[2] = {nullptr, nullptr};
  TriggerCarInput* cabs[2] = {nullptr, nullptr};
  Transform* rails1 = nullptr;
  Transform* rails2 = nullptr;
  TimeManager* clock = nullptr;
  /// The forts in line order (entry 8 opposite the finale fort, the last the finale's), all off at load.
  std::vector<SceneObject*> forts;
  BaseLight* lamps = nullptr;
  BaseFire* fires = nullptr;
  SceneObject* hud = nullptr;
  /// The finale's fort (switched on at the eighth trigger) and the buffer stop the train ends at.
  SceneObject* finalFort = nullptr;
  Transform* bufferStop = nullptr;
  /// The ground of the stretches, its track bed, and the finale's ground (off until the finale).
  SceneObject* ground = nullptr;
  SceneObject* trackBed = nullptr;
  SceneObject* finalGround = nullptr;
  FloatingPoint* floatingPoints[2] = {nullptr, nullptr};
  int activeTrain = 0;
  /// Where to build the player (feet, world) and its yaw.
  Vector3 playerSpawn = kPlayerSpawn;
  float playerYaw = kPlayerSpawnYaw;
};

/// Builds the line: call once inside the game scene's builder, after the player rig (the trains find its
/// input values when they are created). Sets the scene's sky, sun,
/// fog and ambient light, and brings its own ground.
LineRig BuildLineRig(Scene& scene, const LineRigOptions& options = {});

/// Hands the references across once both are built: the player goes under root 1; the body, hub and head
/// get both roots (and the head the rail pieces, the hub the trains); the cabs get the body; the spawner
/// gets the hub, the body and the head.
void ConnectLineToPlayer(LineRig& line, const PlayerRig& player);

/// The setting "game.start" = "finale" (tests, trying the finale): lays the line out as it stands after the
/// eighth trigger, before the creation phase: the roots moved back, the second root carrying the train,
/// the rails and the station, the finale's fort and ground on, the line trigger and its dressing off, the
/// active train at the buffer stop and the player at playerPosition (world, facing +z). Call after
/// ConnectLineToPlayer. The graph still loads.
void StartAtFinale(LineRig& line, const PlayerRig& player, Vector3 playerPosition);

/// The two trains' paint, first and second (the menu's carousel shows the same two).
inline constexpr Color kTrainPaint[2] = {Color::FromBytes(40, 40, 46), Color::FromBytes(30, 70, 50)};

/// The locomotive's body under t, as both scenes show it: deck, boiler, cab roof and posts, buffer, chimney,
/// dashboard and six wheels. solid: the deck, boiler and dashboard get colliders (the line's trains).
/// Returns the wheels, left and right per axle from the back, for the locomotive to turn.
std::vector<Transform*> BuildLocoModel(SceneObject& t, Color paint, bool solid);

/// The scenery templates of the nine groups and the houses' furnishings (LineTemplates.cpp).
struct LineTemplates {
  TemplateRef arka, city, cactus, rock, tree, canyon, tower;
  std::vector<TemplateRef> bases, houses;
};
LineTemplates MakeLineTemplates(const LineRigOptions& options);

/// Builders shared by the line's files (the general ones are in Kit.h).
namespace line {
/// A lamp post with a LightNight lamp (light off, a glow that does not play) on top.
SceneObject& Lamp(SceneObject& parent, const char* name, Vector3 localPosition);
}  // namespace line

}  // namespace content
}  // namespace dl
