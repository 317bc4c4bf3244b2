// dl_enemy_lineup: renders the game's enemy templates side by side in a window and writes a PNG, to look at
// what a player meets: zombie, vampire, banker, gunman, fort gunman. With --fallen each is killed on its
// second frame and the picture is taken once the corpses lie.
//
//   xvfb-run -a ./build/tools/dl_enemy_lineup --screenshot lineup.png [--fallen] [--near]
//
// --near frames the first three from closer. Needs the window build.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/EnemyTemplates.h"
#include "content/Kit.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/enemies/Bot.h"
#include "game/enemies/EnemyCore.h"
#include "game/enemies/ParrentBot.h"
#include "game/player/HeadTrigger.h"
#include "game/weapons/WeaponContracts.h"
#ifdef DL_HAVE_WINDOW
#include "app/window/Window.h"
#endif

namespace {

using namespace dl;

/// Kills every enemy on its second frame.
class Killer : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> victims;
  int frames = 0;
  void OnUpdate() override {
    if (++frames != 2) return;
    for (const Ref<SceneObject>& v : victims)
      if (v)
        if (auto* bot = v->GetComponent<IBot>()) bot->EventDamage(100000);
  }
};

void BuildLineup(Scene& scene, bool fallen, bool near) {
  SceneObject& world = scene.CreateObject("World");
  content::Box(world, "Ground", {0, -0.5f, 0}, {80, 1, 80}, content::palette::Ground);
  SceneObject& sunObj = scene.CreateObject("Sun");
  sunObj.transform().SetEulerAngles({45, 30, 0});
  Light& sun = sunObj.AddComponent<Light>();
  sun.type = LightType::Directional;
  sun.color = Color::FromBytes(255, 244, 214);
  RenderSettings::SetSun(&sun);
  RenderSettings::SetAmbientLight(Color::FromBytes(120, 120, 130));

  SceneObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition(near ? Vector3{-2.0f, 1.5f, -4.2f} : Vector3{0, 1.7f, -7.5f});
  cam.transform().SetEulerAngles({6, 0, 0});
  cam.AddComponent<Camera>().fieldOfView = 50.0f;

  // The player's head far away, never noticed: behind the camera, so the standing enemies face it; for the
  // fallen ones off to the right, so they fall across the picture and are seen from the side.
  SceneObject& head = scene.CreateObject("Head");
  head.SetTag("Head");
  head.transform().SetPosition(fallen ? Vector3{300, 1.6f, 0} : Vector3{0, 1.6f, -80});
  head.AddComponent<HeadTrigger>();
  scene.CreateObject("ParrentBot").AddComponent<ParrentBot>();

  const TemplateRef kinds[] = {content::ZombieTemplate(), content::VampireTemplate(), content::BankerTemplate(),
                               content::GunmanTemplate(), content::FortGunmanTemplate()};
  Killer& killer = scene.CreateObject("Killer").AddComponent<Killer>();
  float x = fallen ? -5.2f : -4.4f;
  for (const TemplateRef& t : kinds) {
    SceneObject* e = scene.Instantiate(t, {x, -content::kPivotDepth, 0}, Quaternion::Euler(0, fallen ? 90.0f : 180.0f, 0));
    // As the bank does with its banker: the safe code on the note.
    if (auto* bot = e ? e->GetComponent<Bot>() : nullptr)
      if (bot->textCode) bot->textCode->text = "4711";
    if (e && fallen) killer.victims.emplace_back(e);
    x += 2.2f;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string shot = "lineup.png";
  bool fallen = false, near = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) shot = argv[++i];
    else if (!std::strcmp(argv[i], "--fallen")) fallen = true;
    else if (!std::strcmp(argv[i], "--near")) near = true;
    else {
      std::fprintf(stderr, "usage: dl_enemy_lineup [--screenshot FILE] [--fallen] [--near]\n");
      return 2;
    }
  }
#ifdef DL_HAVE_WINDOW
  dl::Engine engine;
  engine.RegisterScene(1, "EnemyLineup", [fallen, near](dl::Scene& s) { BuildLineup(s, fallen, near); });
  dl::WindowOptions w;
  w.scene = 1;
  w.width = 1280;
  w.height = 720;
  w.screenshotFile = shot;
  w.frames = fallen ? 120 : 10;
  w.vsync = false;
  w.seed = 7;
  return dl::RunWindow(engine, w);
#else
  (void)fallen;
  (void)near;
  std::fprintf(stderr, "dl_enemy_lineup: this build has no window\n");
  return 1;
#endif
}
