// CanvasPainter: draws the UI canvases of the current engine with ImGui draw lists over the frame.
// The event system's draw list (EventSystem::CollectDrawList: every shown graphic, back to front, with
// its screen rectangle and canvas scale) is painted in order:
//  - Image: its rectangle in colour * sprite colour; with a sprite the corners are rounded (a sprite whose
//    name contains "Circle", "Round" or "Knob" is drawn as an ellipse). fillAmount (drawnFillAmount) cuts
//    it: Horizontal from the left, Vertical from the bottom, Radial90 around the bottom-left corner,
//    Radial180 around the bottom edge's middle, Radial360 around the centre, all clockwise from the top.
//  - Text: DejaVu Sans (Latin and Cyrillic) at fontSize * canvas scale pixels, wrapped at the rectangle's
//    width, placed by its alignment; lines that do not fit overflow vertically.
// Buttons, sliders and toggles are drawn through these graphics (their images, fills, handles, check
// marks and labels). Without DejaVu Sans the painter falls back to ImGui's built-in font (no Cyrillic)
// with one warning.
// World-space canvases (Canvas.h) are painted the same way into draw lists in their plane (one canvas
// unit a list unit), once a frame, and drawn inside each camera's pass (DrawWorld) through the canvas
// object's pose: depth tested against the scene without writing depth, pulled a little towards the
// camera so a note laid on a face does not flicker, unlit and without fog. A canvas seen from behind
// (the camera on its -Z side) is not drawn.
// Over all canvases, the advertising stand-in's banner or interstitial (AdsOverlay.h), labelled as such.
// A frame: BeginFrame, DrawWorld for every camera, then Draw for the screen canvases.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"

#include <memory>

#include "engine/core/Math.h"
#include "app/window/GlProgram.h"

struct ImFont;
struct ImDrawList;

namespace dl {
class Camera;
class Engine;
class Image;
class Text;
}  // namespace dl

namespace dl::window {

class CanvasPainter {
 public:
  CanvasPainter();
  ~CanvasPainter();
  CanvasPainter(const CanvasPainter&) = delete;
  CanvasPainter& operator=(const CanvasPainter&) = delete;

  /// Creates the ImGui context, loads the font and the GL backend (the GL context must be current).
  bool Init(std::string& error);
  void Shutdown();
  /// Starts the UI frame for a target of width x height pixels.
  void BeginFrame(int width, int height);
  /// The world-space canvases cam sees, into the bound target and viewport (inside the camera's pass,
  /// after its meshes). The first call of a frame lays them out.
  void DrawWorld(Engine& engine, const Camera& cam, const Matrix4x4& viewProj);
  /// Paints the engine's screen canvases into the bound framebuffer of width x height pixels and ends the
  /// frame (starting it first when BeginFrame was not called).
  void Draw(Engine& engine, int width, int height);

 private:
  struct WorldList;
  void BuildWorldLists(Engine& engine);
  void RenderWorldList(const ImDrawList& list, const Matrix4x4& mvp);
  void DrawImage(ImDrawList& dl, const Image& image, const UIDrawItem& item, float height);
  void DrawText(ImDrawList& dl, const Text& text, const UIDrawItem& item, float height);
  /// The advertising stand-in's banner or interstitial (AdsOverlay.h), over everything.
  void DrawAds(ImDrawList& dl, int width, int height);
  ImFont* FontFor(float pixels) const;

  bool ready_ = false;
  bool inFrame_ = false;
  bool worldBuilt_ = false;
  std::vector<std::unique_ptr<WorldList>> world_;
  size_t worldCount_ = 0;
  std::vector<WorldCanvasItems> worldCanvases_;
  GlProgram worldProgram_;
  int worldMvp_ = -1, worldTex_ = -1;
  unsigned worldVao_ = 0, worldVbo_ = 0, worldEbo_ = 0;
  std::vector<ImFont*> fonts_;  // ascending sizes
  std::vector<float> fontSizes_;
  std::vector<UIDrawItem> items_;
  std::vector<std::pair<const char*, const char*>> lines_;
};

}  // namespace dl::window
