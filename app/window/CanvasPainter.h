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
#pragma once

#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"

struct ImFont;
struct ImDrawList;

namespace dl {
class Engine;
class Image;
class Text;
}  // namespace dl

namespace dl::window {

class CanvasPainter {
 public:
  /// Creates the ImGui context, loads the font and the GL backend (the GL context must be current).
  bool Init(std::string& error);
  void Shutdown();
  /// Paints the engine's canvases into the bound framebuffer of width x height pixels.
  void Draw(Engine& engine, int width, int height);

 private:
  void DrawImage(ImDrawList& dl, const Image& image, const UIDrawItem& item, float height);
  void DrawText(ImDrawList& dl, const Text& text, const UIDrawItem& item, float height);
  ImFont* FontFor(float pixels) const;

  bool ready_ = false;
  std::vector<ImFont*> fonts_;  // ascending sizes
  std::vector<float> fontSizes_;
  std::vector<UIDrawItem> items_;
  std::vector<std::pair<const char*, const char*>> lines_;
};

}  // namespace dl::window
