// Graphics::Blit: a full-screen pass from one render target into another through a material's shader
// (or a plain copy without one). Headless nothing is drawn: every blit is recorded (source, destination,
// shader, material) for the frame, and the window replays the records in order with its real passes right
// after the frame. Records are cleared when the next frame begins; their texture pointers are valid for
// that frame only (compare them, don't keep them).
#pragma once

#include <memory>
#include <span>
#include <string>

namespace dl {

class Material;
class RenderTexture;

struct BlitRecord {
  const RenderTexture* source = nullptr;
  const RenderTexture* destination = nullptr;
  std::string sourceName;
  std::string destinationName;
  std::string shader;  // "" for a plain copy
  /// The material, when it is held by a std::shared_ptr (the window reads its properties); else null.
  std::shared_ptr<const Material> material;
  int pass = -1;
  int frame = 0;
};

class Graphics {
 public:
  static void Blit(RenderTexture& source, RenderTexture& destination);
  static void Blit(RenderTexture& source, RenderTexture& destination, Material* material, int pass = -1);
  /// This frame's blits in the order they were made (empty without an engine).
  static std::span<const BlitRecord> blits();
};

}  // namespace dl
