// The first-run tutorial as the game scene holds it. The tutorial object rides the first world root and
// stands at the first fort's gate, which is its end trigger; everything it shows in the world is its
// child, so nothing is left behind once it is done.
//
// Layout (world positions at load):
//   LineRoot1/Tutorial              Tutorial, the end trigger (layer Zones) in front of fort 0's gate
//   LineRoot1/Tutorial/Targets/...  ground markers: Bag (beside the money bag), Counter (where a buyer
//                                   stands at the counter), Cab (the seat), Firebox (replaced at the start
//                                   by the active train's firebox), Lever
//   LineRoot1/Tutorial/Markers/...  Cab1 and Cab2 over the trains' cabs, Coal over the tender (all off)
//   LineRoot1/Tutorial/Arrow        the pointer line (Arrow, LineRenderer) from the player to the target
//   LineRoot1/TutorialBag           a 200 money bag on a crate near the start (kTutorialBag)
//   TutorialHUD/Panel               a box in the lower left, off until the tutorial starts: Step0..Step4
//                                   (Step0 shown), CoalHint, ShowWay (ButtonGetTutor)
// The first train starts with fuel, so the coal step passes with the cab step.
#pragma once

#include "engine/core/Math.h"

namespace dl {
class Tutorial;
class SceneObject;

namespace content {

struct PlayerRig;
struct LineRig;

/// The money bag's centre, on its crate beside the sample yard's path, a few steps behind the start.
inline constexpr Vector3 kTutorialBag{-4.5f, 1.45f, -6.4f};
inline constexpr int kTutorialBagMoney = 200;
/// Where the end trigger stands: just outside the first fort's gate.
inline constexpr Vector3 kTutorialEnd{28.5f, 2.0f, 150.0f};

/// The texts of the five steps and the hint, as the panel shows them.
inline constexpr const char* kTutorialTexts[5] = {
    "Возьмите мешок с деньгами у лагеря",
    "Купите товар у прилавка: зажмите кнопку E",
    "Вернитесь к паровозу и сядьте в кабину",
    "Бросьте уголь в топку",
    "Зажмите W, чтобы поехать",
};
inline constexpr const char* kTutorialCoalHint = "Уголь лежит на тендере за кабиной";

struct TutorialRig {
  Tutorial* tutorial = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* bag = nullptr;
};

/// Call once in the game scene's builder, after the player rig and the line. counterStand: the world
/// point where a buyer stands at a counter selling a good for more than 130 (step 1's target).
TutorialRig BuildTutorialRig(const PlayerRig& player, const LineRig& line, Vector3 counterStand);

}  // namespace content
}  // namespace dl
