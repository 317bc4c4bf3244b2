/*
 * Keeps one process-wide table of 32 layer names and turns names into indexes and masks. The table
 * is filled with the built-in names on first use, and Define changes it for every later lookup.
 */
#include "engine/scene/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace dl::Layers {

namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Hand";
    n[9] = "Interactive";
    n[Player] = "Player";
    n[Loose] = "Loose";
    n[Zones] = "Zones";
    n[Ragdoll] = "Ragdoll";
    n[RangeTargets] = "RangeTargets";
    n[Walls] = "Walls";
    n[HorseLoose] = "HorseBody";
    n[TrainStop] = "LocoStop";
    return n;
  }();
  return names;
}
}  // namespace

int NameToLayer(std::string_view name) {
  auto& n = Names();
  // The lowest index wins when two layers share a name. Empty slots are skipped, so an empty name
  // gives -1 rather than the first unnamed layer.
  for (int i = 0; i < 32; ++i)
    if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name) return i;
  return -1;
}
std::string LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Names()[static_cast<size_t>(layer)];
}
void Define(int layer, std::string name) {
  if (layer < 0 || layer >= 32) {
    Log::Warning("Layers: cannot name layer " + std::to_string(layer) + ": layers are 0-31");
    return;
  }
  Names()[static_cast<size_t>(layer)] = std::move(name);
}
LayerMask GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l < 0) {
      Log::Warning("Layers: unknown layer name '" + std::string(n) + "' left out of a mask");
      continue;
    }
    // "Hand" and "Interactive" set bits 8 and 9, giving 0x300; if no name is known the mask stays
    // 0.
    m |= Bit(l);
  }
  return m;
}

}  // namespace dl::Layers
