// GlRenderer: draws the render model of the current engine with OpenGL 3.3 core.
//  - Everything is drawn into an off-screen frame target (colour + depth) of the drawable's size; the
//    window copies it to the screen and reads screenshots from it, so a window partly off the (virtual)
//    screen still gives whole pixels.
//  - Cameras draw in depth order into their pixel rect: clear by their flags (the sky for Skybox), opaque
//    mesh renderers, transparent ones back to front, then particles, trails and lines. A camera with image
//    effects draws into its chain's source target instead, the frame's blit records run as full-screen
//    passes (EffectShaders.h) and the chain's result lands in the camera's rect.
//  - Lighting: ambient (RenderSettings) plus the sun (RenderSettings::sun(), else the first enabled
//    directional light) and up to kMaxPointLights point and spot lights. Fog from RenderSettings.
//  - The sky: RenderSettings::skybox() blends two sides by "_Blend" (0 shows the first, 1 the second).
//    Side 1 is texture "_Texture1" times colour "_Tint" (or "_Color"), side 2 "_Texture2" times "_Tint2";
//    a texture is read as an equirectangular panorama (u along the yaw, v from straight down at the
//    bottom row to straight up at the top), so a one-pixel-wide texture is a vertical gradient and a 1x1
//    texture a plain colour. A side with neither texture nor tint shows the camera's background colour.
//  - The engine's left-handed frame meets OpenGL in one place, GlViewProjection() in GlRenderer.cpp.
//  - GPU copies of meshes and textures are cached by identity and dropped once the engine's object is gone;
//    a texture is uploaded again when its version() changes.
// Call everything on the thread that owns the GL context, with the context current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dl {
class Camera;
class RenderSystem;
}  // namespace dl

namespace dl::window {

class GlRenderer {
 public:
  static constexpr int kMaxPointLights = 8;

  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Builds the shaders and buffers; false with a reason when the context cannot run them.
  bool Init(std::string& error);
  /// Frees every GL object (the context must still be current).
  void Shutdown();

  /// Sizes the frame target to width x height, binds it and clears it to black.
  void BeginFrame(int width, int height);
  /// Draws every camera of rs (call inside the engine's render phase, while the blit records are live).
  void DrawCameras(RenderSystem& rs);
  /// Binds the frame target with a full viewport (for the UI pass).
  void BindFrame();
  /// The frame's pixels as RGBA8, top row first.
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
  /// Copies the frame to the window's framebuffer, scaled to drawable size.
  void Present(int drawableWidth, int drawableHeight);

  struct Stats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int passes = 0;
  };
  const Stats& lastStats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

}  // namespace dl::window
