#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/HandsRig.h"
#include "content/PlayerRig.h"
#include "content/Scenes.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

namespace dl::content {

namespace {

// Sun, sky, fog and the visible sand under the playing field.
void BuildEnvironment(Scene& scene) {
  scene.CreateObject("Directional Light").transform().SetEulerAngles({50, -30, 0});
  SceneObject& ground = scene.CreateObject("Ground");
  ground.transform().SetLocalScale({200, 1, 200});
  {
    if (SceneObject* g = scene.Find("Ground")) AddPrimitiveRenderer(*g, PrimitiveType::Plane, Color::FromBytes(214, 184, 132));
    if (SceneObject* l = scene.Find("Directional Light")) {
      Light& sun = l->AddComponent<Light>();
      sun.type = LightType::Directional;
      sun.color = Color::FromBytes(255, 244, 214);
      sun.intensity = 0.9f;
      RenderSettings::SetSun(&sun);
    }
    // Sky panoramas as vertical gradients (bottom row straight down, top row straight up): day and night.
    auto gradient = [](const char* name, Color below, Color horizon, Color zenith) {
      constexpr int kRows = 64;
      auto t = std::make_shared<Texture>(name, 1, kRows);
      std::vector<uint8_t> px(kRows * 4);
      for (int y = 0; y < kRows; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / kRows;
        const Color c = v < 0.5f ? below : Color::Lerp(horizon, zenith, std::pow((v - 0.5f) * 2.0f, 0.6f));
        px[y * 4 + 0] = static_cast<uint8_t>(c.r * 255.0f);
        px[y * 4 + 1] = static_cast<uint8_t>(c.g * 255.0f);
        px[y * 4 + 2] = static_cast<uint8_t>(c.b * 255.0f);
        px[y * 4 + 3] = 255;
      }
      t->SetPixels(std::move(px));
      return t;
    };
    const Color haze = Color::FromBytes(226, 208, 178);
    auto sky = Material::Create("Skybox/Blended");
    sky->name = "Sky";
    sky->SetTexture("_Texture1", gradient("Day Sky", haze, haze, Color::FromBytes(88, 146, 214)));
    sky->SetTexture("_Texture2", gradient("Night Sky", Color::FromBytes(20, 22, 34), Color::FromBytes(38, 42, 66),
                                          Color::FromBytes(6, 8, 20)));
    sky->SetFloat("_Blend", 0.0f);
    RenderSettings::SetSkybox(sky);
    RenderSettings::SetAmbientLight(Color::FromBytes(92, 92, 102));
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::ExponentialSquared);
    RenderSettings::SetFogColor(haze);
    RenderSettings::SetFogDensity(0.004f);
  }
}

}  // namespace

void BuildGameScene(Scene& scene) {
  BuildEnvironment(scene);
  SceneObject& world = scene.CreateObject("World");
  PlayerRigOptions options;
  options.worldRoot = &world.transform();
  PlayerRig rig = BuildPlayerRig(scene, options);
  if (rig.camera)
    if (Camera* camera = rig.camera->GetComponent<Camera>()) camera->farClipPlane = 2000.0f;
  BuildPickupSamples(scene, &world.transform());
  BuildHandsRig(scene, rig, &world.transform());
}

}  // namespace dl::content
