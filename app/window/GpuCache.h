// GpuCache: the GL copies of the engine's meshes, textures and render textures, plus the few fixed
// objects every pass shares (a white texture, an empty vertex array for full-screen triangles).
//  - Meshes and textures are keyed by the engine object's identity and held by weak pointer: an entry
//    whose object is gone is dropped (at once on a lookup that meets it, else at the next purge). A
//    texture is uploaded again when its version() changes. A mesh that fails Mesh::IsValid is logged
//    once and never drawn.
//  - Render targets (colour texture + depth/stencil) are sized on each use, clamped to the context's
//    texture limit; one unused for kTargetIdleFrames frames is freed at a purge.
//  - A mesh of at least kChunkMinTriangles triangles also gets the local bounds of each run of
//    kChunkTriangles triangles in index order, so a pass can skip the runs its camera cannot see (a long
//    track mesh lies mostly behind the camera or off to a side).
//  - BeginFrame() counts frames and purges every kPurgeFrames frames.
// Call everything on the GL thread with the context current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace dl {
class Mesh;
class Texture;
class RenderTexture;
}  // namespace dl

namespace dl::window {

struct MeshGpu {
  struct Chunk {
    int firstIndex = 0, indexCount = 0;
    Bounds bounds;  // of its triangles' vertices, in mesh space
  };
  std::weak_ptr<const Mesh> source;
  unsigned vao = 0, vbo = 0, ebo = 0;
  int indexCount = 0;
  std::vector<Chunk> chunks;  // empty for a mesh drawn whole
  bool bad = false;
};

struct RenderTarget {
  unsigned fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  int lastUsed = 0;
};

class GpuCache {
 public:
  static constexpr int kPurgeFrames = 120;
  static constexpr int kChunkTriangles = 256;
  static constexpr int kChunkMinTriangles = 4 * kChunkTriangles;
  static constexpr int kTargetIdleFrames = 30;

  GpuCache() = default;
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  void Init();
  /// Frees every GL object.
  void Shutdown();
  void BeginFrame();
  int frame() const { return frame_; }

  /// The uploaded mesh, or nullptr for one that cannot be drawn.
  MeshGpu* MeshFor(const std::shared_ptr<const Mesh>& mesh);
  /// The GL texture for t, or 0 when it has no pixels.
  unsigned TextureFor(const std::shared_ptr<Texture>& t, bool mipmaps);
  /// The target of an engine render texture, at its current size.
  RenderTarget& TargetFor(const RenderTexture& rt);
  /// Sizes t to w x h (clamped), creating or re-creating its GL objects; marks it used this frame.
  void EnsureTarget(RenderTarget& t, int w, int h);
  static void FreeTarget(RenderTarget& t);

  unsigned whiteTexture() const { return whiteTex_; }
  unsigned emptyVao() const { return emptyVao_; }

 private:
  void Purge();
  static void FreeMesh(MeshGpu& g);

  struct TextureGpu {
    std::weak_ptr<Texture> source;
    unsigned id = 0;
    uint64_t version = 0;
  };
  std::unordered_map<const Mesh*, MeshGpu> meshes_;
  std::unordered_map<const Texture*, TextureGpu> textures_;
  std::unordered_map<const RenderTexture*, RenderTarget> targets_;
  unsigned whiteTex_ = 0;
  unsigned emptyVao_ = 0;
  int maxTextureSize_ = 4096;
  int frame_ = 0;
};

}  // namespace dl::window
