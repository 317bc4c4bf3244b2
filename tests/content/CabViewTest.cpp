// The start of a run as a player sees it from the deck and from the driver's seat: the line ahead, a bond
// to take, the cab to board, and dials close enough to read, with needles on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "content/LineRig.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/line/Loco.h"
#include "game/line/TriggerCarInput.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"
#include "tests/content/GameSceneFixture.h"

namespace dl::test {
namespace {

// Distance along the ray to the box, or infinity.
float RayBox(const Ray& ray, const Bounds& b) {
  float tMin = 0, tMax = std::numeric_limits<float>::infinity();
  const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const float lo[3] = {b.min().x, b.min().y, b.min().z};
  const float hi[3] = {b.max().x, b.max().y, b.max().z};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-8f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return std::numeric_limits<float>::infinity();
      continue;
    }
    float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return std::numeric_limits<float>::infinity();
  }
  return tMin;
}

// Distance along the ray to the triangle (either side), or infinity.
float RayTriangle(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 e1 = b - a, e2 = c - a;
  const Vector3 p = Vector3::Cross(ray.direction, e2);
  const float det = Vector3::Dot(e1, p);
  if (std::fabs(det) < 1e-12f) return std::numeric_limits<float>::infinity();
  const Vector3 s = ray.origin - a;
  const float u = Vector3::Dot(s, p) / det;
  if (u < 0 || u > 1) return std::numeric_limits<float>::infinity();
  const Vector3 q = Vector3::Cross(s, e1);
  const float v = Vector3::Dot(ray.direction, q) / det;
  if (v < 0 || u + v > 1) return std::numeric_limits<float>::infinity();
  const float d = Vector3::Dot(e2, q) / det;
  return d > 0 ? d : std::numeric_limits<float>::infinity();
}

class CabView : public GameSceneTest {
 protected:
  /// The nearest drawn surface along the ray (its triangles, past a bounds test), and its name.
  float Nearest(const Ray& ray, std::string& name) {
    float best = std::numeric_limits<float>::infinity();
    for (MeshRenderer* r : scene().FindObjectsOfType<MeshRenderer>()) {
      if (!r->enabled() || RayBox(ray, r->bounds()) >= best) continue;
      const std::shared_ptr<const Mesh> mesh = r->mesh();
      if (!mesh) continue;
      const Transform& t = r->transform();
      for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        const float d = RayTriangle(ray, t.TransformPoint(mesh->vertices[mesh->triangles[i]]),
                                    t.TransformPoint(mesh->vertices[mesh->triangles[i + 1]]),
                                    t.TransformPoint(mesh->vertices[mesh->triangles[i + 2]]));
        if (d < best) {
          best = d;
          name = r->gameObject().Path();
        }
      }
    }
    return best;
  }
  /// How many of a grid of rays over the view's middle, from the horizon up, meet something within reach.
  int BlockedRays(const Camera& camera, float reach, std::string& what) {
    int blocked = 0;
    for (float x = 0.3f; x <= 0.701f; x += 0.1f)
      for (float y = 0.45f; y <= 0.751f; y += 0.1f) {
        std::string name;
        if (Nearest(camera.ViewportPointToRay({x, y, 0}), name) < reach) {
          ++blocked;
          what += name + " ";
        }
      }
    return blocked;
  }
  Loco& Train() { return Only<Loco>(); }
};

TEST_F(CabView, FromTheStartTheViewIsTheLineAheadNotAWall) {
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  std::string what;
  EXPECT_LE(BlockedRays(*camera, 2.5f, what), 2) << "near the start view: " << what;
  // The track runs on ahead of the view's centre.
  std::string name;
  const Ray ahead = camera->ViewportPointToRay({0.5f, 0.45f, 0});
  EXPECT_GT(Nearest(ahead, name), 10.0f) << name;
}

TEST_F(CabView, OnEitherTrainTheFirstETakesTheBondAheadTheSecondBoardsTheCab) {
  for (int train = 1; train <= 2; ++train) {
    SCOPED_TRACE("train " + std::to_string(train));
    if (train == 2) {
      // Chosen in the menu: the run start switches the first train off and the second on.
      Prefs::SetInt("TrainPlay", 1);
      ASSERT_TRUE(engine.LoadSceneNow(content::kGameScene));
      Step(3);
      Prefs::DeleteKey("TrainPlay");
    }
    const std::string path = "LineRoot1/Loco" + std::to_string(train);
    ASSERT_TRUE(Obj(path).activeInHierarchy());
    TriggerCarInput& cab = Get<TriggerCarInput>(path + "/Cab");
    Interactive& hub = Only<Interactive>();
    EXPECT_FLOAT_EQ(hub.rayDistance, 2.3f);
    ASSERT_TRUE(hub.hitObject);
    EXPECT_EQ(hub.hitObject->tag(), "Bond");
    const int bonds = Prefs::GetInt("Bond", 0);
    Press(KeyCode::E);
    EXPECT_EQ(Prefs::GetInt("Bond", 0), bonds + 1);
    Step();
    ASSERT_TRUE(hub.hitObject);
    EXPECT_EQ(hub.hitObject.get(), &cab.gameObject());
    ASSERT_TRUE(cab.col);
    EXPECT_TRUE(cab.col->isTrigger()) << "the cab is met by the ray but never walked into";
    Press(KeyCode::E);
    EXPECT_TRUE(Get<Loco>(path).isLoco);
    ThirdPersonController& body = Only<ThirdPersonController>();
    EXPECT_TRUE(body.isInter);
    EXPECT_EQ(body.transform().position(), cab.poinInput->position());
  }
}

TEST_F(CabView, SeatedTheDialsFaceTheDriverCloseEnoughToReadAndTheLineShowsAhead) {
  Press(KeyCode::E);
  Press(KeyCode::E);
  ASSERT_TRUE(Train().isLoco);
  Step(5);
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  const Vector3 eye = camera->transform().position();
  struct Dial {
    const char* path;
    Transform* needle;
  };
  for (const Dial d : {Dial{"LineRoot1/Loco1/SpeedGauge", Train().arrowSpeed.get()},
                       Dial{"LineRoot1/Loco1/FuelGauge", Train().arrow.get()}}) {
    SCOPED_TRACE(d.path);
    Transform& dial = Obj(d.path).transform();
    const Vector3 toEye = (eye - dial.position()).normalized();
    EXPECT_GT(Vector3::Dot(dial.up(), toEye), 0.95f) << "the face turns to the seated eye";
    const float distance = (eye - dial.position()).magnitude();
    EXPECT_LT(distance, 1.3f);
    const Vector3 v = camera->WorldToViewportPoint(dial.position());
    EXPECT_GT(v.x, 0.1f);
    EXPECT_LT(v.x, 0.9f);
    EXPECT_GT(v.y, 0.05f);
    EXPECT_LT(v.y, 0.45f) << "below the line of sight";
    // The face spans at least a tenth of the view's height.
    const float faceDeg = 2.0f * std::atan(0.09f / distance) * Mathf::Rad2Deg;
    EXPECT_GT(faceDeg / camera->fieldOfView, 0.1f);
    // The needle lies on the face's visible side.
    ASSERT_NE(d.needle, nullptr);
    Transform* bar = d.needle->Find("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(Vector3::Dot(bar->position() - dial.position(), dial.up()), 0.005f);
  }
  std::string name;
  EXPECT_GT(Nearest(camera->ViewportPointToRay({0.5f, 0.5f, 0}), name), 50.0f) << name;
}

}  // namespace
}  // namespace dl::test

namespace dl::test {
namespace {

// The cab's layout leaves the firebox fed the way the README tells a newcomer: Drag a coal piece from the
// tender and carry it to the firebox door.
TEST_F(CabView, CoalCarriedFromTheTenderWithDragFeedsTheFirebox) {
  VirtualCamera& view = Only<VirtualCamera>();
  ThirdPersonController& body = Only<ThirdPersonController>();
  Interactive& hub = Only<Interactive>();
  Loco& train = Train();
  const float fuel = train.currentFuel;
  // Behind the stand, turned to the tender, looking down at a coal piece.
  body.transform().SetPosition(train.transform().TransformPoint({0.35f, 1.0f, -4.8f}));
  view.SetHorizontalAngle(190.6f);
  view.SetVerticalAngle(60.0f);
  StepSeconds(1.2f);  // the carrier takes nothing in the first second of a run
  ASSERT_TRUE(hub.hitObject);
  ASSERT_NE(hub.hitObject->name().find("Coal"), std::string::npos) << hub.hitObject->name();
  ASSERT_TRUE(EventSystem::Click(Obj("HUD/Buttons/Drag")));
  Step(2);
  ASSERT_TRUE(hub.isPickUp);
  // Up to the firebox door, looking down at it.
  body.transform().SetPosition(train.transform().TransformPoint({0.35f, 1.0f, -3.3f}));
  view.SetHorizontalAngle(0.0f);
  view.SetVerticalAngle(50.0f);
  StepSeconds(1.5f);
  EXPECT_NEAR(train.currentFuel, fuel + content::kCoalFuel, 0.5f);
}

}  // namespace
}  // namespace dl::test
