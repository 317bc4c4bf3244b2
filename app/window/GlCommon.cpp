/*
 * Turns engine cameras and matrices into the values GL calls take; the winding setting is the one
 * piece of GL state touched here.
 */
#include "app/window/GlCommon.h"

#include <cmath>

#include "app/window/GlApi.h"
#include "engine/render/Camera.h"

namespace dl::window {

Matrix4x4 GlViewProjection(const Camera& cam) { return cam.projectionMatrix() * cam.worldToCameraMatrix(); }

void SetFrontFaceForEngine() { glFrontFace(GL_CW); }

void ToGl(const Matrix4x4& m, float out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c * 4 + r] = m.m[c][r];
}

void NormalMatrix(const Matrix4x4& model, float out[9]) {
  // The swapped indices do the transposing: out[3] is inv.m[0][1]. A model scaled by 2 along x
  // gives out[0] = 0.5.
  const Matrix4x4 inv = model.inverse();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.m[r][c];
}

bool Finite(const Matrix4x4& m) {
  for (auto& col : m.m)
    for (float v : col)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace dl::window
