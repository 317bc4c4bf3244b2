// GlRenderer: draws the render model of the current engine with OpenGL 3.3 core.
//  - Everything is drawn into an off-screen frame target (colour + depth) of the drawable's size; the
//    window copies it to the screen and reads screenshots from it, so a window partly off the (virtual)
//    screen still gives whole pixels. The frame's clear waits for the first pass that draws into it, so
//    a software rasteriser clears each tile in the same go as it draws it, not in a pass of its own; till
//    then the target still holds the last frame (BeginFrame's beforeFrameWrite may show it).
//    At the drawable's size the copy to the screen is a draw of one texel per pixel (cheaper on
//    llvmpipe than a blit, which goes through its generic blitter); at any other size, a blit.
//  - Cameras draw in depth order into their pixel rect: clear by their flags, opaque mesh renderers, the
//    sky for Skybox (SkyPass.h: after the opaque meshes, so it is shaded only where they left it open),
//    transparent ones, particles, trails and lines (MeshPass.h). A camera with image effects
//    draws into its chain's source target instead, the frame's blit records run as full-screen passes
//    (EffectPass.h) and the chain's result lands in the camera's rect.
//  - A world overlay (SetWorldOverlay: the world-space UI) draws inside every camera's pass after its
//    meshes, particles, trails and lines, into the same target, viewport and depth.
//  - GPU copies of meshes, textures and render textures live in a GpuCache (GpuCache.h); the shader
//    sources in ShaderSources.cpp and EffectShaders.cpp; the engine's frame meets OpenGL in GlCommon.h.
// Call everything on the thread that owns the GL context, with the context current.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window/GlCommon.h"

namespace dl {
class Camera;
class RenderSystem;
}  // namespace dl

namespace dl::window {

class GlRenderer {
 public:
  using Stats = RenderStats;

  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Builds the shaders and buffers; false with a reason when the context cannot run them.
  bool Init(std::string& error);
  /// Frees every GL object (the context must still be current).
  void Shutdown();

  using WorldOverlay = std::function<void(const Camera& cam, const Matrix4x4& viewProj)>;
  void SetWorldOverlay(WorldOverlay overlay);

  /// Sizes the frame target to width x height and binds it; it reads as cleared to black (colour, depth
  /// and stencil) to everything drawn after. beforeFrameWrite, when given, runs once just before the
  /// target is first drawn into, read or resized, while it still holds the last frame (an effect chain's
  /// camera draws into its own image first, so the last frame can go to the window while the rasteriser
  /// is still busy with it and the driver is being handed this one).
  void BeginFrame(int width, int height, std::function<void()> beforeFrameWrite = {});
  /// Draws every camera of rs (call inside the engine's render phase, while the blit records are live).
  void DrawCameras(RenderSystem& rs);
  /// Binds the frame target with a full viewport (for the UI pass).
  void BindFrame();
  /// The frame's pixels as RGBA8, top row first.
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
  /// Copies the frame target to the window's framebuffer, scaled to drawable size (it does not clear a
  /// pending frame first: call it on a drawn frame, or from beforeFrameWrite for the last one).
  void Present(int drawableWidth, int drawableHeight);

  const Stats& lastStats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

}  // namespace dl::window
