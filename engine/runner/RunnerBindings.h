// What the headless runner needs of the input, UI and audio layers, in one place.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dl::runner {

struct TextEntry {
  std::string path;
  std::string text;
  bool shown = false;
};
struct SoundEntry {
  std::string source;
  std::string clip;
  float time = 0;
};

bool IsKnownKey(const std::string& name);
void SetKey(const std::string& name, bool down);
void SetAxis(const std::string& name, float value);
/// phase: 0 down, 1 move, 2 up; id -1 is the mouse.
void Pointer(int id, int phase, Vector2 screenPosition);
/// Press and release on the UI element at path; false when there is none.
bool Click(const std::string& path);
std::vector<TextEntry> CollectTexts();
std::vector<SoundEntry> CollectSounds();
/// Headless defaults (connected network, ...).
void PrepareHeadless();

}  // namespace dl::runner
