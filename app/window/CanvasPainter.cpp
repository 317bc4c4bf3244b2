/*
 * Turns UI graphics into ImGui draw lists and sends them to OpenGL by two routes. Screen canvases
 * go into ImGui's background list, which its own backend renders in Draw; world canvases go into
 * separate lists, built at the first DrawWorld of a frame and rendered for each camera with a
 * small shader. Both routes share DrawImage and DrawText, which flip y through a height argument:
 * the frame height for the screen, 0 for a world plane. Init must succeed first, and inFrame_ and
 * worldBuilt_ track how far the current frame has come.
 */
#include "app/window/CanvasPainter.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "app/window/AdsOverlay.h"
#include "app/window/GlApi.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#ifndef DL_UI_FONT_FILE
#define DL_UI_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace dl::window {

namespace {

// Baked sizes; a text uses the smallest at least as large as it needs, scaled down (or the largest).
constexpr float kFontSizes[] = {16.0f, 32.0f, 64.0f};

// Latin with its supplement, Cyrillic, and the punctuation and signs game texts use (dashes, quotes,
// ellipsis, currency, the numero sign, arrows).
constexpr ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF, 0x0400, 0x052F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0x2116, 0x2116, 0x2190, 0x21FF, 0,
};

// Rounds to the nearest byte, so 0.5 gives 128. A NaN or infinite channel becomes 0, because
// casting NaN to int is undefined.
ImU32 ToImColor(const Color& c) {
  auto b = [](float v) { return static_cast<int>(std::isfinite(v) ? Mathf::Clamp01(v) * 255.0f + 0.5f : 0.0f); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}


// The match is case-sensitive: "Background" contains "round" but not "Round", so it stays a
// rectangle.
bool IsRoundSprite(const std::string& name) {
  return name.find("Circle") != std::string::npos || name.find("Round") != std::string::npos ||
         name.find("Knob") != std::string::npos;
}

// Graphics with an empty or non-finite rectangle are dropped before drawing, so DrawImage and
// RayToRectEdge can count on a positive width and height.
bool FiniteRect(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
         r.width > 0 && r.height > 0;
}

// The point where a ray from c (inside r) at angle a (degrees clockwise from up) leaves r.
Vector2 RayToRectEdge(const Rect& r, Vector2 c, float a) {
  const float rad = a * Mathf::Deg2Rad;
  const Vector2 d{std::sin(rad), std::cos(rad)};
  float t = FLT_MAX;
  // t is the distance to the nearest edge the ray heads for. In a 100 x 60 rectangle, from the
  // centre (50, 30) at 90 degrees, t is 50 and the result (100, 30). The 1e-6 threshold matters
  // when c lies on an edge, as for Radial90 and Radial180: rounding can leave cos(90) a hair below
  // zero, and the bottom edge would then give t = 0 and flatten the last triangle.
  if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
  if (t == FLT_MAX) t = 0;
  return c + d * t;
}

// Bytes of the UTF-8 sequence that starts with lead (1 for a stray continuation byte).
std::ptrdiff_t Utf8Length(char lead) {
  const auto u = static_cast<unsigned char>(lead);
  if (u >= 0xF0) return 4;
  if (u >= 0xE0) return 3;
  if (u >= 0xC0) return 2;
  return 1;
}

// Draw-list vertices in a world canvas's plane, through the canvas object's pose.
constexpr const char* kWorldVs = R"(
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMvp * vec4(aPosition, 0.0, 1.0);
}
)";

// One shader serves glyphs and solid shapes: ImGui gives solid fills the uv of a white texel in
// the font atlas, so the product leaves their vertex colour unchanged.
constexpr const char* kWorldFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// Draw lists run x right and y down; the plane runs y up, and its x runs to the right of a reader in front
// (on the object's +Z side, looking along -Z), which is the object's -X.
Matrix4x4 ListToObject() {
  // Canvas point (10, 20), painted with height 0, is (10, -20) in the list and comes out as (-10,
  // 20, 0) in the object's space.
  Matrix4x4 m = Matrix4x4::identity();
  m.m[0][0] = -1.0f;
  m.m[1][1] = -1.0f;
  return m;
}

bool FiniteMatrix(const Matrix4x4& m) {
  for (auto& col : m.m)
    for (float v : col)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

// A draw list and the canvas it was built from. The list uses shared data owned by the ImGui
// context, so Shutdown clears these before it destroys the context.
struct CanvasPainter::WorldList {
  explicit WorldList(ImDrawListSharedData* data) : list(data) {}
  ImDrawList list;
  Ref<Canvas> canvas;
};

// Defined here, where WorldList is a complete type, because world_ holds unique_ptrs to it.
CanvasPainter::CanvasPainter() = default;
CanvasPainter::~CanvasPainter() = default;

bool CanvasPainter::Init(std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Null names keep ImGui from writing its settings and log files into the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  const std::string path = Settings::GetString("ui.font", DL_UI_FONT_FILE);
  std::error_code ec;
  // Checking the file first keeps a missing font away from AddFontFromFileTTF, which can assert on
  // a file it cannot open.
  const bool haveFont = std::filesystem::is_regular_file(path, ec);
  ImFontConfig cfg;
  cfg.OversampleH = 2;
  cfg.OversampleV = 1;
  for (float size : kFontSizes) {
    ImFont* f = nullptr;
    // ImGui keeps the pointer to the glyph ranges until the atlas is built, so the array has to be
    // static. Stopping at the first failure keeps fonts_ and fontSizes_ the same length and in
    // ascending order.
    if (haveFont) f = io.Fonts->AddFontFromFileTTF(path.c_str(), size, &cfg, kGlyphRanges);
    if (!f) break;
    fonts_.push_back(f);
    fontSizes_.push_back(size);
  }
  // The fallback also guarantees one entry in fonts_, which FontFor needs for its back().
  if (fonts_.empty()) {
    Log::Warning("Window: the UI font " + path + " cannot be loaded; texts use the built-in font (no Cyrillic)");
    ImFontConfig def;
    def.SizePixels = 13.0f;
    fonts_.push_back(io.Fonts->AddFontDefault(&def));
    fontSizes_.push_back(13.0f);
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    error = "ImGui's OpenGL 3 backend did not start";
    // The context's atlas owns the fonts, so the pointers in fonts_ are dropped together with it.
    ImGui::DestroyContext();
    fonts_.clear();
    fontSizes_.clear();
    return false;
  }
  if (!worldProgram_.Build(kWorldVs, kWorldFs, error)) {
    error = "the world-canvas shader does not build: " + error;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    fonts_.clear();
    fontSizes_.clear();
    return false;
  }
  worldMvp_ = worldProgram_.Location("uMvp");
  worldTex_ = worldProgram_.Location("uTex");
  glGenVertexArrays(1, &worldVao_);
  // The vertex array remembers the attribute layout below, so RenderWorldList just binds it and
  // refills the buffers. The indices 0, 2 and 3 must be the locations that worldProgram_ has for
  // aPosition, aUv and aColor.
  glBindVertexArray(worldVao_);
  glGenBuffers(1, &worldVbo_);
  glGenBuffers(1, &worldEbo_);
  glBindBuffer(GL_ARRAY_BUFFER, worldVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, worldEbo_);
  const GLsizei stride = sizeof(ImDrawVert);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(3);
  // The colour is four bytes; GL_TRUE scales 0-255 to 0-1 for the shader.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  // Set last, since BeginFrame, DrawWorld, Draw and Shutdown do nothing until it is true.
  ready_ = true;
  return true;
}

// Needs the GL context that Init used to be current. After it, or after a failed Init, a second
// call returns at once.
void CanvasPainter::Shutdown() {
  if (!ready_) return;
  world_.clear();
  worldCount_ = 0;
  worldProgram_.Release();
  if (worldVao_) glDeleteVertexArrays(1, &worldVao_);
  if (worldVbo_) glDeleteBuffers(1, &worldVbo_);
  if (worldEbo_) glDeleteBuffers(1, &worldEbo_);
  worldVao_ = worldVbo_ = worldEbo_ = 0;
  // A frame still open (BeginFrame without Draw) is ended before its context goes away.
  if (inFrame_) ImGui::EndFrame();
  inFrame_ = false;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext();
  fonts_.clear();
  fontSizes_.clear();
  ready_ = false;
}

// The first match is the smallest sufficient size because the sizes ascend: 20 pixels picks the 32
// font, and 100 finds none and gets the 64 one, scaled up.
ImFont* CanvasPainter::FontFor(float pixels) const {
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fontSizes_[i] >= pixels) return fonts_[i];
  return fonts_.back();
}

void CanvasPainter::BeginFrame(int width, int height) {
  if (!ready_) return;
  // ImGui wants each frame closed before the next starts; a frame that never reached Draw is
  // dropped here.
  if (inFrame_) ImGui::EndFrame();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  const float dt = Time::unscaledDeltaTime();
  // ImGui requires a positive time step, so a zero, negative or non-finite one is replaced by a
  // sixtieth of a second.
  io.DeltaTime = dt > 0 && std::isfinite(dt) ? dt : 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  inFrame_ = true;
  worldBuilt_ = false;
}

// Lays out the world canvases once for all cameras of the frame. world_ grows to the largest
// number of canvases met and keeps its lists, so their buffers are reused; worldCount_ says how
// many are valid now.
void CanvasPainter::BuildWorldLists(Engine& engine) {
  // Set before the early return, so without an event system the other cameras of this frame do not
  // search again.
  worldBuilt_ = true;
  worldCount_ = 0;
  EventSystem* es = engine.FindSystem<EventSystem>();
  if (!es) return;
  es->CollectWorldDrawList(items_, worldCanvases_);
  for (const WorldCanvasItems& w : worldCanvases_) {
    if (worldCount_ == world_.size()) world_.push_back(std::make_unique<WorldList>(ImGui::GetDrawListSharedData()));
    WorldList& wl = *world_[worldCount_++];
    wl.canvas = w.canvas;
    ImDrawList& dl = wl.list;
    dl._ResetForNewFrame();
    // Set after the reset, which restores the default flags. AllowVtxOffset lets a list outgrow
    // 16-bit indices: ImGui then starts a new command with its own VtxOffset, which
    // RenderWorldList passes on as the base vertex.
    dl.Flags = ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
    // Coordinates here are canvas units, not pixels, so no screen clip applies. ImGui skips glyphs
    // outside the clip rectangle, hence one too large to matter.
    dl.PushClipRect(ImVec2(-1e7f, -1e7f), ImVec2(1e7f, 1e7f));
    // Shapes and glyphs both sample the font atlas, so one texture covers the list.
    dl.PushTextureID(ImGui::GetIO().Fonts->TexID);
    for (size_t i = w.first; i < w.first + w.count && i < items_.size(); ++i) {
      const UIDrawItem& item = items_[i];
      if (!item.graphic || !FiniteRect(item.screenRect)) continue;
      if (const auto* image = dynamic_cast<const Image*>(item.graphic)) DrawImage(dl, *image, item, 0.0f);
      else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) DrawText(dl, *text, item, 0.0f);
    }
  }
}

// Runs once per camera but reuses the lists; what differs is the culling mask, the facing test and
// the matrix.
void CanvasPainter::DrawWorld(Engine& engine, const Camera& cam, const Matrix4x4& viewProj) {
  if (!ready_ || !inFrame_) return;
  if (!worldBuilt_) BuildWorldLists(engine);
  const Vector3 eye = cam.transform().position();
  for (size_t k = 0; k < worldCount_; ++k) {
    const WorldList& wl = *world_[k];
    const Canvas* c = wl.canvas.get();
    // The canvas may have been destroyed since its list was built, so the reference is checked for
    // each camera.
    if (!c || wl.list.VtxBuffer.empty()) continue;
    if (!(cam.cullingMask & Layers::Bit(c->gameObject().layer()))) continue;
    const Transform& t = c->transform();
    const Vector3 facing = t.rotation() * Vector3::forward();
    // With an unrotated canvas at the origin, an eye at z = 5 gives 5 and the canvas is drawn; z =
    // -5 gives -5 and it is skipped, as is an edge-on view at 0.
    if (Vector3::Dot(eye - t.position(), facing) <= 0.0f) continue;  // seen from behind
    const Matrix4x4 mvp = viewProj * t.localToWorldMatrix() * ListToObject();
    if (!FiniteMatrix(mvp)) continue;
    RenderWorldList(wl.list, mvp);
  }
}

void CanvasPainter::RenderWorldList(const ImDrawList& list, const Matrix4x4& mvp) {
  glUseProgram(worldProgram_.id());
  float m[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) m[c * 4 + r] = mvp.m[c][r];
  glUniformMatrix4fv(worldMvp_, 1, GL_FALSE, m);
  glUniform1i(worldTex_, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Blended glyph edges must not enter the depth buffer, or their see-through pixels would hide
  // what is drawn behind them later.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative offsets bring the depth nearer to the camera, so a canvas lying on a surface wins the
  // test against it.
  glPolygonOffset(-1.0f, -4.0f);
  glBindVertexArray(worldVao_);
  glBindBuffer(GL_ARRAY_BUFFER, worldVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
               list.VtxBuffer.Data, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, worldEbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
               list.IdxBuffer.Data, GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    // A command with a callback carries no triangles of its own.
    if (cmd.UserCallback || cmd.ElemCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                             sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                             static_cast<GLint>(cmd.VtxOffset));
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Depth writing has to come back on: while it is off, even a depth clear has no effect.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void CanvasPainter::Draw(Engine& engine, int width, int height) {
  if (!ready_) return;
  if (!inFrame_) BeginFrame(width, height);
  // Cleared early because ImGui::Render below ends the frame, and a later EndFrame from BeginFrame
  // or Shutdown would be one too many.
  inFrame_ = false;
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  if (EventSystem* es = engine.FindSystem<EventSystem>()) {
    es->CollectDrawList(items_);
    const float h = static_cast<float>(height);
    // List order is paint order, so a later item covers an earlier one.
    for (const UIDrawItem& item : items_) {
      if (!item.graphic || !FiniteRect(item.screenRect)) continue;
      if (const auto* image = dynamic_cast<const Image*>(item.graphic)) DrawImage(dl, *image, item, h);
      else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) DrawText(dl, *text, item, h);
    }
  }
  // Added last to the same list, so the advert lies over all canvases.
  DrawAds(dl, width, height);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void CanvasPainter::DrawAds(ImDrawList& dl, int width, int height) {
  // The same layout that OnPress tests, so the drawn close button is where a press works.
  const AdsOverlay::Layout l = AdsOverlay::LayoutFor(width, height);
  if (!l.banner && !l.interstitial) return;
  const float h = static_cast<float>(height);
  auto P = [h](Vector2 p) { return ImVec2(p.x, h - p.y); };
  auto box = [&](const Rect& r, ImU32 fill, ImU32 edge, float round) {
    // Passing the top-left and then the bottom-right corner in engine coordinates gives ImGui its
    // minimum and maximum after the flip.
    dl.AddRectFilled(P({r.xMin(), r.yMax()}), P({r.xMax(), r.yMin()}), fill, round);
    dl.AddRect(P({r.xMin(), r.yMax()}), P({r.xMax(), r.yMin()}), edge, round, 0, 2.0f);
  };
  auto centred = [&](const char* text, Vector2 centre, float px, ImU32 col) {
    ImFont* font = FontFor(px);
    const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0.0f, text);
    dl.AddText(font, px, ImVec2(centre.x - size.x * 0.5f, h - centre.y - size.y * 0.5f), col, text);
  };
  const ImU32 edge = IM_COL32(250, 200, 60, 255), ink = IM_COL32(255, 255, 255, 255);
  if (l.banner) {
    const Rect& r = l.bannerRect;
    box(r, IM_COL32(40, 40, 48, 235), edge, 0.0f);
    // The second limit keeps the line inside a narrow frame: 320 wide with a 40 high strip gives
    // min(16, 14.5) = 14.5 pixels.
    centred("AD BANNER (stand-in, no real advert)", r.center(), std::min(r.height * 0.4f, r.width / 22.0f), ink);
    return;
  }
  const Rect& r = l.panelRect;
  box(r, IM_COL32(20, 20, 28, 245), edge, 0.0f);
  const float px = std::min(r.width, r.height) / 14.0f;
  centred("ADVERTISEMENT", {r.center().x, r.center().y + px}, px, edge);
  centred("stand-in interstitial: no real advert is shown", {r.center().x, r.center().y - px * 0.6f}, px * 0.55f,
          ink);
  const Rect& c = l.closeRect;
  box(c, IM_COL32(200, 50, 40, 255), ink, c.width * 0.2f);
  const float k = c.width * 0.28f;
  const Vector2 m = c.center();
  dl.AddLine(P({m.x - k, m.y - k}), P({m.x + k, m.y + k}), ink, c.width * 0.1f);
  dl.AddLine(P({m.x - k, m.y + k}), P({m.x + k, m.y - k}), ink, c.width * 0.1f);
  centred("Close", {m.x, c.yMin() - px * 0.35f}, px * 0.4f, ink);
}

void CanvasPainter::DrawImage(ImDrawList& dl, const Image& image, const UIDrawItem& item, float height) {
  const ImU32 col = ToImColor(image.drawnColor());
  if ((col & IM_COL32_A_MASK) == 0) return;
  const float fill = image.drawnFillAmount();
  // Written as a negation so that NaN is rejected too.
  if (!(fill > 0.0f)) return;
  const Rect& r = item.screenRect;
  auto P = [height](Vector2 p) { return ImVec2(p.x, height - p.y); };
  const bool round = image.sprite && IsRoundSprite(image.sprite->name);

  if (fill >= 1.0f) {
    if (round) {
      // An ellipse filling the rectangle, points clockwise on screen.
      constexpr int kSegments = 48;
      ImVec2 pts[kSegments];
      const Vector2 centre = r.center();
      for (int i = 0; i < kSegments; ++i) {
        const float a = static_cast<float>(i) / kSegments * 2.0f * Mathf::PI;
        // Sine on x and cosine on y start at the top and go clockwise, the winding ImGui's
        // anti-aliased convex fill expects.
        pts[i] = P({centre.x + std::sin(a) * r.width * 0.5f, centre.y + std::cos(a) * r.height * 0.5f});
      }
      dl.AddConvexPolyFilled(pts, kSegments, col);
    } else {
      // The radius is 15% of the shorter side, capped at 12 canvas units: at scale 1, 200 x 40
      // gets 6 and 400 x 200 gets 12. Without a sprite the corners stay square.
      const float rounding = image.sprite ? std::min(std::min(r.width, r.height) * 0.15f, 12.0f * item.scale) : 0.0f;
      dl.AddRectFilled(P({r.xMin(), r.yMax()}), P({r.xMax(), r.yMin()}), col, rounding);
    }
    return;
  }

  switch (image.fillMethod) {
    case FillMethod::Horizontal:
      dl.AddRectFilled(P({r.xMin(), r.yMax()}), P({r.xMin() + r.width * fill, r.yMin()}), col);
      return;
    case FillMethod::Vertical:
      dl.AddRectFilled(P({r.xMin(), r.yMin() + r.height * fill}), P({r.xMax(), r.yMin()}), col);
      return;
    default: break;
  }
  Vector2 centre;
  // These defaults serve Radial360; the other two radial methods replace them.
  float start = 0, sweep = 360;
  if (image.fillMethod == FillMethod::Radial90) {
    centre = {r.xMin(), r.yMin()};
    start = 0;
    sweep = 90;
  } else if (image.fillMethod == FillMethod::Radial180) {
    centre = {r.x + r.width * 0.5f, r.yMin()};
    start = -90;
    sweep = 180;
  } else {
    centre = r.center();
  }
  // A fan of thin triangles from the centre to the rectangle's edge, clockwise from the start angle.
  const float end = start + sweep * fill;
  // Steps are at most 3 degrees. Radial180 filled to 0.5 runs from -90 to 0 in 30 steps and covers
  // the left half.
  const int steps = std::max(2, static_cast<int>(std::ceil((end - start) / 3.0f)));
  Vector2 prev = RayToRectEdge(r, centre, start);
  for (int i = 1; i <= steps; ++i) {
    const float a = start + (end - start) * static_cast<float>(i) / static_cast<float>(steps);
    const Vector2 next = RayToRectEdge(r, centre, a);
    dl.AddTriangleFilled(P(centre), P(prev), P(next), col);
    prev = next;
  }
}

void CanvasPainter::DrawText(ImDrawList& dl, const Text& text, const UIDrawItem& item, float height) {
  if (text.text.empty()) return;
  const float px = static_cast<float>(text.fontSize) * item.scale;
  // Text below one pixel, above 1000 or of NaN size is skipped.
  if (!(px >= 1.0f) || px > 1000.0f) return;
  const ImU32 col = ToImColor(text.color);
  if ((col & IM_COL32_A_MASK) == 0) return;
  ImFont* font = FontFor(px);
  // Word wrapping takes a scale, while measuring and drawing take pixels: 36 pixel text uses the
  // 64 font at 0.5625.
  const float scale = px / font->FontSize;
  const Rect& r = item.screenRect;
  const float wrap = std::max(r.width, px);

  // Break into lines: at newlines, and where a word would pass the rectangle's width.
  lines_.clear();
  // lines_ stores pointers into this string, so its entries are good for this call only.
  const char* s = text.text.data();
  const char* end = s + text.text.size();
  while (s < end) {
    const char* nl = std::find(s, end, '\n');
    const char* brk = font->CalcWordWrapPositionA(scale, s, nl, wrap);
    // Moving on by at least one character keeps the loop from hanging. Taking the whole UTF-8
    // sequence keeps a two-byte Cyrillic letter together, and min stops a cut-off sequence at the
    // line's end.
    if (brk <= s && s < nl) brk = std::min(nl, s + Utf8Length(*s));  // a glyph wider than the box still goes out
    lines_.emplace_back(s, brk);
    s = brk;
    // A wrap that falls right before a newline uses that newline up, so no extra blank line
    // appears.
    if (s < end && *s == '\n') ++s;
    else
      while (s < nl && (*s == ' ' || *s == '\t')) ++s;  // a wrapped line does not start with a space
  }
  // The loop ends once the last newline is consumed, so the empty line after it is added here:
  // "a\n" counts as two lines.
  if (!text.text.empty() && text.text.back() == '\n') lines_.emplace_back(end, end);

  const float lineH = px;
  const float blockH = lineH * static_cast<float>(lines_.size());
  // Alignments count three to a row: 5 gives column 2 and row 1, middle right.
  const int a = static_cast<int>(text.alignment);
  const int column = a % 3;  // 0 left, 1 centre, 2 right
  const int row = a / 3;     // 0 upper, 1 middle, 2 lower
  // y of the first line's top, measured upwards. Three 20 pixel lines in a rectangle from y 100 to
  // 200 start at 200 (upper), 180 (middle) or 160 (lower).
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH * 0.5f : r.yMin() + blockH;
  for (const auto& [b, e] : lines_) {
    const float w = font->CalcTextSizeA(px, FLT_MAX, 0.0f, b, e).x;
    const float x = column == 0 ? r.xMin() : column == 1 ? r.center().x - w * 0.5f : r.xMax() - w;
    // An empty line draws nothing but still moves top down.
    if (b != e) dl.AddText(font, px, ImVec2(x, height - top), col, b, e);
    top -= lineH;
  }
}

}  // namespace dl::window
