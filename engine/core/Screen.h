// Screen size in pixels (origin bottom left). Headless it defaults to the 720x1280 design size;
// the window sets it from the drawable size every frame.
#pragma once

namespace dl {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static float dpi() { return dpi_; }
  static void SetSize(int w, int h) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
  }
  static void SetDpi(float d) { dpi_ = d > 0 ? d : 96.0f; }
  static void Reset() {
    width_ = 720;
    height_ = 1280;
    dpi_ = 96.0f;
  }

 private:
  static inline int width_ = 720;
  static inline int height_ = 1280;
  static inline float dpi_ = 96.0f;
};

}  // namespace dl
