/*
 * Keeps two layers of input: injection calls change the raw layer at any time, and OnFrameBegin
 * copies it into the latched layer that the readers return. Key edges, mouse deltas and touch
 * phases are derived in that step, by comparing with the previous frame or by using up pending
 * flags. The smoothed axes and the action inputs come last because they read the freshly latched
 * state. Injected axis values are the exception: they sit in one map and are read directly.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/ActionInput.h"

namespace dl {

namespace {

// Guards injected vectors, as one NaN or infinity in a position would spread into the deltas
// computed from it.
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Moves the smoothed axis one frame towards target, the way keyboard axes have always felt.
float SmoothAxis(float current, float target, float dt) {
  // With dt 0.1 a step is 0.3: from 0.5 a released key gives 0.2, while a target of -1 snaps to 0
  // and gives -0.3.
  if (target != 0.0f) {
    if (current != 0.0f && (current > 0.0f) != (target > 0.0f)) current = 0.0f;  // snap on reversal
    return Mathf::MoveTowards(current, target, Input::kAxisSensitivity * dt);
  }
  return Mathf::MoveTowards(current, 0.0f, Input::kAxisGravity * dt);
}

}  // namespace

void InputSystem::OnFrameBegin() {
  anyHeld_ = anyDown_ = false;
  // Index 0 is None, which is never latched and so does not count as a held key.
  for (size_t i = 1; i < keys_.size(); ++i) {
    KeyState& k = keys_[i];
    k.held = k.raw;
    // The edges come from their own flags, not from comparing held with the last frame: a tap
    // between two frames leaves held false but sets both down and up.
    k.down = k.pendingDown;
    k.up = k.pendingUp;
    k.pendingDown = k.pendingUp = false;
    anyHeld_ = anyHeld_ || k.held;
    anyDown_ = anyDown_ || k.down;
  }

  // Going from x = 100 to 110 with 5 of relative motion gives 15. The two lines after it make sure
  // neither part is counted again next frame.
  mouseDelta_ = (rawMouse_ - lastFrameMouse_) + rawMotion_;
  lastFrameMouse_ = rawMouse_;
  rawMotion_ = Vector2::zero();
  mousePosition_ = rawMouse_;

  // Touches that reported their end last frame are gone now.
  rawTouches_.erase(std::remove_if(rawTouches_.begin(), rawTouches_.end(),
                                   [](const RawTouch& t) { return t.endReported; }),
                    rawTouches_.end());
  // Rebuilt in the order of rawTouches_, which new touches join at the back, so indices follow the
  // order in which fingers went down.
  frameTouches_.clear();
  for (RawTouch& r : rawTouches_) {
    Touch t;
    t.fingerId = r.id;
    t.position = r.position;
    if (r.beganPending) {
      // A touch that began and ended between two frames still shows Began first, then Ended.
      r.beganPending = false;
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = r.position - r.lastFramePosition;
      // An end that arrived before Began was shown has waited in r.end and is reported here a
      // frame later. endReported then lets the next frame begin remove the record.
      if (r.end != EndKind::None) {
        t.phase = r.end == EndKind::Ended ? TouchPhase::Ended : TouchPhase::Canceled;
        r.endReported = true;
      } else {
        t.phase = (t.deltaPosition.x != 0.0f || t.deltaPosition.y != 0.0f) ? TouchPhase::Moved
                                                                            : TouchPhase::Stationary;
      }
    }
    // Must follow the branches above, which need the old value for the delta.
    r.lastFramePosition = r.position;
    frameTouches_.push_back(t);
  }

  gamepad_ = rawGamepad_;

  // Unscaled, so the axes keep moving when game time is slowed or paused.
  float dt = Time::unscaledDeltaTime();
  smoothHorizontal_ =
      SmoothAxis(smoothHorizontal_, KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow), dt);
  smoothVertical_ = SmoothAxis(smoothVertical_, KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow), dt);

  // Over a copy: a receiver may switch action inputs on or off.
  scratch_ = actionInputs_;
  // Each entry is tested just before its call, since an earlier receiver may have disabled or
  // destroyed it. One registered during the loop is not in the copy and starts next frame.
  for (auto& a : scratch_)
    if (a && a->isActiveAndEnabled()) a->Process();
}

float InputSystem::KeyAxis(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) const {
  float v = 0.0f;
  // Either key of a pair counts once, so D with the right arrow is still 1, and opposite
  // directions cancel to 0.
  if (Held(posA) || Held(posB)) v += 1.0f;
  if (Held(negA) || Held(negB)) v -= 1.0f;
  return v;
}

std::optional<float> InputSystem::Axis(std::string_view name, bool raw) const {
  // The map also holds the four built-in names, so this one lookup decides what is known. The raw
  // flag matters only for Horizontal and Vertical.
  auto it = axes_.find(name);
  if (it == axes_.end()) return std::nullopt;
  const float extra = it->second;
  if (name == "Mouse X") return mouseDelta_.x * Input::kMouseAxisScale + extra;
  if (name == "Mouse Y") return mouseDelta_.y * Input::kMouseAxisScale + extra;
  // Only the keys are smoothed; an injected value counts at once.
  if (name == "Horizontal") {
    float keys = raw ? KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow) : smoothHorizontal_;
    // D held with an injected 0.5 adds up to 1.5 and reads 1.
    return Mathf::Clamp(keys + extra, -1.0f, 1.0f);
  }
  if (name == "Vertical") {
    float keys = raw ? KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow) : smoothVertical_;
    return Mathf::Clamp(keys + extra, -1.0f, 1.0f);
  }
  return extra;
}

void InputSystem::ReportUnknownAxis(std::string_view name) {
  // The insert fails for a name already in the set, which is what limits the error to one per
  // name.
  if (!unknownAxesLogged_.emplace(name).second) return;
  Log::Error("Input: axis \"" + std::string(name) +
             "\" is not set up (built in: Mouse X, Mouse Y, Horizontal, Vertical); it reads 0");
}

void InputSystem::SetKey(KeyCode k, bool down) {
  if (!IsValidKey(k)) {
    Log::Warning("Input: SetKeyState got an invalid key code " + std::to_string(static_cast<int>(k)) +
                 "; ignored");
    return;
  }
  KeyState& s = keys_[Index(k)];
  // A repeated report of the same state is dropped, so keyboard auto-repeat does not produce new
  // down edges.
  if (s.raw == down) return;
  s.raw = down;
  if (down) s.pendingDown = true;
  else s.pendingUp = true;
  if (k == KeyCode::Mouse0 || k == KeyCode::Mouse1 || k == KeyCode::Mouse2) mousePresent_ = true;
}

void InputSystem::SetMouse(Vector2 position) {
  if (!Finite(position)) {
    Log::Warning("Input: SetMouse got a non-finite position; ignored");
    return;
  }
  if (!mousePresent_) lastFrameMouse_ = position;  // the first report is not a movement
  mousePresent_ = true;
  rawMouse_ = position;
}

void InputSystem::AddMouseMotion(Vector2 pixels) {
  if (!Finite(pixels)) {
    Log::Warning("Input: AddMouseMotion got a non-finite motion; ignored");
    return;
  }
  mousePresent_ = true;
  // Added up, since several motions may arrive within one frame, whereas SetMouse keeps only the
  // latest position.
  rawMotion_ += pixels;
}

void InputSystem::SetAxisValue(std::string_view name, float value) {
  if (!std::isfinite(value)) {
    Log::Warning("Input: SetAxisValue(\"" + std::string(name) + "\") got a non-finite value; ignored");
    return;
  }
  // Uses find rather than operator[], which would add the unknown name and thereby make it a known
  // axis.
  auto it = axes_.find(name);
  if (it == axes_.end()) {
    Log::Warning("Input: SetAxisValue(\"" + std::string(name) +
                 "\"): no such axis (built in: Mouse X, Mouse Y, Horizontal, Vertical; others must be registered); "
                 "ignored");
    return;
  }
  it->second = value;
}

void InputSystem::RegisterAxis(std::string_view name) {
  if (name.empty()) {
    Log::Warning("Input: RegisterAxis got an empty name; ignored");
    return;
  }
  // emplace leaves an existing entry alone, so registering a name again keeps its injected value.
  axes_.emplace(std::string(name), 0.0f);
}

// Skips records whose end was already reported, so an id can be reused while its old touch is
// still in the list. The pointer goes stale once rawTouches_ grows or is erased from.
InputSystem::RawTouch* InputSystem::FindTouch(int id) {
  for (RawTouch& t : rawTouches_)
    if (t.id == id && !t.endReported) return &t;
  return nullptr;
}

void InputSystem::BeginTouch(int id, Vector2 position) {
  if (id < 0) {
    Log::Warning("Input: BeginTouch got finger id " + std::to_string(id) +
                 "; finger ids are 0 or more (-1 is the mouse); ignored");
    return;
  }
  if (!Finite(position)) {
    Log::Warning("Input: BeginTouch got a non-finite position; ignored");
    return;
  }
  if (RawTouch* t = FindTouch(id)) {
    // The same finger again before its end was seen: it simply carries on.
    if (t->end == EndKind::None)
      Log::Warning("Input: finger " + std::to_string(id) + " began while already down; taken as a move");
    // Also withdraws an end that no frame has shown yet: lifting and touching again between two
    // frames reads as one continuous touch.
    t->end = EndKind::None;
    t->position = position;
    return;
  }
  // A finger whose end is being reported this frame keeps its slot until the next frame begin; the new
  // touch with the same id is a separate record.
  RawTouch r;
  r.id = id;
  // beganPending is true by default, so the next frame begin shows Began. Moves before that only
  // change where the touch begins, with no delta.
  r.position = r.lastFramePosition = position;
  rawTouches_.push_back(r);
}

void InputSystem::MoveTouch(int id, Vector2 position) {
  if (!Finite(position)) {
    Log::Warning("Input: MoveTouch got a non-finite position; ignored");
    return;
  }
  RawTouch* t = FindTouch(id);
  // A finger with a pending end counts as not down, so a late move cannot shift its final
  // position.
  if (!t || t->end != EndKind::None) {
    Log::Warning("Input: MoveTouch for finger " + std::to_string(id) + ", which is not down; ignored");
    return;
  }
  t->position = position;
}

void InputSystem::EndTouch(int id, const Vector2* position, bool canceled) {
  if (position && !Finite(*position)) {
    Log::Warning("Input: EndTouch got a non-finite position; the last one is kept");
    // Only the position is dropped; refusing the whole call would leave the finger down.
    position = nullptr;
  }
  RawTouch* t = FindTouch(id);
  if (!t || t->end != EndKind::None) {
    Log::Warning("Input: EndTouch for finger " + std::to_string(id) + ", which is not down; ignored");
    return;
  }
  if (position) t->position = *position;
  // Only marks the record; OnFrameBegin reports the end and removes the touch a frame later.
  t->end = canceled ? EndKind::Canceled : EndKind::Ended;
}

void InputSystem::Register(ActionInput& a) {
  // Refuses duplicates, as a second entry would run Process twice in a frame.
  for (auto& r : actionInputs_)
    if (r.get() == &a) return;
  actionInputs_.emplace_back(&a);
}

// Also drops references that have become null, so the list does not collect dead entries.
void InputSystem::Unregister(ActionInput& a) {
  actionInputs_.erase(std::remove_if(actionInputs_.begin(), actionInputs_.end(),
                                     [&](const Ref<ActionInput>& r) { return !r || r.get() == &a; }),
                      actionInputs_.end());
}

}  // namespace dl
