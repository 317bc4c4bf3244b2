// What the renderer's parts share: the one place the engine's frame meets OpenGL, matrix conversions and
// the frame's counters. Included only by the window's .cpp files and the renderer's part headers.
#pragma once

#include "engine/core/Math.h"

namespace dl {
class Camera;
}

namespace dl::window {

/// What one frame drew.
struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int triangles = 0;
  int passes = 0;
};

// Camera space is left-handed (+X right, +Y up, +Z forward) and Camera::projectionMatrix() already maps
// it to OpenGL's clip space (z = -w at the near plane, +w at the far plane). OpenGL's normalised device
// space is left-handed too, so nothing is mirrored between the two and the product can be used as is.
// What differs is the winding: the engine's front faces wind clockwise, OpenGL's default is
// counter-clockwise, hence SetFrontFaceForEngine() wherever culling is on.
Matrix4x4 GlViewProjection(const Camera& cam);
void SetFrontFaceForEngine();

/// Column-major floats as glUniformMatrix4fv takes them.
void ToGl(const Matrix4x4& m, float out[16]);
/// The upper 3x3 of the inverse transpose, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& model, float out[9]);
bool Finite(const Matrix4x4& m);

}  // namespace dl::window
