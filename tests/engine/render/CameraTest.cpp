/*
 * Checks the camera's conversions between world, viewport and screen space mostly against each
 * other: a point is converted one way and back and has to return to where it began. Four tests
 * walk the same table of poses, building a camera for each and destroying it before the next. The
 * others use hand-worked numbers for field of view, aspect and frustum planes, or check which
 * cameras main() and allCameras() report as they are enabled, tagged and ordered.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

class CameraTest : public EngineTest {
 protected:
  Camera& MakeCamera(const std::string& name, const Vector3& pos = {}, const Vector3& euler = {}) {
    SceneObject& o = Make(name);
    o.transform().SetPosition(pos);
    o.transform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct Pose {
  const char* name;
  Vector3 position;
  Vector3 euler;
  bool ortho;
  // Read as orthographicSize when ortho is set, otherwise as fieldOfView in degrees.
  float fovOrSize;
  // Fractions of the screen as x, y, width and height. On the 720 by 1280 screen {0.5, 0.25, 0.5,
  // 0.5} covers x from 360 to 720 and y from 320 to 960.
  Rect rect;
};

const Pose kPoses[] = {
    {"perspective at origin", {0, 0, 0}, {0, 0, 0}, false, 60, {0, 0, 1, 1}},
    {"perspective turned and tilted", {147, 6.7f, -38}, {20, -105, 0}, false, 45, {0, 0, 1, 1}},
    {"perspective rolled, narrow", {-3, 2, 10}, {-10, 200, 30}, false, 27.38f, {0, 0, 1, 1}},
    {"perspective in a half viewport", {1, 1, 1}, {5, 30, 0}, false, 70, {0.5f, 0.25f, 0.5f, 0.5f}},
    {"orthographic", {0, 10, 0}, {90, 0, 0}, true, 5, {0, 0, 1, 1}},
    {"orthographic turned", {4, -2, 8}, {15, 75, 0}, true, 2.109375f, {0, 0, 1, 1}},
};

TEST_F(CameraTest, ScreenRaysProjectBackOntoTheirScreenPointsForEveryPose) {
  // For the half viewport pose some of these, such as {0, 0}, lie outside the camera's rectangle,
  // so the conversions must carry on past its edges and not clamp.
  const Vector2 screenPoints[] = {{360, 640}, {0, 0}, {719, 1279}, {100, 1200}, {650, 30}};
  for (const Pose& p : kPoses) {
    Camera& cam = MakeCamera(p.name, p.position, p.euler);
    cam.orthographic = p.ortho;
    if (p.ortho) cam.orthographicSize = p.fovOrSize;
    else cam.fieldOfView = p.fovOrSize;
    cam.rect = p.rect;
    for (Vector2 s : screenPoints) {
      Ray ray = cam.ScreenPointToRay({s.x, s.y, 0});
      // Every point on a ray has to land on the same pixel, whatever its distance; 0 tests the
      // origin itself.
      for (float d : {0.0f, 1.0f, 25.0f, 300.0f}) {
        Vector3 back = cam.WorldToScreenPoint(ray.GetPoint(d));
        EXPECT_NEAR(back.x, s.x, 0.05f) << p.name << " d=" << d;
        EXPECT_NEAR(back.y, s.y, 0.05f) << p.name << " d=" << d;
      }
      // The ray starts on the near plane.
      Vector3 local = Quaternion::Inverse(cam.transform().rotation()) * (ray.origin - cam.transform().position());
      EXPECT_NEAR(local.z, cam.nearClipPlane, 1e-3f) << p.name;
    }
    Destroy(cam.gameObject());
    // The step lets the destroy take effect, so the next pose does not start with this camera
    // still in the scene.
    Step();
  }
}

TEST_F(CameraTest, ViewportWorldPointsRoundTripWithDepthAlongTheViewAxis) {
  for (const Pose& p : kPoses) {
    Camera& cam = MakeCamera(p.name, p.position, p.euler);
    cam.orthographic = p.ortho;
    if (p.ortho) cam.orthographicSize = p.fovOrSize;
    else cam.fieldOfView = p.fovOrSize;
    cam.rect = p.rect;
    // z is depth along the forward axis, not distance from the camera. In perspective the corner
    // point {1, 1, 50} is therefore more than 50 units away, which is why the check below uses a
    // dot product.
    for (Vector3 v : {Vector3{0.5f, 0.5f, 10}, Vector3{0, 0, 1}, Vector3{1, 1, 50}, Vector3{0.2f, 0.9f, 3.5f}}) {
      Vector3 w = cam.ViewportToWorldPoint(v);
      ExpectNear(cam.WorldToViewportPoint(w), v, 2e-3f, p.name);
      float along = Vector3::Dot(w - cam.transform().position(), cam.transform().forward());
      EXPECT_NEAR(along, v.z, 2e-3f) << p.name;
      // Only x and y change scale and the depth in z is kept, so the screen point leads back to
      // the same world point. In the half viewport {0, 0} becomes pixel (360, 320).
      Vector3 s = cam.ViewportToScreenPoint(v);
      ExpectNear(cam.ScreenToWorldPoint(s), w, 5e-3f, p.name);
    }
    Destroy(cam.gameObject());
    Step();
  }
}

TEST_F(CameraTest, ViewportCentreRayIsTheCameraForward) {
  for (const Pose& p : kPoses) {
    Camera& cam = MakeCamera(p.name, p.position, p.euler);
    cam.orthographic = p.ortho;
    // Field of view, size and rect are left at their defaults because the centre ray does not
    // depend on them.
    Ray r = cam.ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectNear(r.direction, cam.transform().forward(), 1e-5f, p.name);
    ExpectNear(r.origin, cam.transform().position() + cam.transform().forward() * cam.nearClipPlane, 1e-4f, p.name);
    Destroy(cam.gameObject());
    Step();
  }
}

TEST_F(CameraTest, ViewportCornersOfAPerspectiveCameraSpanTheFieldOfView) {
  Camera& cam = MakeCamera("Cam");
  cam.fieldOfView = 90;  // tan(45) = 1: the top edge at depth d is d up
  Screen::SetSize(1000, 500);
  // At depth 4 the half height is 4 * tan(45) = 4, and the aspect of 1000 / 500 = 2 makes the half
  // width 8.
  Vector3 topRight = cam.ViewportToWorldPoint({1, 1, 4});
  ExpectNear(topRight, {8, 4, 4}, 1e-4f, "top right at depth 4, aspect 2");
  // A point to the right in the world shows on the right of the screen (left-handed, +X right).
  EXPECT_GT(cam.WorldToScreenPoint({1, 0, 5}).x, 500.0f);
  EXPECT_GT(cam.WorldToScreenPoint({0, 1, 5}).y, 250.0f);
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithTheConversionsAndMapsNearAndFarToMinusOneAndOne) {
  for (const Pose& p : kPoses) {
    Camera& cam = MakeCamera(p.name, p.position, p.euler);
    cam.orthographic = p.ortho;
    cam.rect = p.rect;
    // The right-hand matrix applies first: world to camera, then projection.
    const Matrix4x4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
    for (Vector3 v : {Vector3{0.3f, 0.7f, 12}, Vector3{1, 0, 2}}) {
      Vector3 ndc = vp.MultiplyPoint(cam.ViewportToWorldPoint(v));
      // Viewport 0 to 1 maps to -1 to 1, so x = 0.3 gives -0.4 and y = 0.7 gives 0.4.
      EXPECT_NEAR(ndc.x, v.x * 2 - 1, 1e-3f) << p.name;
      EXPECT_NEAR(ndc.y, v.y * 2 - 1, 1e-3f) << p.name;
    }
    EXPECT_NEAR(vp.MultiplyPoint(cam.ViewportToWorldPoint({0.5f, 0.5f, cam.nearClipPlane})).z, -1.0f, 1e-3f) << p.name;
    EXPECT_NEAR(vp.MultiplyPoint(cam.ViewportToWorldPoint({0.5f, 0.5f, cam.farClipPlane})).z, 1.0f, 1e-3f) << p.name;
    Destroy(cam.gameObject());
    Step();
  }
}

TEST_F(CameraTest, AspectFollowsTheScreenAndViewportUnlessSet) {
  Camera& cam = MakeCamera("Cam");
  EXPECT_FLOAT_EQ(cam.aspect(), 720.0f / 1280.0f);
  Screen::SetSize(1920, 1080);
  EXPECT_FLOAT_EQ(cam.aspect(), 1920.0f / 1080.0f);
  cam.rect = Rect(0, 0, 0.5f, 1);
  // Half of 1920 is 960 pixels wide, at the full height of 1080.
  EXPECT_FLOAT_EQ(cam.aspect(), 960.0f / 1080.0f);
  cam.SetAspect(4.0f / 3.0f);
  Screen::SetSize(100, 100);
  EXPECT_FLOAT_EQ(cam.aspect(), 4.0f / 3.0f);
  // NaN is refused with one warning, and the aspect set before it stays in force.
  cam.SetAspect(std::nanf(""));
  EXPECT_EQ(log.Count(LogLevel::Warning, "aspect"), 1);
  EXPECT_FLOAT_EQ(cam.aspect(), 4.0f / 3.0f);
  cam.ResetAspect();
  // Following the screen again: half of 100 wide by 100 high gives 0.5.
  EXPECT_FLOAT_EQ(cam.aspect(), 0.5f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& untagged = MakeCamera("Untagged");
  Camera& first = MakeCamera("First");
  first.gameObject().SetTag("MainCamera");
  Camera& second = MakeCamera("Second");
  second.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &first);

  // Enabling, activating and tagging show in the very next call to main(), with no step between.
  // Only the destroy further down is followed by a Step before main() is read.
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  first.SetEnabled(true);
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &second);
  second.gameObject().SetTag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  first.gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), &first);

  Destroy(first.gameObject());
  Step();
  EXPECT_EQ(Camera::main(), nullptr);
  untagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &untagged);
}

TEST_F(CameraTest, AllCamerasAreTheEnabledOnesInDepthOrder) {
  Camera& a = MakeCamera("A");
  a.depth = 1;
  Camera& b = MakeCamera("B");
  b.depth = -1;
  Camera& c = MakeCamera("C");
  c.depth = 1;
  Camera& off = MakeCamera("Off");
  off.depth = 0;
  off.SetEnabled(false);
  // Lowest depth comes first, and A and C, both at 1, keep the order they were made in.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&b, &a, &c}));
  EXPECT_EQ(Camera::allCamerasCount(), 3);
  off.SetEnabled(true);
  b.gameObject().SetActive(false);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&off, &a, &c}));
}

TEST_F(CameraTest, FrustumPlanesKeepWhatIsInFrontAndDropWhatIsBehindOrBeyondFar) {
  Camera& cam = MakeCamera("Cam", {0, 0, 0}, {0, 90, 0});  // looks along +X
  cam.farClipPlane = 100;
  // Computed after farClipPlane is set, so the far plane lies at x = 100.
  FrustumPlanes fp = cam.CalculateFrustumPlanes();
  EXPECT_TRUE(fp.Intersects(Bounds({10, 0, 0}, {1, 1, 1})));
  EXPECT_FALSE(fp.Intersects(Bounds({-10, 0, 0}, {1, 1, 1})));
  EXPECT_FALSE(fp.Intersects(Bounds({150, 0, 0}, {1, 1, 1})));
  // The second argument is the full size, so this box spans x from 99 to 201 and overlaps the last
  // unit before the far plane.
  EXPECT_TRUE(fp.Intersects(Bounds({150, 0, 0}, {102, 1, 1})));  // reaches back inside
  EXPECT_FALSE(fp.Intersects(Bounds({10, 0, 40}, {1, 1, 1})));   // far off to the side
  // A box with a NaN centre counts as outside, not as visible.
  EXPECT_FALSE(fp.Intersects(Bounds({std::nanf(""), 0, 0}, {1, 1, 1})));
}

}  // namespace
}  // namespace dl::test
