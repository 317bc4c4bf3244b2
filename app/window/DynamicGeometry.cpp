/*
 * Turns a scene's particles, trails and lines into one list of coloured triangles for a given
 * camera. SceneIndex::Refresh collects the components, and Build then walks those lists, skipping
 * refs that have gone null and components the camera does not draw. Particles become quads
 * directly, while trails and lines go through Ribbon, which emits one quad per usable segment.
 * Unlit geometry is appended first and lit particles last, so at most two contiguous batches
 * describe the whole list.
 */
#include "app/window/DynamicGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl::window {

namespace {

// Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. NaN and infinities
// become 0, since converting NaN to an integer is undefined.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::isfinite(v) ? Mathf::Clamp01(v) * 255.0f + 0.5f : 0.0f); }

bool Draws(const Camera& cam, const Behaviour& b) {
  return b.isActiveAndEnabled() && (cam.cullingMask & Layers::Bit(b.gameObject().layer())) != 0;
}

}  // namespace

namespace {

template <class T> void Fill(const Scene& scene, std::vector<Ref<T>>& out) {
  out.clear();
  for (T* c : scene.FindObjectsOfType<T>(true)) out.emplace_back(c);
}

}  // namespace

void SceneIndex::Clear() {
  lights_.clear();
  particles_.clear();
  trails_.clear();
  lines_.clear();
}

void SceneIndex::Refresh(const Scene& scene) {
  Fill(scene, lights_);
  Fill(scene, particles_);
  Fill(scene, trails_);
  Fill(scene, lines_);
}

void DynamicGeometry::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& ca,
                           const Color& cb) {
  // a-b on the first edge (colour ca), d-c on the second (colour cb).
  auto v = [](const Vector3& p, const Color& col) {
    return Vertex{p.x, p.y, p.z, {Byte(col.r), Byte(col.g), Byte(col.b), Byte(col.a)}};
  };
  const Vertex va = v(a, ca), vb = v(b, ca), vc = v(c, cb), vd = v(d, cb);
  // Two triangles sharing the diagonal a-c, so the order of the corners decides the winding of
  // both.
  vertices_.insert(vertices_.end(), {va, vb, vc, va, vc, vd});
}

void DynamicGeometry::Ribbon(const std::vector<Vector3>& pts, const Vector3& eye, float w0, float w1,
                             const Color& c0, const Color& c1, bool closed) {
  const size_t n = pts.size();
  if (n < 2) return;
  // Four points give three segments when open and four when closed, the last one joining point 3
  // back to point 0.
  const size_t segments = closed ? n : n - 1;
  auto side = [&](size_t i) {
    // The ribbon's sideways direction at point i: across the path, facing the eye.
    const Vector3& p = pts[i];
    // The direction spans both neighbours, which averages the bend at a joint. An open ribbon's
    // ends use their single neighbour.
    Vector3 along = (i + 1 < n ? pts[i + 1] : (closed ? pts[0] : p)) - (i > 0 ? pts[i - 1] : (closed ? pts[n - 1] : p));
    Vector3 s = Vector3::Cross(along, eye - p);
    float m = s.magnitude();
    // The cross product vanishes when the path points straight at the eye or the neighbours
    // coincide; a fixed axis then avoids dividing by zero.
    return m > 1e-6f ? s / m : Vector3::right();
  };
  for (size_t i = 0; i < segments; ++i) {
    const size_t j = (i + 1) % n;
    const float ti = static_cast<float>(i) / static_cast<float>(segments);
    const float tj = static_cast<float>(i + 1) / static_cast<float>(segments);
    const float wi = 0.5f * Mathf::LerpUnclamped(w0, w1, ti), wj = 0.5f * Mathf::LerpUnclamped(w0, w1, tj);
    // Segment i's end and segment i + 1's start compute the same side and width, so adjacent quads
    // meet without a gap.
    const Vector3 si = side(i) * wi, sj = side(j) * wj;
    // A bad point drops only the segments touching it; the rest of the ribbon is still drawn.
    if (!si.IsFinite() || !sj.IsFinite() || !pts[i].IsFinite() || !pts[j].IsFinite()) continue;
    Quad(pts[i] - si, pts[i] + si, pts[j] + sj, pts[j] - sj, Color::Lerp(c0, c1, ti), Color::Lerp(c0, c1, tj));
  }
}

void DynamicGeometry::Build(const SceneIndex& index, const Camera& cam) {
  vertices_.clear();
  batches_.clear();
  const Transform& ct = cam.transform();
  const Vector3 eye = ct.position();
  const Vector3 right = ct.rotation() * Vector3::right();
  const Vector3 up = ct.rotation() * Vector3::up();

  auto particles = [&](bool lit) {
    for (const auto& ref : index.particles()) {
      const ParticleSystem* ps = ref.get();
      if (!ps || ps->lit != lit || !Draws(cam, *ps)) continue;
      for (const Particle& p : ps->particles()) {
        if (!p.position.IsFinite() || !std::isfinite(p.size)) continue;
        const Vector3 r = right * (0.5f * p.size), u = up * (0.5f * p.size);
        // Clockwise on screen for lit squares: a front face keeps the up normal the shading uses.
        if (lit) Quad(p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u, p.color, p.color);
        else Quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, p.color, p.color);
      }
    }
  };
  size_t start = vertices_.size();
  particles(false);
  for (const auto& ref : index.trails()) {
    const TrailRenderer* t = ref.get();
    if (!t || !Draws(cam, *t) || t->points().empty()) continue;
    scratch_.clear();
    for (const TrailPoint& p : t->points()) scratch_.push_back(p.position);
    const Vector3 head = t->transform().position();
    // The newest point may already sit at the object. Within 1e-4 units (1e-8 squared) the head is
    // left out, avoiding a degenerate last segment.
    if ((head - scratch_.back()).sqrMagnitude() > 1e-8f) scratch_.push_back(head);
    Ribbon(scratch_, eye, t->endWidth, t->startWidth, t->endColor, t->startColor, false);
  }
  for (const auto& ref : index.lines()) {
    const LineRenderer* l = ref.get();
    if (!l || !Draws(cam, *l)) continue;
    l->GetWorldPositions(scratch_);
    // Closing a two-point line would draw its one segment twice, there and back, so a loop needs
    // at least three points.
    Ribbon(scratch_, eye, l->startWidth, l->endWidth, l->startColor, l->endColor, l->loop && scratch_.size() > 2);
  }
  if (vertices_.size() > start) batches_.push_back({start, vertices_.size() - start, false});
  start = vertices_.size();
  particles(true);
  if (vertices_.size() > start) batches_.push_back({start, vertices_.size() - start, true});
}

}  // namespace dl::window
