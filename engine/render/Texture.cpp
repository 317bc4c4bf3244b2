/*
 * Checks and stores sizes and RGBA8 pixels. Resize, SetPixels and Fill leave the buffer either
 * empty or exactly width * height * 4 bytes, and each change raises version_ so a drawer knows to
 * upload again.
 */
#include "engine/render/Texture.h"

#include <utility>

#include "engine/core/Log.h"

namespace dl {

namespace {
uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;  // NaN and negatives
  if (v >= 1.0f) return 255;
  // Adding 0.5 rounds to nearest: an input of 0.5 gives 127.5 + 0.5, stored as 128.
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}
int CheckedSize(int v, const std::string& name) {
  if (v >= 1) return v;
  Log::Warning("Texture '" + name + "': size " + std::to_string(v) + " is below 1; using 1");
  return 1;
}
}  // namespace

Texture::Texture(std::string n, int width, int height) : name(std::move(n)) {
  // n has been moved from by now, so the warnings use the member.
  width_ = CheckedSize(width, name);
  height_ = CheckedSize(height, name);
}

std::shared_ptr<Texture> Texture::Solid(const Color& color, int width, int height, std::string name) {
  auto t = std::make_shared<Texture>(std::move(name), width, height);
  t->Fill(color);
  return t;
}

void Texture::Resize(int width, int height) {
  width_ = CheckedSize(width, name);
  height_ = CheckedSize(height, name);
  // Dropped even when the size is unchanged.
  pixels_.clear();
  ++version_;
}

bool Texture::SetPixels(std::vector<uint8_t> rgba) {
  // Widened before multiplying, so large sizes do not overflow int.
  const size_t want = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u;
  if (rgba.size() != want) {
    Log::Warning("Texture '" + name + "': SetPixels got " + std::to_string(rgba.size()) + " bytes, " +
                 std::to_string(want) + " expected for " + std::to_string(width_) + "x" +
                 std::to_string(height_) + " RGBA; pixels left unchanged");
    return false;
  }
  pixels_ = std::move(rgba);
  ++version_;
  return true;
}

void Texture::Fill(const Color& c) {
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  pixels_.resize(n * 4u);
  const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k < 4; ++k) pixels_[i * 4 + k] = px[k];
  ++version_;
}

Color Texture::GetPixel(int x, int y) const {
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  // Rows lie one after another: in a texture 4 pixels wide, (1, 2) starts at byte (2 * 4 + 1) * 4
  // = 36.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4u;
  return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

}  // namespace dl
