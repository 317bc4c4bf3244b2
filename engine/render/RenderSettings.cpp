/*
 * Holds the parts of the settings facade that need the engine, logging or Light; the state is
 * looked up anew on each call, so it belongs to whichever engine is current.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace dl {

RenderSettingsState& RenderSettings::State() { return Engine::Current().System<RenderSystem>().settings(); }

void RenderSettings::SetFogDensity(float d) {
  // NaN passes the d < 0 test, so isfinite has to catch it; zero is accepted.
  if (!std::isfinite(d) || d < 0.0f) {
    Log::Warning("RenderSettings: fog density " + std::to_string(d) + " is not a number >= 0; ignored");
    return;
  }
  State().fogDensity = d;
}

Light* RenderSettings::sun() { return State().sun.get(); }
void RenderSettings::SetSun(Light* light) { State().sun = Ref<Light>(light); }

}  // namespace dl
