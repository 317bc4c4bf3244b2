// DynamicGeometry: particles, trails and lines as camera-facing, vertex-coloured triangles, rebuilt for
// each camera every frame into one reused vertex list (no allocation once it has grown).
//  - Particles: a square of the particle's size facing the camera, in its colour; lit systems' squares go
//    in a batch of their own, wound to face the camera as a front face, for the pass to shade.
//  - Trails: a ribbon through the points, oldest to newest, then the object's own position; width and
//    colour go from endWidth/endColor at the oldest point to startWidth/startColor at the head.
//  - Lines: a ribbon through the world positions, startWidth/startColor at the first point to
//    endWidth/endColor at the last (closed when `loop`).
// Only enabled components on active objects whose layer the camera draws. The scene's lights, particle
// systems, trails and lines are looked up by type every frame (SceneIndex; the scene keeps its components
// by class, so this costs what it finds, not the size of the scene).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace dl {
class Camera;
class Scene;
class Light;
class ParticleSystem;
class TrailRenderer;
class LineRenderer;
}  // namespace dl

namespace dl::window {

/// The components the window draws that have no registry of their own, in the scene's creation order
/// (inactive ones included; the passes check them as they draw).
class SceneIndex {
 public:
  void Refresh(const Scene& scene);
  const std::vector<Ref<Light>>& lights() const { return lights_; }
  const std::vector<Ref<ParticleSystem>>& particles() const { return particles_; }
  const std::vector<Ref<TrailRenderer>>& trails() const { return trails_; }
  const std::vector<Ref<LineRenderer>>& lines() const { return lines_; }
  void Clear();

 private:
  std::vector<Ref<Light>> lights_;
  std::vector<Ref<ParticleSystem>> particles_;
  std::vector<Ref<TrailRenderer>> trails_;
  std::vector<Ref<LineRenderer>> lines_;
};

class DynamicGeometry {
 public:
  struct Vertex {
    float x, y, z;
    uint8_t rgba[4];
  };
  struct Batch {
    size_t first = 0;
    size_t count = 0;
    bool lit = false;
  };

  /// Everything index holds that cam sees, as triangles.
  void Build(const SceneIndex& index, const Camera& cam);
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<Batch>& batches() const { return batches_; }

 private:
  void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& ca,
            const Color& cb);
  void Ribbon(const std::vector<Vector3>& points, const Vector3& eye, float widthFirst, float widthLast,
              const Color& colorFirst, const Color& colorLast, bool closed);
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<Vector3> scratch_;
};

}  // namespace dl::window
