// The hub's HUD as the player fixtures need it: a canvas with a panel holding the eight context buttons,
// each hidden (its image disabled), laid out in a row so pointers can tell them apart.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Interactive.h"

namespace dl::test {

struct HudRow {
  SceneObject* canvas = nullptr;
  SceneObject* panel = nullptr;
  std::vector<Button*> buttons;
};

inline HudRow MakeHudWithButtons(Scene& scene, const std::string& panelName) {
  HudRow row;
  row.canvas = &scene.CreateObject("HUD");
  RectTransform::GetOrAdd(*row.canvas);
  row.canvas->AddComponent<Canvas>();
  row.panel = &scene.CreateObject(panelName, &row.canvas->transform());
  RectTransform::GetOrAdd(*row.panel);
  for (int i = 0; i < Interactive::kButtonCount; ++i) {
    SceneObject& b = scene.CreateObject("Button" + std::to_string(i), &row.panel->transform());
    RectTransform::GetOrAdd(b).anchoredPosition = {static_cast<float>(i * 60), 0};
    b.AddComponent<Image>().SetEnabled(false);
    row.buttons.push_back(&b.AddComponent<Button>());
  }
  return row;
}

}  // namespace dl::test
