/*
 * Draws one camera's meshes and dynamic geometry with a shader program per combination of
 * features. Begin must come first for each camera: it records the lights, fog and frustum and
 * sorts the visible renderers into two lists, which DrawOpaque and DrawTransparent then replay
 * through DrawOne. DrawDynamic reuses the same lights and fog for geometry it builds itself. They
 * all obtain programs from Use, which compiles on demand and loads the pass's uniforms once per
 * program and pass. The lists hold raw pointers to renderers, materials and cache entries, so
 * these must stay alive until the drawing is done.
 */
#include "app/window/MeshPass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "app/window/GlApi.h"
#include "app/window/GpuCache.h"
#include "app/window/ShaderSources.h"
#include "engine/core/Log.h"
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

// The alpha limit leaves room for rounding: 0.9995 still counts as opaque. The shader name is
// matched by case-sensitive substring, so the word may stand anywhere in it.
bool IsTransparent(const Material& m) {
  if (m.color().a < 0.999f) return true;
  const std::string& s = m.shader();
  return s.find("Transparent") != std::string::npos || s.find("Particles") != std::string::npos ||
         s.find("Sprites") != std::string::npos || s.find("Fade") != std::string::npos;
}

bool IsUnlit(const Material& m) {
  // rfind with position 0 is a prefix test, so "Unlit" later in the name does not count, whereas
  // "Particles" counts anywhere.
  return m.shader().rfind("Unlit", 0) == 0 || m.shader().find("Particles") != std::string::npos;
}

}  // namespace

MeshPass::TextureMapping MeshPass::MappingOf(const Material& m) {
  TextureMapping map;
  if (m.HasProperty(kMainTexST)) {
    const Vector4 st = m.GetVector(kMainTexST);
    // One non-finite component rejects the whole vector, so scale and offset are never a mix of
    // given and default values.
    if (std::isfinite(st.x) && std::isfinite(st.y) && std::isfinite(st.z) && std::isfinite(st.w)) map.scaleOffset = st;
  }
  map.worldSpace = m.GetFloat(kWorldUV) >= 0.5f;
  return map;
}

// A world-mapped texture defines both TEXTURED and WORLD_UV. Here kWorldUV is the variant's
// enumerator, not the property name MeshPass has under the same identifier. A lit, mesh-mapped
// draw with two point lights and linear fog yields TEXTURED, LIT, POINT_LIGHTS 2 and FOG_MODE 1.
std::string MeshPass::Variant::Defines() const {
  std::string d;
  if (vertexColor) d += "#define VERTEX_COLOR 1\n";
  if (texture != kNoTexture) d += "#define TEXTURED 1\n";
  if (texture == kWorldUV) d += "#define WORLD_UV 1\n";
  if (lit) d += "#define LIT 1\n";
  if (lit && pointLights > 0) d += "#define POINT_LIGHTS " + std::to_string(pointLights) + "\n";
  d += "#define FOG_MODE " + std::to_string(fogMode) + "\n";
  return d;
}

bool MeshPass::Build(Shader& sh, const Variant& v, std::string& error) {
  // Set before the build, so a variant that fails is not compiled again on each draw.
  sh.tried = true;
  const std::string defines = v.Defines();
  if (!sh.program.Build(defines + shaders::kMeshVs, defines + shaders::kMeshFs, error)) return false;
  const GlProgram& p = sh.program;
  // The initialiser is positional and all fields are ints, so its order must follow the Uniforms
  // struct; the compiler would not notice a swap. GL ignores uniform calls at location -1, which
  // lets Use set every pass uniform whatever the variant contains.
  sh.u = Uniforms{p.Location("uModel"), p.Location("uViewProj"), p.Location("uNormalMat"), p.Location("uColor"),
                  p.Location("uTex"), p.Location("uTexST"), p.Location("uAmbient"), p.Location("uSunDir"),
                  p.Location("uSunColor"), p.Location("uPointPosRange"),
                  p.Location("uPointDirCos"), p.Location("uPointColor"), p.Location("uCamPos"),
                  p.Location("uFogColor"), p.Location("uFogParams")};
  return true;
}

bool MeshPass::Init(std::string& error) {
  // The richest variant stands for them all: when it builds, the rest are subsets of it.
  Variant all{Variant::kWorldUV, true, kMaxPointLights, 3, true};
  // This variant's index is ((2 * 10 + 9) * 4 + 3) * 2 + 1 = 239, the last of the 240 slots. A
  // failure here is returned to the caller, while Use only logs one.
  if (!Build(shaders_[static_cast<size_t>(all.Index())], all, error)) return false;
  glGenVertexArrays(1, &dynVao_);
  glBindVertexArray(dynVao_);
  glGenBuffers(1, &dynVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  const GLsizei stride = sizeof(DynamicGeometry::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicGeometry::Vertex, x)));
  glEnableVertexAttribArray(3);
  // GL_TRUE maps each colour byte from 0..255 to 0..1.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(DynamicGeometry::Vertex, rgba)));
  glVertexAttrib3f(1, 0, 1, 0);
  glVertexAttrib2f(2, 0, 0);
  glBindVertexArray(0);
  return true;
}

void MeshPass::Shutdown() {
  for (Shader& sh : shaders_) sh = Shader{};
  current_ = nullptr;
  if (dynVao_) glDeleteVertexArrays(1, &dynVao_);
  if (dynVbo_) glDeleteBuffers(1, &dynVbo_);
  dynVao_ = dynVbo_ = 0;
  // A later Init creates a buffer without storage; a zero capacity makes the next DrawDynamic
  // allocate it.
  dynCapacity_ = 0;
}

// ---------------------------------------------------------------- programs and lights

MeshPass::Shader* MeshPass::Use(const Variant& v) {
  Shader& sh = shaders_[static_cast<size_t>(v.Index())];
  if (!sh.tried) {
    std::string error;
    if (!Build(sh, v, error)) Log::Error("Window: a mesh shader does not build (" + v.Defines() + "): " + error);
  }
  // A variant that failed keeps a zero program id, so its draws are skipped from then on.
  if (!sh.program.id()) return nullptr;
  // current_ mirrors GL's bound program, so it has to be reset wherever other code may have bound
  // another one.
  if (current_ != &sh) {
    glUseProgram(sh.program.id());
    current_ = &sh;
  }
  // Uniform values live in the program object, so one upload lasts for the whole pass, even when
  // other programs are used in between.
  if (sh.pass != pass_) {
    sh.pass = pass_;
    const Uniforms& u = sh.u;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj_);
    glUniform3f(u.camPos, camPos_.x, camPos_.y, camPos_.z);
    glUniform1i(u.tex, 0);
    glUniform3f(u.ambient, ambient_.r, ambient_.g, ambient_.b);
    glUniform3f(u.sunDir, sunDir_.x, sunDir_.y, sunDir_.z);
    glUniform3f(u.sunColor, sunColor_.r, sunColor_.g, sunColor_.b);
    // Mask bits index this pass's light arrays, so an equal mask from an earlier pass may mean
    // other lights. Clearing it makes SetPointLights upload again.
    sh.lights = 0;
    glUniform3f(u.fogColor, fogColor_.r, fogColor_.g, fogColor_.b);
    glUniform3f(u.fogParams, fogParams_.x, fogParams_.y, fogParams_.z);
  }
  return &sh;
}

void MeshPass::CollectPointLights(const SceneIndex& index) {
  pointCount_ = 0;
  for (const auto& ref : index.lights()) {
    Light* l = ref.get();
    // Once the arrays are full, further lights are dropped in index order, not by distance or
    // brightness.
    if (!l || !l->isActiveAndEnabled() || l->type == LightType::Directional || pointCount_ >= kMaxPointLights) continue;
    const Vector3 p = l->transform().position();
    const Vector3 f = (l->transform().rotation() * Vector3::forward()).normalized();
    // Negative or non-finite intensity becomes 0; such a light still takes a slot.
    const float k = std::isfinite(l->intensity) ? std::max(0.0f, l->intensity) : 0.0f;
    float* pr = &pointPosRange_[pointCount_ * 4];
    float* dc = &pointDirCos_[pointCount_ * 4];
    float* co = &pointColors_[pointCount_ * 3];
    pr[0] = p.x; pr[1] = p.y; pr[2] = p.z; pr[3] = std::max(0.01f, l->range);
    dc[0] = f.x; dc[1] = f.y; dc[2] = f.z;
    // spotAngle is the full cone in degrees, so 60 stores cos(30°), about 0.866. Point lights
    // store -2, which no cosine can reach.
    dc[3] = l->type == LightType::Spot ? std::cos(l->spotAngle * 0.5f * Mathf::Deg2Rad) : -2.0f;
    co[0] = l->color.r * k; co[1] = l->color.g * k; co[2] = l->color.b * k;
    ++pointCount_;
  }
}

uint8_t MeshPass::LightsReaching(const Bounds& b) const {
  uint8_t mask = 0;
  const Vector3 lo = b.min(), hi = b.max();
  for (int i = 0; i < pointCount_; ++i) {
    const float* pr = &pointPosRange_[i * 4];
    // The squared distance from the light to the box; a margin keeps pixels on the box's faces, which
    // interpolation may place a rounding error outside it.
    float d2 = 0;
    for (int k = 0; k < 3; ++k) {
      // Distance along one axis, 0 when the light lies between the faces. For a box from 2 to 6, a
      // light at 0 gives 2, one at 4 gives 0 and one at 9 gives 3.
      const float e = std::max({lo[k] - pr[k], 0.0f, pr[k] - hi[k]});
      d2 += e * e;
    }
    const float reach = pr[3] * 1.01f + 0.01f;
    // Phrased as "not farther" so that a NaN distance keeps the light. The eight bits of the mask
    // match kMaxPointLights.
    if (!(d2 > reach * reach)) mask = static_cast<uint8_t>(mask | (1u << i));
  }
  return mask;
}

// Packs the chosen lights into the front slots: mask 5 puts lights 0 and 2 into slots 0 and 1.
// Their number must equal the variant's pointLights, the count its shader was compiled for. The
// glUniform calls act on the program in use, so Use(...) has to come first.
void MeshPass::SetPointLights(Shader& sh, uint8_t lights) {
  if (sh.lights == lights) return;
  sh.lights = lights;
  int n = 0;
  for (int i = 0; i < pointCount_; ++i) {
    if (!(lights & (1u << i))) continue;
    std::copy_n(&pointPosRange_[i * 4], 4, &drawPosRange_[n * 4]);
    std::copy_n(&pointDirCos_[i * 4], 4, &drawDirCos_[n * 4]);
    std::copy_n(&pointColors_[i * 3], 3, &drawColors_[n * 3]);
    ++n;
  }
  glUniform4fv(sh.u.pointPosRange, n, drawPosRange_);
  glUniform4fv(sh.u.pointDirCos, n, drawDirCos_);
  glUniform3fv(sh.u.pointColor, n, drawColors_);
}

void MeshPass::CollectLighting(const SceneIndex& index, const Matrix4x4& viewProj, const Vector3& camPos) {
  // A new number makes the uniforms held by each program stale, so Use reloads them.
  ++pass_;
  ToGl(viewProj, viewProj_);
  camPos_ = camPos;
  CollectPointLights(index);
  const RenderSettingsState& rs = RenderSettings::State();
  ambient_ = rs.ambientLight * kAmbientShare;
  Light* sun = RenderSettings::sun();
  // A disabled sun is treated as missing, which lets the search below choose another directional
  // light.
  if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
  if (!sun)
    for (const auto& ref : index.lights())
      if (Light* l = ref.get(); l && l->isActiveAndEnabled() && l->type == LightType::Directional) {
        sun = l;
        break;
      }
  if (sun) {
    sunDir_ = (sun->transform().rotation() * Vector3::forward()).normalized();
    const float k = std::isfinite(sun->intensity) ? std::max(0.0f, sun->intensity) : 0.0f;
    sunColor_ = Color(sun->color.r * k, sun->color.g * k, sun->color.b * k, 1);
  } else {
    // Without a sun the colour is black, and the direction remains a valid unit vector.
    sunDir_ = Vector3(0, -1, 0);
    sunColor_ = Color(0, 0, 0, 1);
  }
  fogMode_ = 0;
  if (rs.fog) {
    // Any mode other than Linear and Exponential maps to 3. With fog off, the colour and
    // parameters keep their previous values and the mode is 0.
    fogMode_ = rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
    fogColor_ = rs.fogColor;
    fogParams_ = Vector3(rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
  }
}

// ---------------------------------------------------------------- meshes

void MeshPass::Begin(RenderSystem& rs, const SceneIndex& index, const Camera& cam, const Matrix4x4& viewProj,
                     GpuCache& cache) {
  // Kept in a member because DrawOne later tests mesh chunks against the same planes.
  planes_ = cam.CalculateFrustumPlanes();
  const FrustumPlanes& planes = planes_;
  const Vector3 camPos = cam.transform().position();
  CollectLighting(index, viewProj, camPos);
  opaque_.clear();
  transparent_.clear();
  for (const Ref<MeshRenderer>& ref : rs.renderers()) {
    MeshRenderer* r = ref.get();
    if (!r || !r->isActiveAndEnabled()) continue;
    if (!(cam.cullingMask & Layers::Bit(r->gameObject().layer()))) continue;
    // The frustum first: most renderers fail it, and the bounds are kept between frames.
    const Bounds& b = r->bounds();
    if (!planes.Intersects(b)) continue;
    std::shared_ptr<const Mesh> mesh = r->mesh();
    if (!mesh || mesh->triangles.empty()) continue;
    MeshGpu* g = cache.MeshFor(mesh);
    if (!g) continue;
    // Only the first material slot is used; an empty list or null slot falls back to the default
    // material.
    const Material* m =
        r->sharedMaterials.empty() || !r->sharedMaterials[0] ? &defaultMaterial_ : r->sharedMaterials[0].get();
    const unsigned tex = cache.TextureFor(m->mainTexture(), true);
    Variant v;
    v.texture = !tex ? Variant::kNoTexture : MappingOf(*m).worldSpace ? Variant::kWorldUV : Variant::kMeshUV;
    v.lit = !IsUnlit(*m);
    const uint8_t lights = v.lit ? LightsReaching(b) : 0;
    // The program is chosen by the number of lights, while the mask says which ones: masks 3 and 5
    // share the two-light program and differ only in uniforms.
    v.pointLights = static_cast<uint8_t>(std::popcount(lights));
    v.fogMode = fogMode_;
    Draw d{r, m, g, tex, v, lights, (b.center - camPos).sqrMagnitude()};
    (IsTransparent(*m) ? transparent_ : opaque_).push_back(d);
  }
  // Near to far: what is hidden behind a drawn surface fails the depth test before it is shaded. The
  // stable sort keeps the scene's order between equal distances.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
  // Far to near, because blending needs whatever lies behind a surface to be in the target
  // already.
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
}

void MeshPass::DrawOpaque(RenderStats& stats) {
  current_ = nullptr;  // another pass may have changed the program
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  SetFrontFaceForEngine();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  for (const Draw& d : opaque_) DrawOne(d, stats);
  glBindVertexArray(0);
}

void MeshPass::DrawTransparent(RenderStats& stats) {
  if (transparent_.empty()) return;
  current_ = nullptr;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  SetFrontFaceForEngine();
  // Transparent surfaces still test against opaque depth, but writing their own would hide other
  // blended surfaces that are drawn later.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const Draw& d : transparent_) DrawOne(d, stats);
  // Depth writes are restored because the mask also governs depth clears.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void MeshPass::DrawOne(const Draw& d, RenderStats& stats) {
  const Matrix4x4& model = d.renderer->transform().localToWorldMatrix();
  // A NaN or infinite transform would give meaningless positions, so the renderer is skipped
  // before any GL state changes.
  if (!Finite(model)) return;
  Shader* sh = Use(d.variant);
  if (!sh) return;
  // With an empty mask the variant has no point lights compiled in, so there is nothing to upload.
  if (d.lights) SetPointLights(*sh, d.lights);
  const Uniforms& u = sh->u;
  float m[16], nm[9];
  ToGl(model, m);
  NormalMatrix(model, nm);
  glUniformMatrix4fv(u.model, 1, GL_FALSE, m);
  glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, nm);
  const Color c = d.material->color();
  glUniform4f(u.color, c.r, c.g, c.b, c.a);
  if (d.texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    const TextureMapping map = MappingOf(*d.material);
    glUniform4f(u.texST, map.scaleOffset.x, map.scaleOffset.y, map.scaleOffset.z, map.scaleOffset.w);
  }
  glBindVertexArray(d.mesh->vao);
  // glDrawElements takes a byte offset into the bound index buffer: index 768 becomes byte 3072.
  auto draw = [&](int first, int count) {
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += count / 3;
  };
  if (d.mesh->chunks.empty()) {
    draw(0, d.mesh->indexCount);
    return;
  }
  // The chunks inside the frustum, neighbours in one call; the others could not put a pixel on screen.
  int runFirst = 0, runCount = 0;
  // Runs can be merged because MeshFor lays chunks back to back in index order. With full chunks
  // 0, 1 and 3 visible and 2 hidden, the calls are (0, 1536) and (2304, 768).
  for (const MeshGpu::Chunk& c : d.mesh->chunks) {
    Bounds b;
    b.center = model.MultiplyPoint3x4(c.bounds.center);
    // Gives the world-axis box around the transformed chunk: each extent sums the local extents
    // weighted by the absolute matrix entries, as signed ones could cancel out. A quarter turn
    // about y changes extents (4, 1, 2) to (2, 1, 4).
    for (int row = 0; row < 3; ++row)
      b.extents[row] = std::fabs(model.m[0][row]) * c.bounds.extents.x + std::fabs(model.m[1][row]) * c.bounds.extents.y +
                       std::fabs(model.m[2][row]) * c.bounds.extents.z;
    // A little slack, so rounding never drops a chunk that touches the frustum.
    b.extents = b.extents * 1.001f + Vector3(0.001f, 0.001f, 0.001f);
    if (planes_.Intersects(b)) {
      if (runCount == 0) runFirst = c.firstIndex;
      runCount += c.indexCount;
    } else if (runCount > 0) {
      draw(runFirst, runCount);
      runCount = 0;
    }
  }
  // A run that reaches the last chunk has no hidden chunk after it to trigger its draw.
  if (runCount > 0) draw(runFirst, runCount);
}

// ---------------------------------------------------------------- particles, trails, lines

void MeshPass::DrawDynamic(const SceneIndex& index, const Camera& cam, RenderStats& stats) {
  dynamic_.Build(index, cam);
  if (dynamic_.vertices().empty()) return;
  const auto& verts = dynamic_.vertices();
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  const size_t bytes = verts.size() * sizeof(DynamicGeometry::Vertex);
  // Doubling leaves room to grow: a need of 1000 bytes allocates 2000, so a later 1500 fits
  // without a new allocation.
  if (bytes > dynCapacity_) {
    dynCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
  // The normal and uv are constants; drawing meshes from arrays may have left them undefined.
  glVertexAttrib3f(1, 0, 1, 0);
  glVertexAttrib2f(2, 0, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // Shows both sides of each triangle. Culling stays off afterwards; the two mesh passes enable it
  // themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  current_ = nullptr;
  // Identity matrices leave the positions as the builder produced them and the constant normal
  // pointing up.
  float id[16], nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ToGl(Matrix4x4::identity(), id);
  // Lit particles take the sun and all of this camera's lamps, shaded as a surface facing up (the
  // constant normal stands in for the surface's).
  const uint8_t allLights = static_cast<uint8_t>((1u << pointCount_) - 1u);
  for (const DynamicGeometry::Batch& b : dynamic_.batches()) {
    Variant v;
    v.vertexColor = true;
    v.fogMode = fogMode_;
    v.lit = b.lit;
    v.pointLights = b.lit ? static_cast<uint8_t>(pointCount_) : 0;
    Shader* sh = Use(v);
    if (!sh) continue;
    // The mask covers all collected lights: three give 7, and eight give 255, which still fits the
    // byte.
    if (v.pointLights) SetPointLights(*sh, allLights);
    glUniformMatrix4fv(sh->u.model, 1, GL_FALSE, id);
    glUniformMatrix3fv(sh->u.normalMat, 1, GL_FALSE, nm);
    glUniform4f(sh->u.color, 1, 1, 1, 1);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(b.count / 3);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace dl::window
