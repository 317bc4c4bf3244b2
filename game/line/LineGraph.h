// What the bots' graph of the game scene is made of, shared by the build-time baker (tools/bake_graph.cpp)
// and by the line spawner, which has the graph rebuilt where it places and moves things.
//
// The ground and whatever stands still on it counts (nav::CollectSceneGeometry on every layer but UI: no
// triggers, bodies, character controllers or agents), except:
//  - the trains and all that rides them (anything under an object carrying `Loco`): a train drives off,
//    and its deck baked where it stood would be an island no bot reaches;
//  - doors (anything under an object carrying `Door`): a leaf swings open, and shut in the graph it would
//    make the room behind it an island;
//  - enemies (tagged "Enemy"), with an agent or not: a gunman on a tower falls and is carried off;
//  - the forts' gates (what their entries, `TriggerDeactive::objFortOff`, take away): the bots inside
//    come out by the gate.
#pragma once

#include "engine/nav/NavMeshBuild.h"
#include "engine/nav/SceneGeometry.h"

namespace dl {

class Scene;

/// The bots' size (the path agents of the enemy templates: radius 0.35, height 1.8), on a grid fine enough
/// that the radius rounds up only to 0.4 (two cells) and a 1.4 doorway stays open; 25.6 m tiles.
NavMeshBuildSettings LineGraphSettings();

/// The filter above; it finds the forts' gates in the scene now, inactive forts included.
nav::GeometryFilter LineGraphFilter(const Scene& scene);

}  // namespace dl
