// Camera: a view into the scene, as data plus the conversions between world, viewport and screen.
//  - Frame: the camera looks along its transform's +Z with +Y up (left-handed, the engine's frame). The
//    view and projection matrices here are in that frame; the window converts them for OpenGL in one place.
//  - Viewport coordinates run (0, 0) bottom left to (1, 1) top right of the camera's rect; screen
//    coordinates are pixels with the origin at the bottom left (Screen::width() x Screen::height()).
//    A z given to ...ToWorldPoint and returned by WorldTo...Point is the distance along the view axis.
//  - aspect() is the pixel rect's width / height (it follows Screen) unless SetAspect() fixed it.
//  - Camera::main() is the first enabled camera on an active object tagged "MainCamera" (cameras in the
//    order they were created); allCameras() are the enabled cameras on active objects, in depth order
//    (lower depth first, ties in creation order). Every one of them renders, in that order.
//  - Cameras register with the RenderSystem when created and leave it when destroyed.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace dl {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// Six planes (left, right, bottom, top, near, far) with normals pointing inwards: n.p + d >= 0 inside.
struct FrustumPlanes {
  Vector4 planes[6];
  /// False when the box lies wholly outside one plane (conservative: may say true near corners).
  bool Intersects(const Bounds& b) const;
};

class Camera final : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Rect rect{0, 0, 1, 1};  // normalised viewport
  float depth = 0.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  LayerMask cullingMask = Layers::kAll;

  float aspect() const;
  void SetAspect(float a);
  /// Back to following the screen and the rect.
  void ResetAspect() { aspectSet_ = false; }
  /// rect (clamped to the screen) in pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  static Camera* main();
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();

  // ---- matrices (engine frame) ----
  /// World to camera space: the inverse of the transform's position and rotation (scale ignored).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  /// Camera space (+Z forward) to clip space: x, y, z in [-w, w], w = the view depth for a perspective
  /// camera; z = -w at the near plane and +w at the far plane.
  Matrix4x4 projectionMatrix() const;
  FrustumPlanes CalculateFrustumPlanes() const;

  // ---- conversions ----
  /// A ray from the near plane through the point (z is ignored).
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;

  void OnCreate() override;
  void OnDestroy() override;

 private:
  // The camera-space point on the plane at depth z through the viewport point.
  Vector3 ViewportToCamera(float vx, float vy, float z) const;
  float aspect_ = 1.0f;
  bool aspectSet_ = false;
};

}  // namespace dl
