// Light: a light source as data (type, colour, intensity, range, spot angle, shadows). The window lights
// the scene with the enabled lights on active objects; RenderSettings::sun() names the main directional
// light when the scene sets one.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light final : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
  LightShadows shadows = LightShadows::None;
};

}  // namespace dl
