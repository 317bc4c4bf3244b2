// Textures as data: a name, a size in pixels and, optionally, RGBA8 pixels (row by row from the bottom
// row up, 4 bytes a pixel). Headless nothing is uploaded; the window uploads a texture's pixels the first
// time it draws it and again whenever `version()` changes. Textures are shared values (std::shared_ptr):
// materials and render settings hold them, nothing owns them exclusively.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

class Texture {
 public:
  Texture() = default;
  /// Sizes below 1 become 1 (with a warning).
  Texture(std::string name, int width, int height);
  virtual ~Texture() = default;

  /// width x height pixels of one colour (a 1x1 by default), pixels filled in.
  static std::shared_ptr<Texture> Solid(const Color& color, int width = 1, int height = 1,
                                        std::string name = "Solid");

  std::string name;
  int width() const { return width_; }
  int height() const { return height_; }
  /// Changes the size; pixels are dropped (hasPixels() turns false).
  void Resize(int width, int height);

  bool hasPixels() const { return !pixels_.empty(); }
  /// width * height * 4 bytes, or empty for a texture without pixel data.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Takes width * height * 4 bytes; any other length is refused with a warning (returns false).
  bool SetPixels(std::vector<uint8_t> rgba);
  /// Every pixel to one colour (allocates the pixel data when there is none).
  void Fill(const Color& color);
  /// The pixel at (x, y), (0, 0) bottom left; clear for a texture without pixels or a point outside it.
  Color GetPixel(int x, int y) const;
  /// Bumped by every pixel or size change.
  uint64_t version() const { return version_; }

 private:
  int width_ = 1;
  int height_ = 1;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

}  // namespace dl
