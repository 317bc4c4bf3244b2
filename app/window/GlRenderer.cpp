/*
 * Draws one engine frame into an off-screen target and copies that target to the window.
 * BeginFrame() stores a callback and marks the clear as pending; the first pass to bind the target
 * through BindFrameTarget() runs the callback, clears, and then draws. DrawCameras() sends each
 * camera either straight into its rect of the frame or through an image of its own and an effect
 * chain. Code that writes to the frame must bind it through BindFrameTarget(), or the last image
 * could be overwritten before it is shown and the late clear would wipe the new drawing.
 */
#include "app/window/GlRenderer.h"

#include <algorithm>

#include "app/window/DynamicGeometry.h"
#include "app/window/EffectPass.h"
#include "app/window/GlApi.h"
#include "app/window/GlProgram.h"
#include "app/window/GpuCache.h"
#include "app/window/MeshPass.h"
#include "app/window/ShaderSources.h"
#include "app/window/SkyPass.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace dl::window {

struct GlRenderer::Impl {
  GpuCache cache;
  SkyPass sky;
  MeshPass meshes;
  EffectPass effects;
  SceneIndex index;
  RenderTarget frame;
  // Set by BeginFrame() and dropped by the first BindFrameTarget(). While it is set, the target's
  // contents are not yet this frame's.
  bool frameClearPending = false;
  GlProgram present;
  int presentFrame = -1;
  Stats* stats = nullptr;
  WorldOverlay overlay;

  std::function<void()> beforeFrameWrite;

  void RunBeforeFrameWrite() {
    if (!beforeFrameWrite) return;
    // Moved out and emptied before the call, so the callback runs once even if it leads back here.
    const std::function<void()> f = std::move(beforeFrameWrite);
    beforeFrameWrite = nullptr;
    f();
  }
  /// Binds the frame target; the first time in a frame it also clears it (the whole target, black), after
  /// the frame's beforeFrameWrite.
  void BindFrameTarget() {
    // The callback comes before the bind because it may bind something else, as Present() does
    // with framebuffer 0.
    if (frameClearPending) RunBeforeFrameWrite();
    glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
    if (!frameClearPending) return;
    frameClearPending = false;
    // glClear obeys the scissor box and the depth mask. Left as an earlier pass set them, they
    // could limit the clear to one camera's rect or skip depth.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }

  /// Draws the camera into the bound target, inside the given viewport.
  void DrawCamera(RenderSystem& rs, Camera& cam, int vx, int vy, int vw, int vh) {
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear; the scissor box does, and keeps this camera's clear off
    // its neighbours' pixels.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Matrix4x4 viewProj = GlViewProjection(cam);
    const bool finite = Finite(viewProj);
    // Stays null when no skybox material is set; the camera then shows its background colour.
    std::shared_ptr<Material> skybox = cam.clearFlags == CameraClearFlags::Skybox ? RenderSettings::skybox() : nullptr;
    switch (cam.clearFlags) {
      case CameraClearFlags::Skybox:
      case CameraClearFlags::SolidColor:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
      case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
      case CameraClearFlags::Nothing: break;
    }
    // With a NaN or infinity in the matrix the camera still clears its rect, but meshes, sky and
    // overlay are skipped.
    if (!finite) {
      glDisable(GL_SCISSOR_TEST);
      return;
    }
    meshes.Begin(rs, index, cam, viewProj, cache);
    meshes.DrawOpaque(*stats);
    // The sky after the opaque meshes, at the far plane: only the pixels they left open are shaded.
    if (skybox) sky.Draw(cam, viewProj, *skybox, cache, *stats);
    meshes.DrawTransparent(*stats);
    meshes.DrawDynamic(index, cam, *stats);
    if (overlay) overlay(cam, viewProj);
    // Clears and blits are clipped by the scissor too, so it must not stay on after this camera.
    glDisable(GL_SCISSOR_TEST);
  }

  /// A camera with an effect chain: drawn into the chain's source, then the chain as one pass into the
  /// camera's rect of the frame (or, when it does not chain, pass by pass and the result copied there).
  void DrawCameraWithEffects(RenderSystem& rs, const RenderSystem::CameraImage& img, int x, int y, int w, int h) {
    Camera& cam = *img.camera;
    RenderTarget& src = cache.TargetFor(*img.source);
    if (cam.clearFlags == CameraClearFlags::Depth || cam.clearFlags == CameraClearFlags::Nothing) {
      // Such a camera draws over what is already there: its image starts as the frame under its rect.
      BindFrameTarget();
      glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, src.fbo);
      glBlitFramebuffer(x, y, x + w, y + h, 0, 0, src.width, src.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // Bound again because the copy above leaves the frame as the read framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, src.fbo);
    DrawCamera(rs, cam, 0, 0, src.width, src.height);
    const std::span<const BlitRecord> blits = rs.blits();
    BindFrameTarget();  // the chain draws into the frame (or its result is copied there)
    // The camera's blit range must lie inside the recorded list: first 2 and count 3 need at least
    // 5 records. A bad range, or a chain that RunChain() declines, falls through to the copy
    // below.
    if (img.firstBlit >= 0 && img.blitCount > 0 && static_cast<size_t>(img.firstBlit + img.blitCount) <= blits.size() &&
        effects.RunChain(blits.subspan(static_cast<size_t>(img.firstBlit), static_cast<size_t>(img.blitCount)),
                         img.source, img.result, EffectPass::Output{&frame, x, y, w, h}, cache, *stats))
      return;
    RenderTarget& result = cache.TargetFor(*img.result);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, result.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.fbo);
    // The result may differ in size from the camera's rect, so the blit stretches it with linear
    // filtering.
    glBlitFramebuffer(0, 0, result.width, result.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
};

// Impl counts into stats_ through this pointer. It stays valid because the renderer cannot be
// copied or moved and BeginFrame() resets stats_ in place.
GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& error) {
  Impl& m = *impl_;
  m.cache.Init();
  if (!m.present.Build(shaders::kFullScreenVs, shaders::kPresentFs, error)) return false;
  m.presentFrame = m.present.Location("uFrame");
  // Stops at the first part that fails, so error keeps that part's reason.
  return m.meshes.Init(error) && m.sky.Init(error) && m.effects.Init(error);
}

void GlRenderer::SetWorldOverlay(WorldOverlay overlay) { impl_->overlay = std::move(overlay); }

void GlRenderer::Shutdown() {
  if (!impl_) return;
  Impl& m = *impl_;
  // Dropped without being run, since it may present from the objects freed below.
  m.beforeFrameWrite = nullptr;
  GpuCache::FreeTarget(m.frame);
  m.present.Release();
  m.effects.Shutdown();
  m.meshes.Shutdown();
  m.sky.Shutdown();
  m.cache.Shutdown();
  m.index.Clear();
}

void GlRenderer::BeginFrame(int width, int height, std::function<void()> beforeFrameWrite) {
  Impl& m = *impl_;
  m.RunBeforeFrameWrite();  // a last frame's one that never ran
  // Stored before the size check so that a resize can use it. Going from 800x600 to 1024x768 runs
  // it at once, while the old pixels still exist; at an unchanged size it waits for
  // BindFrameTarget().
  m.beforeFrameWrite = std::move(beforeFrameWrite);
  m.cache.BeginFrame();
  stats_ = Stats{};
  if (m.frame.width != width || m.frame.height != height) m.RunBeforeFrameWrite();  // before it is resized
  m.cache.EnsureTarget(m.frame, width, height);
  m.frameClearPending = true;
  glBindFramebuffer(GL_FRAMEBUFFER, m.frame.fbo);
  glViewport(0, 0, m.frame.width, m.frame.height);
}

void GlRenderer::BindFrame() {
  impl_->BindFrameTarget();
  glViewport(0, 0, impl_->frame.width, impl_->frame.height);
}

void GlRenderer::DrawCameras(RenderSystem& rs) {
  Impl& m = *impl_;
  if (!m.frame.fbo) return;
  m.index.Refresh(Engine::Current().scene());
  // Every enabled camera draws, in depth order; the render phase just told which of them run effects.
  for (const RenderSystem::CameraImage& img : rs.cameraImages()) {
    Camera* cam = img.camera;
    if (!cam || !cam->isActiveAndEnabled()) continue;
    // Counted before the size check, so a camera whose rect rounds to nothing is in the count but
    // draws nothing.
    ++stats_.cameras;
    const Rect r = cam->pixelRect();
    const int x = Mathf::RoundToInt(r.x), y = Mathf::RoundToInt(r.y);
    const int w = Mathf::RoundToInt(r.width), h = Mathf::RoundToInt(r.height);
    if (w <= 0 || h <= 0) continue;
    if (img.blitCount == 0 || !img.source || !img.result) {
      // Bound for each camera, because the one before may have left its own viewport or
      // framebuffer.
      BindFrame();
      m.DrawCamera(rs, *cam, x, y, w, h);
    } else {
      m.DrawCameraWithEffects(rs, img, x, y, w, h);
    }
  }
  // With no camera drawn, this is what triggers the callback and the clear. It also leaves the
  // full frame bound for the UI.
  BindFrame();
}

bool GlRenderer::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& m = *impl_;
  if (!m.frame.fbo) return false;
  width = m.frame.width;
  height = m.frame.height;
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
  // If nothing has drawn since BeginFrame(), this clears first, so the read gives black and not
  // the last frame.
  m.BindFrameTarget();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  rgba.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // GL returns the bottom row first, so rows are copied in reverse: with height 3, output row 0
  // comes from row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row, &rgba[static_cast<size_t>(y) * row]);
  return glGetError() == GL_NO_ERROR;
}

void GlRenderer::Present(int drawableWidth, int drawableHeight) {
  Impl& m = *impl_;
  if (m.frame.width == drawableWidth && m.frame.height == drawableHeight && m.present.id()) {
    // Earlier passes may leave tests, blending or colour masks set, so each is reset here to let
    // every pixel be copied unchanged.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(m.present.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.frame.color);
    glUniform1i(m.presentFrame, 0);
    // The core profile refuses to draw without a bound vertex array, even when no vertex buffer is
    // used.
    glBindVertexArray(m.cache.emptyVao());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m.frame.width, m.frame.height, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  // Resets the read and draw bindings together, so the frame target is not left as the read
  // source.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace dl::window
