/*
 * Converts points between world, camera, viewport (0 to 1 across the camera's rectangle) and
 * screen space, and builds the matching matrices and culling planes. Screen points pass through
 * pixelRect() to viewport space, then through ViewportToCamera() and the transform to the world;
 * WorldToScreenPoint() runs the same path backwards. Camera space looks along +z, and z carries
 * the depth through every conversion. Matrices and planes are recomputed on each call, so changes
 * to the fields or transform take effect at once. Cameras register with RenderSystem, which main()
 * and allCameras() query.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace dl {

namespace {
// Depths this close to the camera plane are nudged off it so conversions stay finite.
constexpr float kMinDepth = 1e-6f;
// Keeps the sign, so a point just behind the camera stays behind it. Zero and NaN both become
// +kMinDepth.
float SafeDepth(float z) {
  if (std::fabs(z) >= kMinDepth) return z;
  return z < 0 ? -kMinDepth : kMinDepth;
}
}  // namespace

// Rejects a box only when it lies wholly behind one plane, so a box near a frustum corner can pass
// while being outside. For plane (1, 0, 0, 5) and center x = -7, s is -2: an x extent of 1 gives
// -1 and is rejected, an extent of 3 gives 1 and is kept. Non-finite bounds count as not visible.
bool FrustumPlanes::Intersects(const Bounds& b) const {
  if (!b.center.IsFinite() || !b.extents.IsFinite()) return false;
  for (const Vector4& p : planes) {
    // The box corner furthest along the plane normal.
    float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
    float s = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
    if (s + r < 0.0f) return false;
  }
  return true;
}

float Camera::aspect() const {
  if (aspectSet_) return aspect_;
  Rect r = pixelRect();
  // Written as negated comparisons so that NaN also takes the fallback, which keeps the divisions
  // by aspect() away from zero.
  if (!(r.height > 0.0f) || !(r.width > 0.0f)) return 1.0f;
  return r.width / r.height;
}

void Camera::SetAspect(float a) {
  if (!std::isfinite(a) || a <= 0.0f) {
    Log::Warning("Camera '" + gameObject().name() + "': aspect " + std::to_string(a) +
                 " is not a positive number; ignored");
    return;
  }
  aspect_ = a;
  // From here on aspect() returns the set value and no longer follows pixelRect().
  aspectSet_ = true;
}

// Clamps the edges rather than the size, so a rectangle hanging off the screen loses its hidden
// part: x = -0.25 with width 0.5 on an 800 pixel screen gives 0 to 200. A non-finite edge becomes
// 0 and a negative size becomes 0.
Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  auto clamp01 = [](float v) { return std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; };
  float x0 = clamp01(rect.x), y0 = clamp01(rect.y);
  float x1 = clamp01(rect.x + rect.width), y1 = clamp01(rect.y + rect.height);
  return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}
int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

Camera* Camera::main() {
  Engine* e = Engine::TryCurrent();
  RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
  return rs ? rs->MainCamera() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  Engine* e = Engine::TryCurrent();
  if (RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr) rs->GetCamerasInDepthOrder(out);
  return out;
}

int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

// Unit scale is used on purpose: a scaled object must not stretch the view.
Matrix4x4 Camera::cameraToWorldMatrix() const {
  return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
}
Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

// Maps depth to -1 at the near plane and +1 at the far plane in both modes. In perspective with n
// = 1 and f = 3, row 2 is 2z - 3; divided by w = z, that gives -1 at z = 1 and +1 at z = 3.
Matrix4x4 Camera::projectionMatrix() const {
  Matrix4x4 p;
  const float n = nearClipPlane, f = farClipPlane;
  const float range = (f - n) != 0.0f ? (f - n) : 1e-6f;
  const float a = aspect();
  if (orthographic) {
    // orthographicSize is half the view height: a point at y = s lands on 1.
    const float s = orthographicSize != 0.0f ? orthographicSize : 1e-6f;
    p.Set(0, 0, 1.0f / (s * a));
    p.Set(1, 1, 1.0f / s);
    p.Set(2, 2, 2.0f / range);
    p.Set(2, 3, -(f + n) / range);
  } else {
    // fieldOfView is the full vertical angle in degrees; 90 gives t = 1, and an aspect of 2 then
    // halves the x scale.
    const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float c = t != 0.0f ? 1.0f / t : 1e6f;
    p.Set(0, 0, c / a);
    p.Set(1, 1, c);
    p.Set(2, 2, (f + n) / range);
    p.Set(2, 3, -2.0f * f * n / range);
    // Copies camera z into w, so the later divide by w shrinks distant things.
    p.Set(3, 2, 1.0f);
    p.Set(3, 3, 0.0f);
  }
  return p;
}

// A point is inside when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
// minus another row. Normals point inward, as Intersects() expects. The near plane relies on the
// -1 to 1 depth range of projectionMatrix().
FrustumPlanes Camera::CalculateFrustumPlanes() const {
  const Matrix4x4 vp = projectionMatrix() * worldToCameraMatrix();
  auto row = [&](int r) { return Vector4(vp.Get(r, 0), vp.Get(r, 1), vp.Get(r, 2), vp.Get(r, 3)); };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  FrustumPlanes fp;
  fp.planes[0] = r3 + r0;  // left
  fp.planes[1] = r3 - r0;  // right
  fp.planes[2] = r3 + r1;  // bottom
  fp.planes[3] = r3 - r1;  // top
  fp.planes[4] = r3 + r2;  // near
  fp.planes[5] = r3 - r2;  // far
  for (Vector4& p : fp.planes) {
    // Scales each plane to a unit normal so its value at a point is a true distance; a zero normal
    // is left as it is.
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (len > 0.0f) p = p * (1.0f / len);
  }
  return fp;
}

// Here z is depth along the forward axis, not distance from the camera. With a 90 degree view,
// aspect 2, vx = 1 and z = 10, x comes to 20.
Vector3 Camera::ViewportToCamera(float vx, float vy, float z) const {
  const float nx = vx * 2.0f - 1.0f, ny = vy * 2.0f - 1.0f;
  if (orthographic) return {nx * orthographicSize * aspect(), ny * orthographicSize, z};
  const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  return {nx * t * aspect() * z, ny * t * z, z};
}

// Rays start on the near plane and v.z is ignored. Orthographic rays are all parallel; perspective
// ones aim through the point at depth 1, a direction not normalized here.
Ray Camera::ViewportPointToRay(const Vector3& v) const {
  const Vector3 pos = transform().position();
  const Quaternion rot = transform().rotation();
  const Vector3 onNear = ViewportToCamera(v.x, v.y, nearClipPlane);
  if (orthographic) return Ray(pos + rot * onNear, rot * Vector3::forward());
  const Vector3 dir = ViewportToCamera(v.x, v.y, 1.0f);
  return Ray(pos + rot * onNear, rot * dir);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  return transform().position() + transform().rotation() * ViewportToCamera(v.x, v.y, v.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Vector3 Camera::WorldToViewportPoint(const Vector3& w) const {
  const Vector3 c = Quaternion::Inverse(transform().rotation()) * (w - transform().position());
  float sx, sy;
  if (orthographic) {
    sx = orthographicSize * aspect();
    sy = orthographicSize;
    if (sx == 0.0f) sx = 1e-6f;
    if (sy == 0.0f) sy = 1e-6f;
    return {(c.x / sx + 1.0f) * 0.5f, (c.y / sy + 1.0f) * 0.5f, c.z};
  }
  const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  const float z = SafeDepth(c.z);
  sx = t * aspect() * z;
  sy = t * z;
  if (sx == 0.0f) sx = 1e-6f;
  if (sy == 0.0f) sy = 1e-6f;
  // Returns the true c.z rather than the nudged depth, so callers can tell from its sign that a
  // point is behind the camera.
  return {(c.x / sx + 1.0f) * 0.5f, (c.y / sy + 1.0f) * 0.5f, c.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  const Rect r = pixelRect();
  // An empty rectangle divides by 1 instead of 0, keeping the result finite.
  const float w = r.width > 0.0f ? r.width : 1.0f, h = r.height > 0.0f ? r.height : 1.0f;
  return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  const Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

void Camera::OnCreate() { Engine::Current().System<RenderSystem>().Register(*this); }

// Looks up engine and system without requiring them, since either may already be gone during
// shutdown.
void Camera::OnDestroy() {
  if (Engine* e = Engine::TryCurrent())
    if (auto* rs = e->FindSystem<RenderSystem>()) rs->Unregister(*this);
}

}  // namespace dl
