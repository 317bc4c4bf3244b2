/*
 * Switches between cameras with a burst of distortion that calms down afterwards. ButtonCam raises
 * the distortion across the list and turns one camera on, then schedules Settle, which lowers the
 * effect of a single camera.
 */
#include "game/line/CameraRecord.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/line/BadTVEffect.h"

namespace dl {

void CameraRecord::OpenCanvasCamers() {
  if (objCanvas) objCanvas->SetActive(true);
}

void CameraRecord::CloseCanvasCamers() {
  if (objCanvas) objCanvas->SetActive(false);
}

// Does not check the range, so callers must. An empty entry gives nullptr silently, a live camera
// without the effect gives nullptr and a warning.
BadTVEffect* CameraRecord::EffectOf(size_t index) {
  SceneObject* cam = objCam[index].get();
  if (!cam) return nullptr;
  BadTVEffect* fx = cam->GetComponent<BadTVEffect>();
  if (!fx) Log::Warning("CameraRecord: camera '" + cam->name() + "' carries no BadTVEffect");
  return fx;
}

void CameraRecord::ButtonCam(int num) {
  if (num < 0 || static_cast<size_t>(num) >= objCam.size()) {
    Log::Warning("CameraRecord: no camera " + std::to_string(num) + " on '" + gameObject().name() + "' (it has " +
                 std::to_string(objCam.size()) + "); the cameras stay as they were");
    return;
  }
  // Stored for Settle, which takes its target from here when it runs, not from an argument.
  numCam = num;
  for (size_t i = 0; i < objCam.size(); ++i) {
    if (!objCam[i]) continue;
    objCam[i]->SetActive(false);
    if (BadTVEffect* fx = EffectOf(i)) {
      fx->thickDistort = kBurstDistort;
      fx->fineDistort = kBurstDistort;
    }
  }
  if (objCam[static_cast<size_t>(num)]) objCam[static_cast<size_t>(num)]->SetActive(true);
  Invoke("Settle", kSettleDelay, [this] { Settle(); });
}

void CameraRecord::Settle() {
  // numCam and objCam are public and may change during the delay, so the range is checked again.
  if (numCam < 0 || static_cast<size_t>(numCam) >= objCam.size()) return;
  if (BadTVEffect* fx = EffectOf(static_cast<size_t>(numCam))) {
    fx->thickDistort = kSettledThick;
    fx->fineDistort = kSettledFine;
  }
}

}  // namespace dl
