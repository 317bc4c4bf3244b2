// A small UI scene: a canvas over the default 720x1280 screen (scale 1, so canvas units are pixels with
// the origin at the screen centre), elements placed by centre and size, and pointer helpers that feed
// Input the way the window does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace dl::test {

using Trace = std::vector<std::string>;

/// Writes "label:Event" for every pointer event it gets.
class PointerRecorder : public Behaviour,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerMoveHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
 public:
  PointerRecorder(Trace* trace, std::string label) : trace_(trace), label_(std::move(label)) {}
  void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
  void OnPointerEnter(PointerEventData& e) override { Note("Enter", e); }
  void OnPointerExit(PointerEventData& e) override { Note("Exit", e); }
  void OnPointerMove(PointerEventData& e) override { Note("Move", e); }
  void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
  void OnDrag(PointerEventData& e) override { Note("Drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }
  bool recordHover = false;  // enter, exit and move are noisy; off unless asked for
  std::vector<PointerEventData> events;

 private:
  void Note(const char* what, const PointerEventData& e) {
    std::string w = what;
    if (!recordHover && (w == "Enter" || w == "Exit" || w == "Move")) return;
    trace_->push_back(label_ + ":" + w);
    events.push_back(e);
  }
  Trace* trace_;
  std::string label_;
};

class UiTest : public EngineTest {
 protected:
  Trace trace;
  SceneObject& canvasObject = MakeCanvas("Canvas");
  Canvas& canvas = *canvasObject.GetComponent<Canvas>();

  SceneObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
    SceneObject& o = Make(name);
    RectTransform::GetOrAdd(o);
    o.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return o;
  }
  /// An element with an image, centred at `centre` (pixels from the screen's bottom left) with `size`.
  SceneObject& Element(const std::string& name, SceneObject& parent, Vector2 centre, Vector2 size) {
    SceneObject& o = Make(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.sizeDelta = size;
    // Elements are placed relative to their parent's bottom-left corner, converted from screen pixels.
    Rect pr = ParentScreenRect(parent);
    rt.anchoredPosition = centre - Vector2(pr.x, pr.y);
    o.AddComponent<Image>();
    return o;
  }
  SceneObject& Element(const std::string& name, Vector2 centre, Vector2 size) {
    return Element(name, canvasObject, centre, size);
  }
  PointerRecorder& Record(SceneObject& o, const std::string& label) {
    return o.AddComponent<PointerRecorder>(&trace, label);
  }
  static Rect ParentScreenRect(SceneObject& parent) {
    auto* rt = parent.GetComponent<RectTransform>();
    return rt ? rt->screenRect() : Rect(0, 0, 720, 1280);
  }

  // ---- the mouse, one frame per call ----
  void MouseDown(Vector2 p) {
    Input::SetMouse(p);
    Input::SetMouseButton(0, true);
    Step();
  }
  void MouseMove(Vector2 p) {
    Input::SetMouse(p);
    Step();
  }
  void MouseUp(Vector2 p) {
    Input::SetMouse(p);
    Input::SetMouseButton(0, false);
    Step();
  }
  void MouseClick(Vector2 p) {
    MouseDown(p);
    MouseUp(p);
  }
};

}  // namespace dl::test
