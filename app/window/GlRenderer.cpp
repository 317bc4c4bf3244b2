#include "app/window/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "app/window/DynamicGeometry.h"
#include "app/window/EffectShaders.h"
#include "app/window/GlApi.h"
#include "app/window/GlProgram.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl::window {

namespace {

// ---- the one place the engine's frame meets OpenGL ----------------------------------------------------
// Camera space is left-handed (+X right, +Y up, +Z forward) and Camera::projectionMatrix() already maps
// it to OpenGL's clip space (z = -w at the near plane, +w at the far plane). OpenGL's normalised device
// space is left-handed too, so nothing is mirrored between the two and the product can be used as is.
// What differs is the winding: the engine's front faces wind clockwise, OpenGL's default is
// counter-clockwise, hence glFrontFace(GL_CW) wherever culling is on (SetFrontFaceForEngine below).
Matrix4x4 GlViewProjection(const Camera& cam) { return cam.projectionMatrix() * cam.worldToCameraMatrix(); }
void SetFrontFaceForEngine() { glFrontFace(GL_CW); }

void ToGl(const Matrix4x4& m, float out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c * 4 + r] = m.m[c][r];
}

// The upper 3x3 of the inverse transpose, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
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

constexpr const char* kMeshVs = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform int uVertexColor;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
  vColor = uVertexColor == 1 ? aColor : vec4(1.0);
  gl_Position = uViewProj * w;
}
)";

constexpr const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uLit;
uniform vec3 uAmbient;
uniform vec3 uSunDir;    // the way the sunlight travels
uniform vec3 uSunColor;  // colour times intensity; black without a sun
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec4 uPointDirCos[8];  // spot direction and cos(half angle); cos < -1 for a point light
uniform vec3 uPointColor[8];
uniform vec3 uCamPos;
uniform int uFogMode;          // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;       // density, start, end
out vec4 fragColor;
void main() {
  vec4 base = uColor * vColor;
  if (uHasTex == 1) base *= texture(uTex, vUv);
  vec3 c = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
#ifdef POINT_LIGHTS
    // A constant bound: the compiler unrolls it, which software rasterisers run far faster.
    for (int i = 0; i < 8; ++i) {
      if (i >= uPointCount) break;
      vec3 d = uPointPosRange[i].xyz - vWorld;
      float dist = length(d);
      vec3 l = d / max(dist, 1e-4);
      float att = clamp(1.0 - dist / max(uPointPosRange[i].w, 1e-4), 0.0, 1.0);
      att *= att;
      if (uPointDirCos[i].w >= -1.0) {
        float cosAngle = dot(-l, uPointDirCos[i].xyz);
        att *= smoothstep(uPointDirCos[i].w, mix(uPointDirCos[i].w, 1.0, 0.2), cosAngle);
      }
      light += uPointColor[i] * att * max(dot(n, l), 0.0);
    }
#endif
    c *= light;
  }
  if (uFogMode > 0) {
    float d = length(vWorld - uCamPos);
    float f = 1.0;
    if (uFogMode == 1) f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
    else if (uFogMode == 2) f = exp(-uFogParams.x * d);
    else { float x = uFogParams.x * d; f = exp(-x * x); }
    c = mix(uFogColor, c, clamp(f, 0.0, 1.0));
  }
  fragColor = vec4(c, base.a);
}
)";

// A triangle covering the screen, made from gl_VertexID (no vertex buffer needed).
constexpr const char* kFullScreenVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The view ray per corner of the full-screen triangle: far point minus near point. For a perspective or an
// orthographic camera it is linear across the screen, so interpolating it is exact and the fragment
// shader only normalises it.
constexpr const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 ndc = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(ndc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(ndc, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

constexpr const char* kSkyFs = R"(
in vec3 vDir;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform int uHasTex1;
uniform int uHasTex2;
uniform vec4 uTint1;
uniform vec4 uTint2;
uniform float uBlend;
out vec4 fragColor;
const float PI = 3.14159265;
vec4 Side(sampler2D tex, int hasTex, vec4 tint, vec2 uv) {
  return (hasTex == 1 ? textureLod(tex, uv, 0.0) : vec4(1.0)) * tint;
}
void main() {
  vec3 dir = normalize(vDir);
  vec2 uv = vec2(atan(dir.x, dir.z) / (2.0 * PI) + 0.5, asin(clamp(dir.y, -1.0, 1.0)) / PI + 0.5);
  vec4 c = mix(Side(uTex1, uHasTex1, uTint1, uv), Side(uTex2, uHasTex2, uTint2, uv), clamp(uBlend, 0.0, 1.0));
  fragColor = vec4(c.rgb, 1.0);
}
)";

constexpr const char* kEffectPrelude = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Time;
)";

struct MeshGpu {
  std::weak_ptr<const Mesh> source;
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  bool bad = false;
};

struct TextureGpu {
  std::weak_ptr<Texture> source;
  GLuint id = 0;
  uint64_t version = 0;
};

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  int lastUsed = 0;
};

struct MeshUniforms {
  GLint model, viewProj, normalMat, vertexColor, color, tex, hasTex, lit, ambient, sunDir, sunColor, pointCount,
      pointPosRange, pointDirCos, pointColor, camPos, fogMode, fogColor, fogParams;
};

struct SkyUniforms {
  GLint invViewProj, tex1, tex2, hasTex1, hasTex2, tint1, tint2, blend;
};

struct MeshShader {
  GlProgram program;
  MeshUniforms u{};
};

struct Effect {
  GlProgram program;
  GLint mainTex = -1, texelSize = -1, time = -1;
  bool ok = false;
};

struct Draw {
  MeshRenderer* renderer;
  const Material* material;
  MeshGpu* mesh;
  float distance;
};

Color MaterialTint(const Material& m, const char* name, const char* fallback, bool& has) {
  if (m.HasProperty(name)) {
    has = true;
    return m.GetColor(name);
  }
  if (fallback && m.HasProperty(fallback)) {
    has = true;
    return m.GetColor(fallback);
  }
  has = false;
  return Color::white();
}

bool IsTransparent(const Material& m) {
  if (m.color().a < 0.999f) return true;
  const std::string& s = m.shader();
  return s.find("Transparent") != std::string::npos || s.find("Particles") != std::string::npos ||
         s.find("Sprites") != std::string::npos || s.find("Fade") != std::string::npos;
}

bool IsUnlit(const Material& m) { return m.shader().rfind("Unlit", 0) == 0 || m.shader().find("Particles") != std::string::npos; }

}  // namespace

struct GlRenderer::Impl {
  // Two builds of the mesh shader: without point lights (the common case, and much cheaper on software
  // rasterisers) and with them.
  MeshShader plainShader, pointShader;
  MeshUniforms mu{};  // the uniforms of the program in use
  GlProgram skyProgram;
  float pointPosRange[kMaxPointLights * 4] = {}, pointDirCos[kMaxPointLights * 4] = {};
  float pointColors[kMaxPointLights * 3] = {};
  int pointCount = 0;
  SkyUniforms su{};
  GLuint emptyVao = 0;
  GLuint whiteTex = 0;
  GLuint dynVao = 0, dynVbo = 0;
  size_t dynCapacity = 0;
  std::unordered_map<const Mesh*, MeshGpu> meshes;
  std::unordered_map<const Texture*, TextureGpu> textures;
  std::unordered_map<const RenderTexture*, Target> targets;
  std::map<std::string, Effect, std::less<>> effects;
  std::set<std::string, std::less<>> warnedShaders;
  Target frame;
  int frameNo = 0;
  int maxTextureSize = 4096;

  SceneIndex index;
  std::vector<Draw> opaque, transparent;
  const Material defaultMaterial{"Standard"};
  DynamicGeometry dynamic;
  Stats* stats = nullptr;

  // ---- resources ----
  void EnsureTarget(Target& t, int w, int h) {
    w = std::clamp(w, 1, maxTextureSize);
    h = std::clamp(h, 1, maxTextureSize);
    t.lastUsed = frameNo;
    if (t.fbo && t.width == w && t.height == h) return;
    FreeTarget(t);
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("Window: a " + std::to_string(w) + "x" + std::to_string(h) + " render target is incomplete");
  }
  static void FreeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
    t.width = t.height = 0;
  }
  Target& TargetFor(const RenderTexture& rt) {
    Target& t = targets[&rt];
    EnsureTarget(t, rt.width(), rt.height());
    return t;
  }

  MeshGpu* MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end() && it->second.source.expired()) {
      FreeMesh(it->second);
      meshes.erase(it);
      it = meshes.end();
    }
    if (it != meshes.end()) return it->second.bad ? nullptr : &it->second;
    MeshGpu g;
    g.source = mesh;
    std::string why;
    if (!mesh->IsValid(&why)) {
      Log::Warning("Window: mesh \"" + mesh->name + "\" is not drawn: " + why);
      g.bad = true;
      meshes.emplace(mesh.get(), std::move(g));
      return nullptr;
    }
    const Mesh* src = mesh.get();
    Mesh withNormals;
    if (src->normals.size() != src->vertices.size()) {
      withNormals = *src;
      withNormals.RecalculateNormals();
      src = &withNormals;
    }
    const size_t n = src->vertices.size();
    std::vector<float> data(n * 8);
    for (size_t i = 0; i < n; ++i) {
      const Vector3& p = src->vertices[i];
      const Vector3& nr = src->normals[i];
      const Vector2 uv = src->uv.size() == n ? src->uv[i] : Vector2{};
      float* d = &data[i * 8];
      d[0] = p.x; d[1] = p.y; d[2] = p.z;
      d[3] = nr.x; d[4] = nr.y; d[5] = nr.z;
      d[6] = uv.x; d[7] = uv.y;
    }
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttrib4f(3, 1, 1, 1, 1);
    glGenBuffers(1, &g.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(src->triangles.size() * sizeof(uint32_t)),
                 src->triangles.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(src->triangles.size());
    glBindVertexArray(0);
    auto [pos, _] = meshes.emplace(mesh.get(), std::move(g));
    return &pos->second;
  }
  static void FreeMesh(MeshGpu& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ebo) glDeleteBuffers(1, &g.ebo);
    g.vao = g.vbo = g.ebo = 0;
  }

  /// The GL texture for t, or 0 when it has no pixels.
  GLuint TextureFor(const std::shared_ptr<Texture>& t, bool mipmaps) {
    if (!t || !t->hasPixels()) return 0;
    TextureGpu& g = textures[t.get()];
    if (g.id && g.source.lock() != t) {  // another texture at a recycled address
      glDeleteTextures(1, &g.id);
      g.id = 0;
    }
    if (g.id && g.version == t->version()) return g.id;
    g.source = t;
    g.version = t->version();
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return g.id;
  }

  void PurgeCaches() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.source.expired()) {
        FreeMesh(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.source.expired()) {
        if (it->second.id) glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = targets.begin(); it != targets.end();) {
      if (frameNo - it->second.lastUsed > 30) {
        FreeTarget(it->second);
        it = targets.erase(it);
      } else {
        ++it;
      }
    }
  }

  Effect& EffectFor(std::string_view shader) {
    std::string_view name = shader.empty() ? "Hidden/Copy" : shader;
    auto it = effects.find(name);
    if (it != effects.end()) {
      if (it->second.ok) return it->second;
      return effects.find(std::string_view("Hidden/Copy"))->second;
    }
    Effect e;
    std::string_view body;
    for (const EffectShader& s : EffectShaders())
      if (s.name == name) body = s.fragment;
    std::string error;
    if (body.empty()) {
      if (warnedShaders.insert(std::string(name)).second)
        Log::Warning("Window: no image-effect shader named \"" + std::string(name) + "\"; its passes copy the image");
    } else if (!e.program.Build(kFullScreenVs, std::string(kEffectPrelude) + std::string(body), error)) {
      Log::Error("Window: image-effect shader \"" + std::string(name) + "\" does not build (" + error +
                 "); its passes copy the image");
    } else {
      e.ok = true;
      e.mainTex = e.program.Location("_MainTex");
      e.texelSize = e.program.Location("_MainTex_TexelSize");
      e.time = e.program.Location("_Time");
    }
    auto [pos, _] = effects.emplace(std::string(name), std::move(e));
    if (pos->second.ok) return pos->second;
    return EffectFor("Hidden/Copy");
  }

  // ---- lights ----
  /// The enabled point and spot lights, nearest kMaxPointLights in scene order.
  void CollectPointLights() {
    pointCount = 0;
    for (const auto& ref : index.lights()) {
      Light* l = ref.get();
      if (!l || !l->isActiveAndEnabled() || l->type == LightType::Directional || pointCount >= kMaxPointLights) continue;
      const Vector3 p = l->transform().position();
      const Vector3 f = (l->transform().rotation() * Vector3::forward()).normalized();
      const float k = std::isfinite(l->intensity) ? std::max(0.0f, l->intensity) : 0.0f;
      float* pr = &pointPosRange[pointCount * 4];
      float* dc = &pointDirCos[pointCount * 4];
      float* co = &pointColors[pointCount * 3];
      pr[0] = p.x; pr[1] = p.y; pr[2] = p.z; pr[3] = std::max(0.01f, l->range);
      dc[0] = f.x; dc[1] = f.y; dc[2] = f.z;
      dc[3] = l->type == LightType::Spot ? std::cos(l->spotAngle * 0.5f * Mathf::Deg2Rad) : -2.0f;
      co[0] = l->color.r * k; co[1] = l->color.g * k; co[2] = l->color.b * k;
      ++pointCount;
    }
  }

  void UseMeshShader(bool pointLights) {
    const MeshShader& sh = pointLights ? pointShader : plainShader;
    glUseProgram(sh.program.id());
    mu = sh.u;
  }

  /// Program, camera, lighting and fog uniforms for one camera's pass (uniforms live per program).
  void BeginMeshPass(bool pointLights, const Matrix4x4& viewProj, const Vector3& camPos) {
    UseMeshShader(pointLights);
    float vp[16];
    ToGl(viewProj, vp);
    glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, vp);
    glUniform3f(mu.camPos, camPos.x, camPos.y, camPos.z);
    glUniform1i(mu.tex, 0);
    glUniform1i(mu.vertexColor, 0);
    SetLighting();
  }

  void SetLighting() {
    const RenderSettingsState& rs = RenderSettings::State();
    const Color amb = rs.ambientLight;
    glUniform3f(mu.ambient, amb.r, amb.g, amb.b);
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
      glUniform3f(mu.sunDir, d.x, d.y, d.z);
      glUniform3f(mu.sunColor, sun->color.r * k, sun->color.g * k, sun->color.b * k);
    } else {
      glUniform3f(mu.sunDir, 0, -1, 0);
      glUniform3f(mu.sunColor, 0, 0, 0);
    }
    glUniform1i(mu.pointCount, pointCount);
    if (pointCount) {
      glUniform4fv(mu.pointPosRange, pointCount, pointPosRange);
      glUniform4fv(mu.pointDirCos, pointCount, pointDirCos);
      glUniform3fv(mu.pointColor, pointCount, pointColors);
    }
    if (rs.fog) {
      const int mode = rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
      glUniform1i(mu.fogMode, mode);
      glUniform3f(mu.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
      glUniform3f(mu.fogParams, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
    } else {
      glUniform1i(mu.fogMode, 0);
    }
  }

  // ---- drawing ----
  void DrawSky(const Camera& cam, const Matrix4x4& viewProj, const Material& sky) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram.id());
    float inv[16];
    ToGl(viewProj.inverse(), inv);
    glUniformMatrix4fv(su.invViewProj, 1, GL_FALSE, inv);
    const Color bg = cam.backgroundColor;
    bool hasTint1 = false, hasTint2 = false;
    Color t1 = MaterialTint(sky, "_Tint", "_Color", hasTint1);
    Color t2 = MaterialTint(sky, "_Tint2", nullptr, hasTint2);
    GLuint tex1 = TextureFor(sky.GetTexture("_Texture1"), false);
    GLuint tex2 = TextureFor(sky.GetTexture("_Texture2"), false);
    if (!tex1 && !hasTint1) t1 = bg;
    if (!tex2 && !hasTint2) t2 = tex1 || hasTint1 ? t1 : bg;  // one side given: both show it
    if (!tex2 && !hasTint2 && tex1) tex2 = tex1;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex1 ? tex1 : whiteTex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, tex2 ? tex2 : whiteTex);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(su.tex1, 0);
    glUniform1i(su.tex2, 1);
    glUniform1i(su.hasTex1, tex1 ? 1 : 0);
    glUniform1i(su.hasTex2, tex2 ? 1 : 0);
    glUniform4f(su.tint1, t1.r, t1.g, t1.b, t1.a);
    glUniform4f(su.tint2, t2.r, t2.g, t2.b, t2.a);
    float blend = sky.GetFloat("_Blend");
    glUniform1f(su.blend, std::isfinite(blend) ? blend : 0.0f);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->drawCalls;
  }

  void DrawMeshes(RenderSystem& rs, const Camera& cam, const Matrix4x4& viewProj) {
    const FrustumPlanes planes = cam.CalculateFrustumPlanes();
    const Vector3 camPos = cam.transform().position();
    opaque.clear();
    transparent.clear();
    for (const Ref<MeshRenderer>& ref : rs.renderers()) {
      MeshRenderer* r = ref.get();
      if (!r || !r->isActiveAndEnabled()) continue;
      if (!(cam.cullingMask & Layers::Bit(r->gameObject().layer()))) continue;
      std::shared_ptr<const Mesh> mesh = r->mesh();
      if (!mesh || mesh->triangles.empty()) continue;
      const Bounds b = r->bounds();
      if (!planes.Intersects(b)) continue;
      MeshGpu* g = MeshFor(mesh);
      if (!g) continue;
      const Material* m = r->sharedMaterials.empty() || !r->sharedMaterials[0] ? &defaultMaterial : r->sharedMaterials[0].get();
      Draw d{r, m, g, (b.center - camPos).sqrMagnitude()};
      (IsTransparent(*m) ? transparent : opaque).push_back(d);
    }
    std::sort(transparent.begin(), transparent.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });

    CollectPointLights();
    BeginMeshPass(pointCount > 0, viewProj, camPos);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    SetFrontFaceForEngine();

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (const Draw& d : opaque) DrawOne(d);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const Draw& d : transparent) DrawOne(d);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

  void DrawOne(const Draw& d) {
    const Matrix4x4& model = d.renderer->transform().localToWorldMatrix();
    if (!Finite(model)) return;
    float m[16], nm[9];
    ToGl(model, m);
    NormalMatrix(model, nm);
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, m);
    glUniformMatrix3fv(mu.normalMat, 1, GL_FALSE, nm);
    const Color c = d.material->color();
    glUniform4f(mu.color, c.r, c.g, c.b, c.a);
    GLuint tex = TextureFor(d.material->mainTexture(), true);
    glUniform1i(mu.hasTex, tex ? 1 : 0);
    if (tex) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, tex);
    }
    glUniform1i(mu.lit, IsUnlit(*d.material) ? 0 : 1);
    glBindVertexArray(d.mesh->vao);
    glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats->drawCalls;
    stats->triangles += d.mesh->indexCount / 3;
  }

  void DrawDynamic(const Camera& cam, const Matrix4x4& viewProj) {
    dynamic.Build(index, cam);
    if (dynamic.vertices().empty()) return;
    const auto& verts = dynamic.vertices();
    glBindVertexArray(dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
    const size_t bytes = verts.size() * sizeof(DynamicGeometry::Vertex);
    if (bytes > dynCapacity) {
      dynCapacity = bytes * 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    BeginMeshPass(false, viewProj, cam.transform().position());
    float id[16], nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ToGl(Matrix4x4::identity(), id);
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, id);
    glUniformMatrix3fv(mu.normalMat, 1, GL_FALSE, nm);
    glUniform1i(mu.vertexColor, 1);
    glUniform1i(mu.lit, 0);
    glUniform1i(mu.hasTex, 0);
    glUniform4f(mu.color, 1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const DynamicGeometry::Batch& b : dynamic.batches()) {
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
      ++stats->drawCalls;
      stats->triangles += static_cast<int>(b.count / 3);
    }
    glUniform1i(mu.vertexColor, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

  /// Draws the camera into the bound target, inside the given viewport.
  void DrawCamera(RenderSystem& rs, Camera& cam, int vx, int vy, int vw, int vh) {
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Matrix4x4 viewProj = GlViewProjection(cam);
    std::shared_ptr<Material> sky = RenderSettings::skybox();
    switch (cam.clearFlags) {
      case CameraClearFlags::Skybox:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (sky && Finite(viewProj)) DrawSky(cam, viewProj, *sky);
        break;
      case CameraClearFlags::SolidColor:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
      case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
      case CameraClearFlags::Nothing: break;
    }
    if (Finite(viewProj)) {
      DrawMeshes(rs, cam, viewProj);
      DrawDynamic(cam, viewProj);
    }
    glDisable(GL_SCISSOR_TEST);
  }

  void RunBlit(const BlitRecord& b) {
    if (!b.source || !b.destination) return;
    Target& src = TargetFor(*b.source);
    Target& dst = TargetFor(*b.destination);
    if (&src == &dst) return;  // a pass into its own source cannot run; the image stays as it is
    Effect& e = EffectFor(b.material ? b.material->shader() : b.shader);
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, dst.width, dst.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(e.program.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src.color);
    if (e.mainTex >= 0) glUniform1i(e.mainTex, 0);
    if (e.texelSize >= 0)
      glUniform4f(e.texelSize, 1.0f / src.width, 1.0f / src.height, static_cast<float>(src.width),
                  static_cast<float>(src.height));
    if (e.time >= 0) {
      const float t = Time::time();
      glUniform4f(e.time, t / 20.0f, t, 2 * t, 3 * t);
    }
    if (b.material) SetMaterialUniforms(e, *b.material);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats->passes;
  }

  void SetMaterialUniforms(Effect& e, const Material& mat) {
    GLint unit = 1;
    for (const GlProgram::Uniform& u : e.program.uniforms()) {
      if (u.location == e.mainTex || u.location == e.texelSize || u.location == e.time) continue;
      auto it = mat.properties().find(u.name);
      const bool has = it != mat.properties().end();
      const Material::Property* p = has ? &it->second : nullptr;
      const bool number = p && (p->kind == Material::PropertyKind::Float || p->kind == Material::PropertyKind::Int);
      const float f = number ? (p->kind == Material::PropertyKind::Int ? static_cast<float>(p->integer) : p->number) : 0.0f;
      const Vector4 v = p && p->kind == Material::PropertyKind::Vector ? p->vector : Vector4{};
      switch (u.type) {
        case GL_FLOAT: glUniform1f(u.location, f); break;
        case GL_INT:
        case GL_BOOL:
          glUniform1i(u.location, number ? (p->kind == Material::PropertyKind::Int ? p->integer : Mathf::ToIntClamped(f)) : 0);
          break;
        case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
        case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
        case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
        case GL_SAMPLER_2D: {
          GLuint tex = p && p->kind == Material::PropertyKind::Texture ? TextureFor(p->texture, false) : 0;
          glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
          glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTex);
          glUniform1i(u.location, unit++);
          glActiveTexture(GL_TEXTURE0);
          break;
        }
        default: break;
      }
    }
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& error) {
  Impl& m = *impl_;
  for (MeshShader* sh : {&m.plainShader, &m.pointShader}) {
    const std::string defines = sh == &m.pointShader ? "#define POINT_LIGHTS 1\n" : "";
    if (!sh->program.Build(kMeshVs, defines + kMeshFs, error)) return false;
    const GlProgram& p = sh->program;
    sh->u = MeshUniforms{p.Location("uModel"), p.Location("uViewProj"), p.Location("uNormalMat"),
                         p.Location("uVertexColor"), p.Location("uColor"), p.Location("uTex"), p.Location("uHasTex"),
                         p.Location("uLit"), p.Location("uAmbient"), p.Location("uSunDir"), p.Location("uSunColor"),
                         p.Location("uPointCount"), p.Location("uPointPosRange"), p.Location("uPointDirCos"),
                         p.Location("uPointColor"), p.Location("uCamPos"), p.Location("uFogMode"),
                         p.Location("uFogColor"), p.Location("uFogParams")};
  }
  if (!m.skyProgram.Build(kSkyVs, kSkyFs, error)) return false;
  const GlProgram& s = m.skyProgram;
  m.su = SkyUniforms{s.Location("uInvViewProj"), s.Location("uTex1"),  s.Location("uTex2"),  s.Location("uHasTex1"),
                     s.Location("uHasTex2"),     s.Location("uTint1"), s.Location("uTint2"), s.Location("uBlend")};
  GLint maxTex = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
  if (maxTex > 0) m.maxTextureSize = maxTex;
  glGenVertexArrays(1, &m.emptyVao);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &m.whiteTex);
  glBindTexture(GL_TEXTURE_2D, m.whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenVertexArrays(1, &m.dynVao);
  glBindVertexArray(m.dynVao);
  glGenBuffers(1, &m.dynVbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.dynVbo);
  const GLsizei stride = sizeof(DynamicGeometry::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicGeometry::Vertex, x)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(DynamicGeometry::Vertex, rgba)));
  glVertexAttrib3f(1, 0, 1, 0);
  glVertexAttrib2f(2, 0, 0);
  glBindVertexArray(0);
  // The copy pass must exist: every unknown effect falls back to it.
  if (!m.EffectFor("Hidden/Copy").ok) {
    error = "the copy pass does not build";
    return false;
  }
  return true;
}

void GlRenderer::Shutdown() {
  if (!impl_) return;
  Impl& m = *impl_;
  for (auto& [_, g] : m.meshes) Impl::FreeMesh(g);
  m.meshes.clear();
  for (auto& [_, t] : m.textures)
    if (t.id) glDeleteTextures(1, &t.id);
  m.textures.clear();
  for (auto& [_, t] : m.targets) Impl::FreeTarget(t);
  m.targets.clear();
  Impl::FreeTarget(m.frame);
  m.effects.clear();
  m.plainShader.program.Release();
  m.pointShader.program.Release();
  m.skyProgram.Release();
  if (m.emptyVao) glDeleteVertexArrays(1, &m.emptyVao);
  if (m.dynVao) glDeleteVertexArrays(1, &m.dynVao);
  if (m.dynVbo) glDeleteBuffers(1, &m.dynVbo);
  if (m.whiteTex) glDeleteTextures(1, &m.whiteTex);
  m.emptyVao = m.dynVao = m.dynVbo = m.whiteTex = 0;
  m.dynCapacity = 0;
  m.index.Clear();
}

void GlRenderer::BeginFrame(int width, int height) {
  Impl& m = *impl_;
  ++m.frameNo;
  stats_ = Stats{};
  if (m.frameNo % 120 == 0) m.PurgeCaches();
  m.EnsureTarget(m.frame, width, height);
  BindFrame();
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GlRenderer::BindFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->frame.fbo);
  glViewport(0, 0, impl_->frame.width, impl_->frame.height);
}

void GlRenderer::DrawCameras(RenderSystem& rs) {
  Impl& m = *impl_;
  if (!m.frame.fbo) return;
  m.index.Refresh(Engine::Current().scene(), m.frameNo);
  // Every enabled camera draws, in depth order; the render phase just told which of them run effects.
  const std::vector<RenderSystem::CameraImage>& images = rs.cameraImages();
  for (const RenderSystem::CameraImage& img : images) {
    Camera* cam = img.camera;
    if (!cam || !cam->isActiveAndEnabled()) continue;
    ++stats_.cameras;
    const Rect r = cam->pixelRect();
    const int x = Mathf::RoundToInt(r.x), y = Mathf::RoundToInt(r.y);
    const int w = Mathf::RoundToInt(r.width), h = Mathf::RoundToInt(r.height);
    if (w <= 0 || h <= 0) continue;
    if (img.blitCount == 0 || !img.source || !img.result) {
      BindFrame();
      m.DrawCamera(rs, *cam, x, y, w, h);
      continue;
    }
    Target& src = m.TargetFor(*img.source);
    if (cam->clearFlags == CameraClearFlags::Depth || cam->clearFlags == CameraClearFlags::Nothing) {
      // Such a camera draws over what is already there: its image starts as the frame under its rect.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, src.fbo);
      glBlitFramebuffer(x, y, x + w, y + h, 0, 0, src.width, src.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, src.fbo);
    m.DrawCamera(rs, *cam, 0, 0, src.width, src.height);
    const std::span<const BlitRecord> blits = rs.blits();
    for (int k = img.firstBlit; k < img.firstBlit + img.blitCount; ++k)
      if (k >= 0 && static_cast<size_t>(k) < blits.size()) m.RunBlit(blits[static_cast<size_t>(k)]);
    Target& result = m.TargetFor(*img.result);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, result.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.frame.fbo);
    glBlitFramebuffer(0, 0, result.width, result.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  BindFrame();
}

bool GlRenderer::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& m = *impl_;
  if (!m.frame.fbo) return false;
  width = m.frame.width;
  height = m.frame.height;
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  rgba.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row, &rgba[static_cast<size_t>(y) * row]);
  return glGetError() == GL_NO_ERROR;
}

void GlRenderer::Present(int drawableWidth, int drawableHeight) {
  Impl& m = *impl_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m.frame.width, m.frame.height, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace dl::window
