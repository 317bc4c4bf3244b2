/*
 * Creates GL objects for engine meshes, textures and render textures when a pass first asks for
 * them, then answers later requests from three maps keyed by object address. An address can be
 * reused once its object dies, so the mesh and texture lookups check the stored weak pointer
 * before they use an entry. Targets carry no such pointer and age out by frame number instead:
 * BeginFrame advances frame_, EnsureTarget stamps it into the target, and Purge compares the two.
 */
#include "app/window/GpuCache.h"

#include <algorithm>
#include <vector>

#include "app/window/GlApi.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace dl::window {

void GpuCache::Init() {
  GLint maxTex = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
  // If the query yields nothing usable, the default limit stays, so the clamps in EnsureTarget
  // keep an upper bound of at least 1.
  if (maxTex > 0) maxTextureSize_ = maxTex;
  glGenVertexArrays(1, &emptyVao_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; with only level 0 present the texture would
  // count as incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GpuCache::Shutdown() {
  for (auto& [_, g] : meshes_) FreeMesh(g);
  meshes_.clear();
  for (auto& [_, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
  textures_.clear();
  for (auto& [_, t] : targets_) FreeTarget(t);
  targets_.clear();
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (whiteTex_) glDeleteTextures(1, &whiteTex_);
  emptyVao_ = whiteTex_ = 0;
}

void GpuCache::BeginFrame() {
  ++frame_;
  // The count is raised first, so purges fall on frames 120, 240 and so on.
  if (frame_ % kPurgeFrames == 0) Purge();
}

void GpuCache::EnsureTarget(RenderTarget& t, int w, int h) {
  // Clamping comes before the size comparison, so a request above the limit still matches the
  // existing target and does not rebuild it on each call. With a limit of 4096, 0 x 5000 becomes 1
  // x 4096.
  w = std::clamp(w, 1, maxTextureSize_);
  h = std::clamp(h, 1, maxTextureSize_);
  // Stamped before the early return, so a target that is merely reused also counts as used.
  t.lastUsed = frame_;
  if (t.fbo && t.width == w && t.height == h) return;
  FreeTarget(t);
  t.width = w;
  t.height = h;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Without edge clamping, linear filtering at the border would blend in texels from the opposite
  // side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, &t.fbo);
  // The new framebuffer stays bound after a rebuild but not after the early return above, so a
  // caller has to bind the target itself.
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("Window: a " + std::to_string(w) + "x" + std::to_string(h) + " render target is incomplete");
}

void GpuCache::FreeTarget(RenderTarget& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // A zero fbo is what makes EnsureTarget build again, and zero names make a second call do
  // nothing.
  t.fbo = t.color = t.depth = 0;
  t.width = t.height = 0;
}

RenderTarget& GpuCache::TargetFor(const RenderTexture& rt) {
  // A first lookup inserts a zeroed entry, which EnsureTarget then builds. The returned reference
  // survives later insertions into the map but not the entry's removal by Purge.
  RenderTarget& t = targets_[&rt];
  EnsureTarget(t, rt.width(), rt.height());
  return t;
}

MeshGpu* GpuCache::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  // The caller's mesh is alive, so an expired entry under its address belongs to an earlier mesh
  // that lived there.
  if (it != meshes_.end() && it->second.source.expired()) {
    FreeMesh(it->second);
    meshes_.erase(it);
    it = meshes_.end();
  }
  if (it != meshes_.end()) return it->second.bad ? nullptr : &it->second;
  MeshGpu g;
  g.source = mesh;
  std::string why;
  if (!mesh->IsValid(&why)) {
    Log::Warning("Window: mesh \"" + mesh->name + "\" is not drawn: " + why);
    // The bad entry stays in the map, so later lookups return nullptr without validating or
    // logging again.
    g.bad = true;
    meshes_.emplace(mesh.get(), std::move(g));
    return nullptr;
  }
  const Mesh* src = mesh.get();
  Mesh withNormals;
  // Normals that are missing or differ in number are computed on a local copy, because the shared
  // mesh is const.
  if (src->normals.size() != src->vertices.size()) {
    withNormals = *src;
    withNormals.RecalculateNormals();
    src = &withNormals;
  }
  const size_t n = src->vertices.size();
  // Eight floats per vertex: vertex 2 starts at float 16, with its position in 16 to 18, normal in
  // 19 to 21 and uv in 22 to 23.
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
  // The vertex array records this binding, so it must be made while g.vao is bound; drawing later
  // binds only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(src->triangles.size() * sizeof(uint32_t)),
               src->triangles.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<int>(src->triangles.size());
  // A mesh of 1100 triangles has 3300 indices, above the minimum of 3072. It gets four chunks of
  // 768 indices and a last one of 228, starting at 3072.
  if (g.indexCount >= kChunkMinTriangles * 3) {
    for (int first = 0; first < g.indexCount; first += kChunkTriangles * 3) {
      MeshGpu::Chunk c;
      c.firstIndex = first;
      c.indexCount = std::min(kChunkTriangles * 3, g.indexCount - first);
      // Seeding both corners from a real vertex keeps the origin out of the box.
      Vector3 lo = src->vertices[src->triangles[static_cast<size_t>(first)]], hi = lo;
      for (int i = first; i < first + c.indexCount; ++i) {
        const Vector3& v = src->vertices[src->triangles[static_cast<size_t>(i)]];
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
      }
      c.bounds = Bounds((lo + hi) * 0.5f, hi - lo);
      g.chunks.push_back(c);
    }
  }
  glBindVertexArray(0);
  // The returned pointer survives later insertions, but ends when the entry is erased.
  auto [pos, _] = meshes_.emplace(mesh.get(), std::move(g));
  return &pos->second;
}

void GpuCache::FreeMesh(MeshGpu& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ebo) glDeleteBuffers(1, &g.ebo);
  g.vao = g.vbo = g.ebo = 0;
}

// The mipmaps flag matters only when an upload happens; a call that finds the current version
// returns the texture with the filtering it already has.
unsigned GpuCache::TextureFor(const std::shared_ptr<Texture>& t, bool mipmaps) {
  if (!t || !t->hasPixels()) return 0;
  TextureGpu& g = textures_[t.get()];
  if (g.id && g.source.lock() != t) {  // another texture at a recycled address
    glDeleteTextures(1, &g.id);
    // Clearing the id forces an upload even if the new texture has the same version number as the
    // old one.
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
  // Runs after the upload so that the smaller levels are derived from the new pixels.
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return g.id;
}

void GpuCache::Purge() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      FreeMesh(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    // At frame 120 a target last used in frame 89 is freed (31 > 30), while one from frame 90
    // stays until a later purge.
    if (frame_ - it->second.lastUsed > kTargetIdleFrames) {
      FreeTarget(it->second);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace dl::window
