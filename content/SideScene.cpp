/*
 * Gives a scene a fixed daylight look and wires a LoadScene to its progress panel. The light goes
 * through the global RenderSettings, so it replaces the sun, sky box, fog and ambient light set
 * there before. The panel is built on the first call and handed back through a reference, and each
 * loader then finds its widgets by name.
 */
#include "content/SideScene.h"

#include "content/Kit.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/LoadScene.h"

namespace dl::content {

void DaylightSky(Scene& scene, Camera* camera) {
  SceneObject& sunObj = scene.CreateObject("Sun");
  sunObj.transform().SetEulerAngles({50, -30, 0});
  Light& sun = sunObj.AddComponent<Light>();
  sun.type = LightType::Directional;
  sun.color = Color::FromBytes(255, 244, 214);
  sun.intensity = 0.9f;
  RenderSettings::SetSun(&sun);
  RenderSettings::SetSkybox(nullptr);
  RenderSettings::SetFog(false);
  RenderSettings::SetAmbientLight(Color::FromBytes(110, 110, 120));
  if (camera) {
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::FromBytes(140, 190, 235);
  }
}

LoadScene& AddLoader(SceneObject& host, SceneObject& hud, int sceneID, SceneObject*& panel) {
  LoadScene& loader = host.AddComponent<LoadScene>();
  loader.sceneID = sceneID;
  // Building sets the caller's pointer, so passing the same variable again reuses the panel; hud
  // is not used in that case.
  if (!panel) {
    RectTransform& p = Fill(Ui(hud, "Loading", {0.5f, 0.5f}, {0, 0}, kDesignSize));
    AddImage(p.gameObject(), Color(0.05f, 0.04f, 0.03f, 0.92f), "Loading");
    Label(p.gameObject(), "Label", {0.5f, 0.5f}, {0, 60}, {400, 50}, "Loading", {36});
    RectTransform& bar = Ui(p.gameObject(), "Bar", {0.5f, 0.5f}, {0, 0}, {420, 26});
    AddImage(bar.gameObject(), palette::BarBack);
    Image& fill = AddImage(Fill(Ui(bar.gameObject(), "Fill", {0.5f, 0.5f}, {0, 0}, {0, 0})).gameObject(), palette::Heal);
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0;
    Label(p.gameObject(), "Percent", {0.5f, 0.5f}, {0, -60}, {400, 50}, "", {32});
    p.gameObject().SetActive(false);
    panel = &p.gameObject();
  }
  loader.panelLoad = panel;
  // New and reused panels alike are searched by these child names, so renaming a widget above
  // without changing its path here leaves the loader's field null. txtbar takes the caption,
  // txtLoad the percentage.
  Transform* label = panel->transform().Find("Label");
  Transform* percent = panel->transform().Find("Percent");
  Transform* fill = panel->transform().Find("Bar/Fill");
  loader.txtbar = label ? label->gameObject().GetComponent<Text>() : nullptr;
  loader.txtLoad = percent ? percent->gameObject().GetComponent<Text>() : nullptr;
  loader.loadBar = fill ? fill->gameObject().GetComponent<Image>() : nullptr;
  return loader;
}

}  // namespace dl::content
