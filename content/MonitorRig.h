// The surveillance monitor in the monitor hut and its cameras.
//
// Layout (paths from the scene root; world positions at load):
//   LineRoot1/MonitorHut/TV          a TV box on a table with a glowing screen: CameraTV (the body's
//                                    objCheck); TVZone in front of it offers HUD/UseMonitor
//   LineRoot1/CameraMast             a mast behind the camp with six camera boxes at its head, each with
//                                    a lens; Head/View0..View5 are the cameras the monitor switches, all at
//                                    the same pose (off): 0 plain, then one look each: BadTVEffect,
//                                    BleachEffect, PosterizeEffect, RGBShiftEffect, ScanlinesEffect
//   MonitorHUD                       the monitor's own canvas: Panel (off) with Title, Cam0..Cam5, Recorder
//                                    and Close; the player's HUD is disabled while it shows
//   LineRoot1/Recorder               CameraRecord's objCanvas (off): Panel (its own canvas: Cam1..Cam3,
//                                    Close) and Cameras/Rec0..Rec2, cameras with BadTVEffect on that draw in
//                                    a small viewport high on the screen; closing the panel takes
//                                    them with it
// The player's view (PlayerRig's View) is what the monitor switches off; the hub keeps running.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace dl {
class CameraRecord;
class CameraTV;
class SceneObject;

namespace content {

struct PlayerRig;
struct LineRig;
struct PropsRig;

/// The mast's foot and where its cameras look from and toward (world, at load).
inline constexpr Vector3 kCameraMast{-12.0f, 0.0f, -14.0f};
inline constexpr Vector3 kMastView{-12.0f, 5.2f, -14.0f};
inline constexpr Vector3 kMastViewEuler{12.0f, 29.0f, 0.0f};
/// Where the recorder's cameras draw: a strip near the top of the screen, clear of the portrait (viewport
/// units).
inline constexpr Rect kRecorderViewport{0.18f, 0.58f, 0.7f, 0.2f};

struct MonitorRig {
  CameraTV* monitor = nullptr;
  SceneObject* panel = nullptr;
  std::vector<SceneObject*> cameras;  // View0..View5
  CameraRecord* recorder = nullptr;
  SceneObject* recorderPanel = nullptr;
};

/// Call once in the game scene's builder, after the props (the monitor stands in their hut).
MonitorRig BuildMonitorRig(const PlayerRig& player, const LineRig& line, const PropsRig& props);

}  // namespace content
}  // namespace dl
