#include "engine/render/Mesh.h"

#include <cmath>

namespace dl {

namespace {

constexpr int kSegments = 24;  // around the Y axis
constexpr int kRings = 16;     // pole to pole on a sphere

struct Builder {
  Mesh& m;
  uint32_t Vertex(const Vector3& p, const Vector3& n, Vector2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
    return static_cast<uint32_t>(m.vertices.size() - 1);
  }
  // Clockwise seen from the side the normal points to (left-handed front face).
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    m.triangles.push_back(a);
    m.triangles.push_back(b);
    m.triangles.push_back(c);
  }
  // a b c d counter-clockwise seen from outside -> two clockwise triangles.
  void QuadCcw(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, c, b);
    Tri(a, d, c);
  }
};

// A face of the cube: centre c, outward normal n, in-plane axes u and v with u x v = -n
// (left-handed: seen from outside, (u, v) runs clockwise).
void CubeFace(Builder& b, const Vector3& n, const Vector3& u, const Vector3& v) {
  const Vector3 c = n * 0.5f;
  uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
  uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
  uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
  uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
  b.Tri(i0, i2, i1);
  b.Tri(i0, i3, i2);
}

// Points around the Y axis at angle a: x = sin a, z = cos a (clockwise seen from above in this frame).
Vector3 Around(float a, float r, float y) { return {std::sin(a) * r, y, std::cos(a) * r}; }

void BuildCube(Mesh& m) {
  Builder b{m};
  // For each face pick u, v so that the front face winds clockwise from outside.
  CubeFace(b, {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
  CubeFace(b, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0});
  CubeFace(b, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  CubeFace(b, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  CubeFace(b, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  CubeFace(b, {0, -1, 0}, {1, 0, 0}, {0, 0, -1});
}

// A surface of revolution: profile points (radius, y, normal in the (r, y) plane) from bottom to top.
struct ProfilePoint {
  float r, y, nr, ny, v;
};
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile) {
  Builder b{m};
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  const int cols = kSegments + 1;
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= kSegments; ++s) {
      float a = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
      Vector3 n = Around(a, p.nr, p.ny);
      b.Vertex(Around(a, p.r, p.y), n.normalized(), {static_cast<float>(s) / kSegments, p.v});
    }
  for (size_t row = 0; row + 1 < profile.size(); ++row)
    for (int s = 0; s < kSegments; ++s) {
      uint32_t a = base + static_cast<uint32_t>(row * cols + s);
      uint32_t c = a + static_cast<uint32_t>(cols);
      // a -> a+1 runs clockwise seen from above, so (a, a+1, c+1, c) is counter-clockwise seen from outside.
      b.QuadCcw(a, c, c + 1, a + 1);
    }
}

void Cap(Mesh& m, float y, float r, bool top) {
  Builder b{m};
  const Vector3 n = top ? Vector3::up() : Vector3::down();
  uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= kSegments; ++s) {
    float a = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
    Vector3 p = Around(a, r, y);
    b.Vertex(p, n, {0.5f + p.x / (2 * r), 0.5f + p.z / (2 * r)});
  }
  for (int s = 0; s < kSegments; ++s) {
    uint32_t i = first + static_cast<uint32_t>(s);
    // Around() runs clockwise seen from above.
    if (top) b.Tri(centre, i, i + 1);
    else b.Tri(centre, i + 1, i);
  }
}

void BuildSphere(Mesh& m) {
  std::vector<ProfilePoint> profile;
  for (int k = 0; k <= kRings; ++k) {
    float t = Mathf::PI * static_cast<float>(k) / kRings;  // 0 at the bottom pole
    float r = std::sin(t), y = -std::cos(t);
    profile.push_back({0.5f * r, 0.5f * y, r, y, static_cast<float>(k) / kRings});
  }
  Revolve(m, profile);
}

void BuildCapsule(Mesh& m) {
  std::vector<ProfilePoint> profile;
  const int half = kRings / 2;
  for (int k = 0; k <= half; ++k) {  // bottom hemisphere, centre y -0.5
    float t = 0.5f * Mathf::PI * static_cast<float>(k) / half;
    float r = std::sin(t), y = -std::cos(t);
    profile.push_back({0.5f * r, -0.5f + 0.5f * y, r, y, 0.25f * static_cast<float>(k) / half});
  }
  for (int k = 0; k <= half; ++k) {  // top hemisphere, centre y +0.5
    float t = 0.5f * Mathf::PI + 0.5f * Mathf::PI * static_cast<float>(k) / half;
    float r = std::sin(t), y = -std::cos(t);
    profile.push_back({0.5f * r, 0.5f + 0.5f * y, r, y, 0.75f + 0.25f * static_cast<float>(k) / half});
  }
  Revolve(m, profile);
}

void BuildCylinder(Mesh& m) {
  Revolve(m, {{0.5f, -1.0f, 1, 0, 0}, {0.5f, 1.0f, 1, 0, 1}});
  Cap(m, 1.0f, 0.5f, true);
  Cap(m, -1.0f, 0.5f, false);
}

void BuildPlane(Mesh& m) {
  Builder b{m};
  constexpr int n = 10;  // 10x10 cells of 1 unit
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      b.Vertex({static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f}, Vector3::up(),
               {static_cast<float>(x) / n, static_cast<float>(z) / n});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t a = static_cast<uint32_t>(z * (n + 1) + x);
      uint32_t c = a + static_cast<uint32_t>(n + 1);
      // Seen from above, a -> c -> c+1 (+Z, then +X) runs clockwise in this frame.
      b.Tri(a, c, c + 1);
      b.Tri(a, c + 1, a + 1);
    }
}

void BuildQuad(Mesh& m) {
  Builder b{m};
  const Vector3 n{0, 0, -1};
  uint32_t i0 = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
  uint32_t i1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
  uint32_t i2 = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
  uint32_t i3 = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
  // Seen from -Z looking along +Z: x right, y up; clockwise is 0 -> 3 -> 2.
  b.Tri(i0, i3, i2);
  b.Tri(i0, i2, i1);
}

}  // namespace

const char* PrimitiveTypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
  }
  return "Unknown";
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = Bounds();
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds = Bounds((lo + hi) * 0.5f, hi - lo);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::zero());
  const size_t n = vertices.size();
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points outwards.
    Vector3 f = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += f;
    normals[b] += f;
    normals[c] += f;
  }
  for (Vector3& v : normals) v = v.sqrMagnitude() > 0 ? v.normalized() : Vector3::up();
}

bool Mesh::IsValid(std::string* error) const {
  auto fail = [&](std::string text) {
    if (error) *error = "Mesh '" + name + "': " + text;
    return false;
  };
  if (triangles.size() % 3 != 0)
    return fail(std::to_string(triangles.size()) + " triangle indices is not a multiple of 3");
  for (size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] >= vertices.size())
      return fail("index " + std::to_string(triangles[i]) + " at " + std::to_string(i) + " is past the " +
                  std::to_string(vertices.size()) + " vertices");
  if (!normals.empty() && normals.size() != vertices.size())
    return fail(std::to_string(normals.size()) + " normals for " + std::to_string(vertices.size()) + " vertices");
  if (!uv.empty() && uv.size() != vertices.size())
    return fail(std::to_string(uv.size()) + " uv for " + std::to_string(vertices.size()) + " vertices");
  for (const Vector3& v : vertices)
    if (!v.IsFinite()) return fail("a vertex is not finite");
  return true;
}

std::shared_ptr<Mesh> Mesh::BuildPrimitive(PrimitiveType type) {
  auto m = std::make_shared<Mesh>();
  m->name = PrimitiveTypeName(type);
  switch (type) {
    case PrimitiveType::Cube: BuildCube(*m); break;
    case PrimitiveType::Sphere: BuildSphere(*m); break;
    case PrimitiveType::Capsule: BuildCapsule(*m); break;
    case PrimitiveType::Cylinder: BuildCylinder(*m); break;
    case PrimitiveType::Plane: BuildPlane(*m); break;
    case PrimitiveType::Quad: BuildQuad(*m); break;
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  // One shared instance per primitive, built on first use (documented static instances).
  static const std::shared_ptr<const Mesh> cache[] = {
      BuildPrimitive(PrimitiveType::Sphere), BuildPrimitive(PrimitiveType::Capsule),
      BuildPrimitive(PrimitiveType::Cylinder), BuildPrimitive(PrimitiveType::Cube),
      BuildPrimitive(PrimitiveType::Plane), BuildPrimitive(PrimitiveType::Quad)};
  const int i = static_cast<int>(type);
  if (i < 0 || i >= static_cast<int>(std::size(cache))) return cache[3];
  return cache[i];
}

}  // namespace dl
