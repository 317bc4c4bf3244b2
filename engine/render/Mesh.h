// Mesh: triangle geometry as a shared value (std::shared_ptr<const Mesh>): vertices, normals, texture
// coordinates, triangle indices (three a triangle) and the local bounds. Meshes in use are treated as
// immutable; build a new one to change geometry. The primitive factories return one cached instance each
// (built on first use, shared by every renderer and collider that uses it).
//  - Frame: left-handed, +Y up, +Z forward. Front faces wind clockwise seen from outside.
//  - Primitive sizes: Cube 1x1x1; Sphere radius 0.5; Capsule and Cylinder radius 0.5, height 2, along Y;
//    Plane 10x10 in XZ facing +Y; Quad 1x1 in XY facing -Z (seen from a camera looking along +Z).
//    All are centred on the origin.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh {
 public:
  std::string name = "Mesh";
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  // one per vertex, or empty
  std::vector<Vector2> uv;       // one per vertex, or empty
  std::vector<uint32_t> triangles;
  Bounds bounds;

  /// The local bounds from the vertices (empty mesh: zero bounds at the origin).
  void RecalculateBounds();
  /// Smooth normals from the triangles (area weighted). Bad indices are skipped.
  void RecalculateNormals();
  /// Checks the index count (a multiple of 3), every index against the vertex count, and that normals
  /// and uv are empty or one per vertex. On failure error says what is wrong.
  bool IsValid(std::string* error = nullptr) const;
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
  static std::shared_ptr<const Mesh> Cube() { return Primitive(PrimitiveType::Cube); }
  static std::shared_ptr<const Mesh> Sphere() { return Primitive(PrimitiveType::Sphere); }
  static std::shared_ptr<const Mesh> Capsule() { return Primitive(PrimitiveType::Capsule); }
  static std::shared_ptr<const Mesh> Cylinder() { return Primitive(PrimitiveType::Cylinder); }
  static std::shared_ptr<const Mesh> Plane() { return Primitive(PrimitiveType::Plane); }
  static std::shared_ptr<const Mesh> Quad() { return Primitive(PrimitiveType::Quad); }
  /// A fresh (uncached, editable) copy of a primitive's geometry.
  static std::shared_ptr<Mesh> BuildPrimitive(PrimitiveType type);
};

const char* PrimitiveTypeName(PrimitiveType type);

}  // namespace dl
