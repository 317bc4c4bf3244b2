#include "app/window/MeshPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/window/GlApi.h"
#include "app/window/GpuCache.h"
#include "app/window/ShaderSources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl::window {

namespace {

bool IsTransparent(const Material& m) {
  if (m.color().a < 0.999f) return true;
  const std::string& s = m.shader();
  return s.find("Transparent") != std::string::npos || s.find("Particles") != std::string::npos ||
         s.find("Sprites") != std::string::npos || s.find("Fade") != std::string::npos;
}

bool IsUnlit(const Material& m) {
  return m.shader().rfind("Unlit", 0) == 0 || m.shader().find("Particles") != std::string::npos;
}

}  // namespace

MeshPass::TextureMapping MeshPass::MappingOf(const Material& m) {
  TextureMapping map;
  if (m.HasProperty(kMainTexST)) {
    const Vector4 st = m.GetVector(kMainTexST);
    if (std::isfinite(st.x) && std::isfinite(st.y) && std::isfinite(st.z) && std::isfinite(st.w)) map.scaleOffset = st;
  }
  map.worldSpace = m.GetFloat(kWorldUV) >= 0.5f;
  return map;
}

bool MeshPass::Init(std::string& error) {
  for (Shader* sh : {&plain_, &point_}) {
    const std::string defines = sh == &point_ ? "#define POINT_LIGHTS 1\n" : "";
    if (!sh->program.Build(shaders::kMeshVs, defines + shaders::kMeshFs, error)) return false;
    const GlProgram& p = sh->program;
    sh->u = Uniforms{p.Location("uModel"), p.Location("uViewProj"), p.Location("uNormalMat"),
                     p.Location("uVertexColor"), p.Location("uColor"), p.Location("uTex"), p.Location("uHasTex"),
                     p.Location("uTexST"), p.Location("uWorldUV"),
                     p.Location("uLit"), p.Location("uAmbient"), p.Location("uSunDir"), p.Location("uSunColor"),
                     p.Location("uPointCount"), p.Location("uPointPosRange"), p.Location("uPointDirCos"),
                     p.Location("uPointColor"), p.Location("uCamPos"), p.Location("uFogMode"),
                     p.Location("uFogColor"), p.Location("uFogParams")};
  }
  glGenVertexArrays(1, &dynVao_);
  glBindVertexArray(dynVao_);
  glGenBuffers(1, &dynVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  const GLsizei stride = sizeof(DynamicGeometry::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicGeometry::Vertex, x)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(DynamicGeometry::Vertex, rgba)));
  glVertexAttrib3f(1, 0, 1, 0);
  glVertexAttrib2f(2, 0, 0);
  glBindVertexArray(0);
  return true;
}

void MeshPass::Shutdown() {
  plain_.program.Release();
  point_.program.Release();
  if (dynVao_) glDeleteVertexArrays(1, &dynVao_);
  if (dynVbo_) glDeleteBuffers(1, &dynVbo_);
  dynVao_ = dynVbo_ = 0;
  dynCapacity_ = 0;
}

// ---------------------------------------------------------------- lights

void MeshPass::CollectPointLights(const SceneIndex& index) {
  pointCount_ = 0;
  for (const auto& ref : index.lights()) {
    Light* l = ref.get();
    if (!l || !l->isActiveAndEnabled() || l->type == LightType::Directional || pointCount_ >= kMaxPointLights) continue;
    const Vector3 p = l->transform().position();
    const Vector3 f = (l->transform().rotation() * Vector3::forward()).normalized();
    const float k = std::isfinite(l->intensity) ? std::max(0.0f, l->intensity) : 0.0f;
    float* pr = &pointPosRange_[pointCount_ * 4];
    float* dc = &pointDirCos_[pointCount_ * 4];
    float* co = &pointColors_[pointCount_ * 3];
    pr[0] = p.x; pr[1] = p.y; pr[2] = p.z; pr[3] = std::max(0.01f, l->range);
    dc[0] = f.x; dc[1] = f.y; dc[2] = f.z;
    dc[3] = l->type == LightType::Spot ? std::cos(l->spotAngle * 0.5f * Mathf::Deg2Rad) : -2.0f;
    co[0] = l->color.r * k; co[1] = l->color.g * k; co[2] = l->color.b * k;
    ++pointCount_;
  }
}

void MeshPass::Begin(bool pointLights, const SceneIndex& index, const Matrix4x4& viewProj, const Vector3& camPos) {
  const Shader& sh = pointLights ? point_ : plain_;
  glUseProgram(sh.program.id());
  u_ = sh.u;
  float vp[16];
  ToGl(viewProj, vp);
  glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, vp);
  glUniform3f(u_.camPos, camPos.x, camPos.y, camPos.z);
  glUniform1i(u_.tex, 0);
  glUniform1i(u_.vertexColor, 0);
  SetLighting(index);
}

void MeshPass::SetLighting(const SceneIndex& index) {
  const RenderSettingsState& rs = RenderSettings::State();
  const Color amb = rs.ambientLight * kAmbientShare;
  glUniform3f(u_.ambient, amb.r, amb.g, amb.b);
  Light* sun = RenderSettings::sun();
  if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
  if (!sun)
    for (const auto& ref : index.lights())
      if (Light* l = ref.get(); l && l->isActiveAndEnabled() && l->type == LightType::Directional) {
        sun = l;
        break;
      }
  if (sun) {
    const Vector3 d = (sun->transform().rotation() * Vector3::forward()).normalized();
    const float k = std::isfinite(sun->intensity) ? std::max(0.0f, sun->intensity) : 0.0f;
    glUniform3f(u_.sunDir, d.x, d.y, d.z);
    glUniform3f(u_.sunColor, sun->color.r * k, sun->color.g * k, sun->color.b * k);
  } else {
    glUniform3f(u_.sunDir, 0, -1, 0);
    glUniform3f(u_.sunColor, 0, 0, 0);
  }
  glUniform1i(u_.pointCount, pointCount_);
  if (pointCount_) {
    glUniform4fv(u_.pointPosRange, pointCount_, pointPosRange_);
    glUniform4fv(u_.pointDirCos, pointCount_, pointDirCos_);
    glUniform3fv(u_.pointColor, pointCount_, pointColors_);
  }
  if (rs.fog) {
    const int mode = rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
    glUniform1i(u_.fogMode, mode);
    glUniform3f(u_.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    glUniform3f(u_.fogParams, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
  } else {
    glUniform1i(u_.fogMode, 0);
  }
}

// ---------------------------------------------------------------- meshes

void MeshPass::DrawMeshes(RenderSystem& rs, const SceneIndex& index, const Camera& cam, const Matrix4x4& viewProj,
                          GpuCache& cache, RenderStats& stats) {
  const FrustumPlanes planes = cam.CalculateFrustumPlanes();
  const Vector3 camPos = cam.transform().position();
  opaque_.clear();
  transparent_.clear();
  for (const Ref<MeshRenderer>& ref : rs.renderers()) {
    MeshRenderer* r = ref.get();
    if (!r || !r->isActiveAndEnabled()) continue;
    if (!(cam.cullingMask & Layers::Bit(r->gameObject().layer()))) continue;
    std::shared_ptr<const Mesh> mesh = r->mesh();
    if (!mesh || mesh->triangles.empty()) continue;
    const Bounds b = r->bounds();
    if (!planes.Intersects(b)) continue;
    MeshGpu* g = cache.MeshFor(mesh);
    if (!g) continue;
    const Material* m =
        r->sharedMaterials.empty() || !r->sharedMaterials[0] ? &defaultMaterial_ : r->sharedMaterials[0].get();
    Draw d{r, m, g, (b.center - camPos).sqrMagnitude()};
    (IsTransparent(*m) ? transparent_ : opaque_).push_back(d);
  }
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Draw& a, const Draw& b) { return a.distance > b.distance; });

  CollectPointLights(index);
  Begin(pointCount_ > 0, index, viewProj, camPos);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  SetFrontFaceForEngine();

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  for (const Draw& d : opaque_) DrawOne(d, cache, stats);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const Draw& d : transparent_) DrawOne(d, cache, stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void MeshPass::DrawOne(const Draw& d, GpuCache& cache, RenderStats& stats) {
  const Matrix4x4& model = d.renderer->transform().localToWorldMatrix();
  if (!Finite(model)) return;
  float m[16], nm[9];
  ToGl(model, m);
  NormalMatrix(model, nm);
  glUniformMatrix4fv(u_.model, 1, GL_FALSE, m);
  glUniformMatrix3fv(u_.normalMat, 1, GL_FALSE, nm);
  const Color c = d.material->color();
  glUniform4f(u_.color, c.r, c.g, c.b, c.a);
  GLuint tex = cache.TextureFor(d.material->mainTexture(), true);
  glUniform1i(u_.hasTex, tex ? 1 : 0);
  if (tex) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    const TextureMapping map = MappingOf(*d.material);
    glUniform4f(u_.texST, map.scaleOffset.x, map.scaleOffset.y, map.scaleOffset.z, map.scaleOffset.w);
    glUniform1i(u_.worldUV, map.worldSpace ? 1 : 0);
  }
  glUniform1i(u_.lit, IsUnlit(*d.material) ? 0 : 1);
  glBindVertexArray(d.mesh->vao);
  glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  stats.triangles += d.mesh->indexCount / 3;
}

// ---------------------------------------------------------------- particles, trails, lines

void MeshPass::DrawDynamic(const SceneIndex& index, const Camera& cam, const Matrix4x4& viewProj, RenderStats& stats) {
  dynamic_.Build(index, cam);
  if (dynamic_.vertices().empty()) return;
  const auto& verts = dynamic_.vertices();
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  const size_t bytes = verts.size() * sizeof(DynamicGeometry::Vertex);
  if (bytes > dynCapacity_) {
    dynCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
  // The normal and uv are constants; drawing meshes from arrays may have left them undefined.
  glVertexAttrib3f(1, 0, 1, 0);
  glVertexAttrib2f(2, 0, 0);
  // Lit particles take the lamps too, as meshes do (DrawMeshes collected them for this camera).
  bool anyLit = false;
  for (const DynamicGeometry::Batch& b : dynamic_.batches()) anyLit = anyLit || b.lit;
  Begin(anyLit && pointCount_ > 0, index, viewProj, cam.transform().position());
  float id[16], nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ToGl(Matrix4x4::identity(), id);
  glUniformMatrix4fv(u_.model, 1, GL_FALSE, id);
  glUniformMatrix3fv(u_.normalMat, 1, GL_FALSE, nm);
  glUniform1i(u_.vertexColor, 1);
  glUniform1i(u_.hasTex, 0);
  glUniform4f(u_.color, 1, 1, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const DynamicGeometry::Batch& b : dynamic_.batches()) {
    glUniform1i(u_.lit, b.lit ? 1 : 0);  // the constant normal (up) stands in for the surface's
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(b.count / 3);
  }
  glUniform1i(u_.vertexColor, 0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace dl::window
