// CameraRig: the camera-rig service shared by every virtual camera and brain.
//  - Look axes are read through one global, replaceable axis provider `float(axisName)`.
//    SetAxisProvider replaces whatever was set before; an empty function restores the default, which reads
//    the engine's input axes (Input::GetAxis). The provider is dropped (back to the default) when the scene
//    unloads and when its engine is destroyed, because providers are usually bound to scene components.
//  - LiveCamera(): the enabled virtual camera on an active object with the highest priority; ties go to
//    the one enabled most recently.
//  - Once a frame, after every OnLateUpdate and before visibility is computed, each enabled CameraBrain
//    updates the live virtual camera (its look axes read input once per frame) and copies its pose and
//    lens onto the brain's own camera. There are no blends: a change of live camera is a cut.
#pragma once

#include <functional>
#include <string>

namespace dl {

class VirtualCamera;
class CameraBrain;

class CameraRig {
 public:
  using AxisProvider = std::function<float(const std::string&)>;
  static void SetAxisProvider(AxisProvider provider);
  static bool HasCustomAxisProvider();
  /// The provider's value for the axis (the default provider's when none is set).
  static float GetInputAxis(const std::string& axisName);
  /// What the default provider returns.
  static float DefaultAxis(const std::string& axisName);

  static VirtualCamera* LiveCamera();

  // ---- engine side (virtual cameras and brains call these) ----
  static void Register(VirtualCamera& v);
  static void Unregister(VirtualCamera& v);
  static void NoteEnabled(VirtualCamera& v);
  static void Register(CameraBrain& b);
  static void Unregister(CameraBrain& b);
  /// Drops the provider (scene unload, engine teardown).
  static void ResetAxisProvider();
};

}  // namespace dl
