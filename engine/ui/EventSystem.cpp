/*
 * Turns touches, the mouse and queued clicks into handler calls on UI objects, once per frame in
 * OnFrameBegin. For each pointer it raycasts, fills the shared event data, updates the hover
 * chain, then presses, drags or releases. Raycasting and the draw lists share one tree walk, so
 * what is hit matches what is drawn on top. Handlers run user code that may destroy objects, which
 * is why targets are kept as Refs and looked up again between calls. Touches go first, then the
 * mouse, then queued clicks.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace dl {

namespace {

// A behaviour must be enabled itself as well as sit on an active object; any other component only
// follows its object.
bool ShouldSend(const Component& c) {
  if (!*c.aliveCell()) return false;
  if (c.IsBehaviour()) return static_cast<const Behaviour&>(c).isActiveAndEnabled();
  return c.gameObject().activeInHierarchy();
}

/// The nearest object, from start up to the root, with an enabled handler of interface I.
template <class I>
SceneObject* FindHandler(SceneObject* start) {
  // Climbing is what lets a press on a label reach the button above it. An object whose handlers
  // are all disabled is passed over and the search goes on upwards.
  for (SceneObject* o = start; o; o = o->ParentObject())
    for (const auto& c : o->components())
      if (dynamic_cast<I*>(c.get()) && ShouldSend(*c)) return o;
  return nullptr;
}

/// Calls every enabled handler of interface I on target. Handlers may switch each other off meanwhile.
template <class I>
bool Send(SceneObject* target, PointerEventData& data, void (I::*fn)(PointerEventData&)) {
  if (!target) return false;
  // The handlers are collected before the first call because a handler may add or destroy
  // components, which would upset a loop over components(). Each one is tested again just before
  // its turn.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components())
    if (*c->aliveCell() && dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
  bool any = false;
  for (const auto& r : handlers) {
    Component* c = r.get();
    if (!c || !ShouldSend(*c)) continue;
    (dynamic_cast<I*>(c)->*fn)(data);
    any = true;
  }
  return any;
}

const Button* HidingButton(const SceneObject& o) {
  for (const auto& c : o.components())
    if (const auto* b = dynamic_cast<const Button*>(c.get()); b && *b->aliveCell() && !b->IsShown()) return b;
  return nullptr;
}

// Visits parents before children and siblings in order, so a later visit lies on top of an earlier
// one. Returning early drops the whole subtree, which is how an inactive object, a disabled nested
// canvas or a hidden button takes everything below it along.
template <class F>
void WalkObject(SceneObject& o, const RectFrame& parentFrame, bool isRoot, F& visit) {
  if (!o.activeInHierarchy() || !*o.aliveCell()) return;
  const RectTransform* rt = nullptr;
  for (const auto& c : o.components()) {
    if (!isRoot)
      if (const auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas && !canvas->enabled()) return;
    if (!rt) rt = dynamic_cast<const RectTransform*>(c.get());
  }
  if (HidingButton(o)) return;
  // The root's frame was already built by RootFrame, so applying its RectTransform again would
  // count it twice. An object without a RectTransform hands its parent's frame on to its children,
  // but its own graphics are not visited.
  RectFrame frame = (isRoot || !rt) ? parentFrame : rt->FrameIn(parentFrame);
  if (rt)
    for (const auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && *g->aliveCell()) visit(*g, frame);
  for (Transform* child : o.transform().children()) WalkObject(child->gameObject(), frame, false, visit);
}

}  // namespace

// ---- facade -----------------------------------------------------------------

EventSystem& EventSystem::Ensure() {
  Engine& e = Engine::Current();
  e.System<InputSystem>();  // pointers come from it; it must run first from the first frame
  return e.System<EventSystem>();
}

// Only feeds the input state and sends no UI event itself; handlers hear of it when OnFrameBegin
// reads that state. For the mouse, Move sets just the position, and Down and Up work button 0.
void EventSystem::InjectPointer(int pointerId, PointerPhase phase, Vector2 screenPosition) {
  Ensure();
  if (pointerId == -1) {
    Input::SetMouse(screenPosition);
    if (phase == PointerPhase::Down) Input::SetMouseButton(0, true);
    else if (phase == PointerPhase::Up) Input::SetMouseButton(0, false);
    return;
  }
  if (pointerId < 0) {
    Log::Warning("EventSystem: pointer id " + std::to_string(pointerId) +
                 " is neither the mouse (-1) nor a finger (0 and up); ignored");
    return;
  }
  switch (phase) {
    case PointerPhase::Down: Input::BeginTouch(pointerId, screenPosition); break;
    case PointerPhase::Move: Input::MoveTouch(pointerId, screenPosition); break;
    case PointerPhase::Up: Input::EndTouch(pointerId, screenPosition); break;
  }
}

// Climbs through all ancestors, since a disabled canvas or hidden button at any level hides the
// element. reason may be null and is written only on failure.
bool EventSystem::IsElementShown(const SceneObject& element, std::string* reason) {
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (!element.activeInHierarchy()) return fail("its object is inactive");
  bool underCanvas = false;
  for (const SceneObject* o = &element; o; o = o->ParentObject()) {
    if (HidingButton(*o)) return fail("the button on " + o->Path() + " has its image disabled");
    if (const auto* c = o->GetComponent<Canvas>()) {
      if (!c->enabled()) return fail("the canvas on " + o->Path() + " is disabled");
      underCanvas = true;
    }
  }
  if (!underCanvas) return fail("it is not under a canvas");
  return true;
}

// True means the click was queued, not that a handler took it. DoClick checks visibility again
// when the click is played, as the element may be hidden by then.
bool EventSystem::Click(SceneObject& element) {
  EventSystem& es = Ensure();
  std::string why;
  if (!IsElementShown(element, &why)) {
    Log::Warning("EventSystem: cannot click " + element.Path() + ": " + why);
    return false;
  }
  if (Canvas* c = Canvas::FindFor(element); c && c->rootCanvas().isWorldSpace()) {
    Log::Warning("EventSystem: cannot click " + element.Path() + ": its canvas is drawn in the world and takes no input");
    return false;
  }
  es.clicks_.emplace_back(&element);
  return true;
}

// ---- canvases and raycast ------------------------------------------------------

void EventSystem::RegisterCanvas(Canvas& canvas) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& r) { return !r; }),
                  canvases_.end());
  for (const auto& r : canvases_)
    if (r.get() == &canvas) return;
  // Serial 0 means none given yet, hence the increment before use. The number survives disabling,
  // so a canvas that is switched off and on again keeps its place among equal sorting orders.
  if (canvas.registrationSerial == 0) canvas.registrationSerial = ++nextSerial_;
  canvases_.emplace_back(&canvas);
}

void EventSystem::UnregisterCanvas(Canvas& canvas) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [&](const Ref<Canvas>& r) { return !r || r.get() == &canvas; }),
                  canvases_.end());
}

template <class F>
void EventSystem::Walk(F&& visit) {
  sorted_.clear();
  for (const auto& r : canvases_)
    if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas() && !c->isWorldSpace())
      sorted_.push_back(c);
  // std::sort is not stable, so the serial is needed to keep ties from changing places. Canvases
  // with (order, serial) of (5, 1), (0, 3) and (0, 2) come out as (0, 2), (0, 3), (5, 1).
  std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->registrationSerial < b->registrationSerial;
  });
  for (Canvas* c : sorted_) {
    const auto* rt = c->GetComponent<RectTransform>();
    RectFrame frame = c->RootFrame(rt ? rt->pivot : Vector2(0.5f, 0.5f));
    WalkObject(c->gameObject(), frame, true, visit);
  }
}

SceneObject* EventSystem::Raycast(Vector2 screenPoint) {
  SceneObject* top = nullptr;
  // The walk runs from back to front, so each later hit replaces the earlier one and the last is
  // topmost; stopping at the first hit would return the one at the back. Graphics with
  // raycastTarget off let the point through.
  Walk([&](Graphic& g, const RectFrame& f) {
    if (g.raycastTarget && f.screenRect().Contains(screenPoint)) top = &g.gameObject();
  });
  return top;
}

void EventSystem::CollectDrawList(std::vector<UIDrawItem>& out) {
  out.clear();
  Walk([&](Graphic& g, const RectFrame& f) { out.push_back({&g, f.screenRect(), f.scale}); });
}

void EventSystem::CollectWorldDrawList(std::vector<UIDrawItem>& items, std::vector<WorldCanvasItems>& canvases) {
  items.clear();
  canvases.clear();
  for (const auto& r : canvases_) {
    Canvas* c = r.get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas() || !c->isWorldSpace()) continue;
    const auto* rt = c->GetComponent<RectTransform>();
    const RectFrame frame = c->RootFrame(rt ? rt->pivot : Vector2(0.5f, 0.5f));
    // Each canvas owns a contiguous slice of items. If the first canvas yields 3 graphics and the
    // second 2, their slices are first 0, count 3 and first 3, count 2. A canvas without graphics
    // is still listed, with count 0.
    WorldCanvasItems w{c, items.size(), 0};
    auto visit = [&](Graphic& g, const RectFrame& f) { items.push_back({&g, f.screenRect(), f.scale}); };
    WalkObject(c->gameObject(), frame, true, visit);
    w.count = items.size() - w.first;
    canvases.push_back(w);
  }
}

// ---- frame -------------------------------------------------------------------

void EventSystem::OnFrameBegin() {
  Engine* e = Engine::TryCurrent();
  const InputSystem* in = e ? e->FindSystem<InputSystem>() : nullptr;
  if (resetPending_) {
    resetPending_ = false;
    pointers_.clear();
  }
  if (in) {
    // Finger pointers not marked seen again by this frame's touches are dropped below. The mouse
    // has id -1 and is exempt, so its presses last between frames.
    for (Pointer& p : pointers_) p.seen = false;
    const std::vector<Touch>& touches = in->touches();
    for (size_t i = 0; i < touches.size(); ++i) ProcessTouch(touches[i]);
    // A finger that vanished without an end (the system came up mid-touch) is released without a click.
    for (size_t i = 0; i < pointers_.size(); ++i) {
      if (pointers_[i].id < 0 || pointers_[i].seen) continue;
      DoRelease(pointers_[i], 0, Ref<SceneObject>(), false);
      UpdateHover(pointers_[i], nullptr);
    }
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const Pointer& p) { return p.id >= 0 && !p.seen; }),
                    pointers_.end());
    if (in->mousePresent()) ProcessMouse(*in);
  }
  if (!clicks_.empty()) {
    std::vector<Ref<SceneObject>> clicks;
    // Swapping first means a handler that calls Click adds to the emptied clicks_ and not to the
    // list being walked; that click is played next frame.
    clicks.swap(clicks_);
    for (const auto& r : clicks) {
      if (SceneObject* o = r.get()) DoClick(*o);
      else Log::Warning("EventSystem: a queued click lost its element (destroyed before the frame began)");
    }
  }
}

// Pointers are cleared at the next frame begin, not here: a handler running inside this system may have
// loaded the scene, and the pointer it was called for must stay valid until it returns. Queued clicks are
// processed from a copy, so they can go at once.
void EventSystem::OnSceneUnloading() {
  resetPending_ = true;
  clicks_.clear();
}

// The reference points into pointers_, and adding another pointer may move the elements, so don't
// hold it across a later GetPointer. A new pointer starts with lastPosition at its current
// position, which makes the mouse's first delta zero.
EventSystem::Pointer& EventSystem::GetPointer(int id, Vector2 position) {
  for (Pointer& p : pointers_)
    if (p.id == id) return p;
  Pointer p;
  p.id = id;
  p.data.pointerId = id;
  p.lastPosition = position;
  pointers_.push_back(std::move(p));
  return pointers_.back();
}

void EventSystem::Prepare(Pointer& p, Vector2 position, Vector2 delta, SceneObject* hit) {
  p.data.pointerId = p.id;
  p.data.position = position;
  p.data.delta = delta;
  p.data.pointerCurrentRaycast = hit;
  p.data.pointerEnter = hit;
  // Must come after the mouse delta is taken, since ProcessMouse measures it against the old
  // value.
  p.lastPosition = position;
}

void EventSystem::ProcessTouch(const Touch& t) {
  Pointer& p = GetPointer(t.fingerId, t.position);
  p.seen = true;
  // Held as a Ref because the hover handlers called before the press may destroy the object.
  Ref<SceneObject> hit = Raycast(t.position);
  Prepare(p, t.position, t.deltaPosition, hit.get());
  switch (t.phase) {
    case TouchPhase::Began:
      UpdateHover(p, hit.get());
      DoPress(p, 0, hit);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      UpdateHover(p, hit.get());
      if (p.data.IsPointerMoving()) {
        SendMove(p);
        DoDrag(p, 0);
      }
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      // A cancelled touch still gets its pointer up and end of drag, but no click. Releasing
      // before the hover is cleared means handlers see the up before the exit.
      DoRelease(p, 0, hit, t.phase == TouchPhase::Ended);
      UpdateHover(p, nullptr);
      p.seen = false;  // removed below
      break;
  }
}

void EventSystem::ProcessMouse(const InputSystem& in) {
  Vector2 pos = in.mousePosition();
  Pointer& p = GetPointer(-1, pos);
  Vector2 delta = pos - p.lastPosition;
  Ref<SceneObject> hit = Raycast(pos);
  Prepare(p, pos, delta, hit.get());
  UpdateHover(p, hit.get());
  bool moving = p.data.IsPointerMoving();
  if (moving) SendMove(p);
  for (int b = 0; b < 3; ++b) {
    auto key = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b);
    bool down = in.Down(key), up = in.Up(key), held = in.Held(key);
    // Here the button was already down from an earlier frame, so the old press must end before the
    // new one starts. Down and up without held is a quick click instead, and the lines below play
    // it as press, then release.
    if (down && up && held) {  // released, then pressed again, within one frame
      DoRelease(p, b, hit, true);
      DoPress(p, b, hit);
      continue;
    }
    if (down) DoPress(p, b, hit);
    else if (held && moving) DoDrag(p, b);
    if (up) DoRelease(p, b, hit, true);
  }
}

void EventSystem::UpdateHover(Pointer& p, SceneObject* hit) {
  chain_.clear();
  // The chain runs from the hit object to the root, so hovering a child also counts as hovering
  // its ancestors.
  for (SceneObject* o = hit; o; o = o->ParentObject()) chain_.push_back(o);
  bool same = chain_.size() == p.hovered.size();
  for (size_t i = 0; same && i < chain_.size(); ++i) same = p.hovered[i].get() == chain_[i];
  if (same) return;

  // Only the difference between the chains is sent, exits before enters. Going from a label to the
  // button that holds it turns (label, button, root) into (button, root): the label gets an exit
  // and the button hears nothing. Both lists are local, so the loops don't depend on p.hovered
  // while handlers run.
  std::vector<Ref<SceneObject>> next(chain_.begin(), chain_.end());
  std::vector<Ref<SceneObject>> old = std::move(p.hovered);
  p.hovered = next;
  auto contains = [](const std::vector<Ref<SceneObject>>& v, const SceneObject* o) {
    for (const auto& r : v)
      if (r.get() == o) return true;
    return false;
  };
  p.data.pointerEnter = hit;
  for (const auto& r : old)
    if (SceneObject* o = r.get(); o && !contains(next, o))
      Send<IPointerExitHandler>(o, p.data, &IPointerExitHandler::OnPointerExit);
  for (const auto& r : next)
    if (SceneObject* o = r.get(); o && !contains(old, o))
      Send<IPointerEnterHandler>(o, p.data, &IPointerEnterHandler::OnPointerEnter);
}

void EventSystem::SendMove(Pointer& p) {
  // Handlers cannot change the hover (only this system does), so the list is walked as it is.
  for (size_t i = 0; i < p.hovered.size(); ++i)
    if (SceneObject* o = p.hovered[i].get()) Send<IPointerMoveHandler>(o, p.data, &IPointerMoveHandler::OnPointerMove);
}

void EventSystem::DoPress(Pointer& p, int button, const Ref<SceneObject>& hit) {
  Press& pr = p.buttons[button];
  PointerEventData& d = p.data;
  pr = Press{};
  pr.down = true;
  pr.pressPosition = d.position;
  pr.pressHit = hit;
  SceneObject* downTarget = FindHandler<IPointerDownHandler>(hit.get());
  SceneObject* clickTarget = FindHandler<IPointerClickHandler>(hit.get());
  // Without a down handler the click handler stands in as pointerPress. clickTarget is stored
  // separately, because the release compares against it even when another object took the down.
  pr.pressTarget = downTarget ? downTarget : clickTarget;
  pr.clickTarget = clickTarget;
  d.button = button;
  d.pressPosition = d.position;
  d.eligibleForClick = true;
  d.dragging = false;
  d.pointerPress = pr.pressTarget.get();
  // The down handler sees no movement; the real delta is put back for the calls that follow in
  // this frame.
  Vector2 delta = d.delta;
  d.delta = Vector2::zero();
  Send<IPointerDownHandler>(downTarget, d, &IPointerDownHandler::OnPointerDown);
  d.delta = delta;
}

void EventSystem::DoDrag(Pointer& p, int button) {
  Press& pr = p.buttons[button];
  // A press that began over nothing, or whose object has since been destroyed, never drags.
  if (!pr.down || !pr.pressHit) return;
  PointerEventData& d = p.data;
  d.button = button;
  d.pressPosition = pr.pressPosition;
  d.pointerPress = pr.pressTarget.get();
  d.eligibleForClick = true;
  d.dragging = true;
  // There is no distance threshold: the first movement sends begin and drag together. Both go to
  // handlers found from the object first pressed, so a drag stays with it after the pointer
  // leaves.
  if (!pr.dragging) {
    pr.dragging = true;
    Send<IBeginDragHandler>(FindHandler<IBeginDragHandler>(pr.pressHit.get()), d, &IBeginDragHandler::OnBeginDrag);
  }
  Send<IDragHandler>(FindHandler<IDragHandler>(pr.pressHit.get()), d, &IDragHandler::OnDrag);
}

void EventSystem::DoRelease(Pointer& p, int button, const Ref<SceneObject>& hit, bool allowClick) {
  Press& pr = p.buttons[button];
  if (!pr.down) return;
  // The press is copied and cleared before any handler runs, so the stored state already says
  // released while they do.
  Press was = pr;
  pr = Press{};
  PointerEventData& d = p.data;
  d.button = button;
  d.pressPosition = was.pressPosition;
  d.pointerPress = was.pressTarget.get();
  d.eligibleForClick = allowClick;
  d.dragging = was.dragging;
  Send<IPointerUpHandler>(FindHandler<IPointerUpHandler>(was.pressHit.get()), d, &IPointerUpHandler::OnPointerUp);
  if (allowClick) {
    SceneObject* target = was.clickTarget.get();
    // The release must resolve to the same click handler as the press. Pressing a button's label
    // and releasing on its image clicks it; releasing on a neighbouring button clicks neither.
    // Having dragged in between does not prevent the click.
    if (target && FindHandler<IPointerClickHandler>(hit.get()) == target)
      Send<IPointerClickHandler>(target, d, &IPointerClickHandler::OnPointerClick);
  }
  if (was.dragging)
    Send<IEndDragHandler>(FindHandler<IEndDragHandler>(was.pressHit.get()), d, &IEndDragHandler::OnEndDrag);
  // The event data outlives the press and is reused for hover and move events, so press details
  // must not linger in it.
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
}

// Plays down, up and click on the element without a raycast, so graphics covering it don't block
// the click. It uses its own event data and leaves the state of the real pointers alone.
void EventSystem::DoClick(SceneObject& element) {
  std::string why;
  if (!IsElementShown(element, &why)) {
    Log::Warning("EventSystem: cannot click " + element.Path() + ": " + why);
    return;
  }
  Ref<SceneObject> el(&element);
  const auto* rt = element.GetComponentInParent<RectTransform>();
  PointerEventData d;
  d.pointerId = -1;
  d.button = 0;
  d.position = d.pressPosition = rt ? rt->screenRect().center() : Vector2::zero();
  d.eligibleForClick = true;
  d.pointerCurrentRaycast = d.pointerEnter = &element;
  SceneObject* downTarget = FindHandler<IPointerDownHandler>(&element);
  // A Ref, because the down and up handlers may destroy the object before its click is due.
  Ref<SceneObject> clickTarget = FindHandler<IPointerClickHandler>(&element);
  d.pointerPress = downTarget ? downTarget : clickTarget.get();
  bool handled = Send<IPointerDownHandler>(downTarget, d, &IPointerDownHandler::OnPointerDown);
  if (!el) return;
  // Send stands to the left of || on purpose: with handled first, a handled down would
  // short-circuit and the up would never be sent.
  handled = Send<IPointerUpHandler>(FindHandler<IPointerUpHandler>(el.get()), d, &IPointerUpHandler::OnPointerUp) ||
            handled;
  // The handler is looked up again because down or up may have disabled it or destroyed the
  // element; the click is then left out.
  if (el && clickTarget && FindHandler<IPointerClickHandler>(el.get()) == clickTarget.get())
    handled = Send<IPointerClickHandler>(clickTarget.get(), d, &IPointerClickHandler::OnPointerClick) || handled;
  if (!handled) Log::Warning("EventSystem: nothing on " + element.Path() + " or above it handles a click");
}

}  // namespace dl
