/*
 * Runs a code safe from drawing its code to swinging its door. OnCreate draws the code, and the
 * first frame then places props, writes the code on the banker's note and hooks up the hub's
 * buttons. Trigger events switch isReady, which gates keys and buttons alike. Both input paths
 * meet in RotateSwitch and EnterDigit: the first changes currentNumber when its tween ends, the
 * second appends it to enteredNumbers and has the fourth digit checked. isRotating keeps turning
 * and entering apart.
 */
#include "game/activities/Bank.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/enemies/Bot.h"
#include "game/player/Interactive.h"

namespace dl {

namespace {
// Range leaves out its upper bound, so a bank makes 5 to 8 placement attempts.
constexpr int kPropsMin = 5;
constexpr int kPropsMax = 9;  // excluded
constexpr int kCodeLength = 4;
}  // namespace

void Bank::OnCreate() {
  // The first digit starts at 1 so that the number keeps four digits as text, which is how
  // CheckCode compares it. Draws of 3, 0, 7 and 2 give 3000 + 0 + 70 + 2 = 3072. No digit exceeds
  // 7 because the dial has eight positions of 45 degrees.
  const int a = random.Range(1, 8);
  const int b = random.Range(0, 8);
  const int c = random.Range(0, 8);
  const int d = random.Range(0, 8);
  bankCode = 1000 * a + 100 * b + 10 * c + d;
  ShowEntered();
}

void Bank::OnStart() {
  _Interactive = scene().FindObjectOfType<Interactive>();
  PlaceProps();
  PlaceBanker();
  ListenToButtons();
}

Interactive* Bank::Hub() {
  // The zone may report the player before this bank's first frame.
  if (!_Interactive) _Interactive = scene().FindObjectOfType<Interactive>();
  return _Interactive.get();
}

// ---------------------------------------------------------------- first frame

void Bank::PlaceProps() {
  const int n = random.Range(kPropsMin, kPropsMax);
  for (int i = 0; i < n; ++i) {
    if (pointsProps.empty() || propsPrefabs.empty()) return;
    // The free list is rebuilt each round from the points not yet in usedPointsProps, so no point
    // gets two props. Templates have no such check and may repeat.
    std::vector<Transform*> free;
    for (const Ref<Transform>& p : pointsProps) {
      if (!p) continue;  // a prop point gone from the scene holds nothing
      bool used = false;
      for (const Ref<Transform>& u : usedPointsProps) used = used || u.get() == p.get();
      if (!used) free.push_back(p.get());
    }
    // With every point taken, the remaining rounds place nothing: 3 points and a draw of 7 give 3
    // props.
    if (free.empty()) continue;
    Transform& point = *free[static_cast<size_t>(random.Range(0, static_cast<int>(free.size())))];
    const TemplateRef& prop = propsPrefabs[static_cast<size_t>(random.Range(0, static_cast<int>(propsPrefabs.size())))];
    // The circle's y becomes world z, so the prop shifts only on the ground plane. Offset and yaw
    // come from the shared generator; reseeding the bank's own one repeats the points and
    // templates but not these.
    const Vector2 offset = Random::insideUnitCircle() * spawnRadius;
    const Vector3 at = point.position() + Vector3{offset.x, 0, offset.y};
    const float yaw = Random::Range(0.0f, 360.0f);
    scene().Instantiate(prop, at, Quaternion::Euler(0, yaw, 0), parrentPoint.get());
    usedPointsProps.emplace_back(&point);
  }
}

void Bank::PlaceBanker() {
  if (pointsZombies.empty()) {
    Log::Error("Bank '" + gameObject().name() + "': pointsZombies is empty; no banker, so no code note");
    return;
  }
  const int index = Random::Range(0, static_cast<int>(pointsZombies.size()));
  const Transform* point = pointsZombies[static_cast<size_t>(index)].get();
  if (!point) {
    Log::Error(Format("Bank '{0}': banker point {1} is missing; no banker", gameObject().name(), index));
    return;
  }
  const Vector2 offset = Random::insideUnitCircle() * spawnRadius;
  Vector3 at = point->position() + Vector3{offset.x, 0, offset.y};
  // The height is fixed here, so the chosen point decides only x and z.
  at.y = kBankerHeight;
  if (!zombieBankir) {
    Log::Error("Bank '" + gameObject().name() + "': zombieBankir is not set; no banker");
    return;
  }
  SceneObject* banker = scene().Instantiate(zombieBankir, at, Quaternion::identity(), parrentPoint.get());
  if (!banker) return;
  Bot* bot = banker->GetComponent<Bot>();
  if (!bot) {
    Log::Error("Bank '" + gameObject().name() + "': the banker template carries no Bot; the banker was removed");
    // A banker without a Bot cannot carry the note, so the copy just made is taken out again.
    scene().Destroy(banker);
    return;
  }
  if (bot->textCode) bot->textCode->text = std::to_string(bankCode);
  else Log::Error("Bank '" + gameObject().name() + "': the banker has no textCode; the code is written nowhere");
}

void Bank::ListenToButtons() {
  Interactive* hub = Hub();
  if (!hub) {
    Log::Error("Bank '" + gameObject().name() + "': no Interactive in the scene; the dial has no buttons");
    return;
  }
  const size_t count = hub->btnBank.size();
  if (count < 3) Log::Error(Format("Bank: the hub holds {0} bank buttons, 3 expected", static_cast<int>(count)));
  button1 = count > 0 ? hub->btnBank[0] : Ref<Button>();
  button2 = count > 1 ? hub->btnBank[1] : Ref<Button>();
  button3 = count > 2 ? hub->btnBank[2] : Ref<Button>();
  if (button1) button1->onClick.AddListener([this] { OnButton1Click(); }, this);
  if (button2) button2->onClick.AddListener([this] { OnButton2Click(); }, this);
  if (button3) button3->onClick.AddListener([this] { OnButton3Click(); }, this);
}

// ---------------------------------------------------------------- zone and panel

void Bank::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("Head")) OpenButton();
}

void Bank::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag("Head")) CloseButton();
}

void Bank::OpenButton() {
  // Once the door is open, coming back into the zone neither shows the panel nor makes the bank
  // ready again.
  if (isOpenBank) return;
  isReady = true;
  if (Interactive* hub = Hub(); hub && hub->objBtnCode) hub->objBtnCode->SetActive(true);
}

void Bank::CloseButton() {
  isReady = false;
  if (Interactive* hub = Hub(); hub && hub->objBtnCode) hub->objBtnCode->SetActive(false);
}

// ---------------------------------------------------------------- the dial

void Bank::OnUpdate() {
  if (!isReady) return;
  // Order matters when keys fall in one frame: Q starts a turn, so E is then refused with a
  // warning and X is ignored until the turn ends.
  if (Input::GetKeyDown(KeyCode::Q)) RotateSwitch(-45.0f);
  if (Input::GetKeyDown(KeyCode::E)) RotateSwitch(45.0f);
  if (Input::GetKeyDown(KeyCode::X) && !isRotating) EnterDigit();
}

void Bank::OnButton1Click() {
  if (isReady) RotateSwitch(-45.0f);
}

void Bank::OnButton2Click() {
  if (isReady) RotateSwitch(45.0f);
}

void Bank::OnButton3Click() { EnterDigit(); }

void Bank::RotateSwitch(float angle) {
  // The exact float comparison works because 45 is exactly representable and the callers pass it
  // as a literal. Other angles would leave the dial between digits.
  if (angle != 45.0f && angle != -45.0f) {
    Log::Error("Angle must be 45 or -45 degrees.");
    return;
  }
  if (isRotating) {
    Log::Warning("Rotation is already in progress.");
    return;
  }
  if (!objSwich) {
    Log::Error("Bank '" + gameObject().name() + "': objSwich (the dial) is not set; the digit stays");
    return;
  }
  isRotating = true;
  Transform& dial = objSwich->transform();
  const float z = dial.localEulerAngles().z + angle;
  // The tween may finish after the bank is gone, so the callback holds a Ref and tests it before
  // touching any field.
  Ref<Bank> self(this);
  Tweens::LocalRotate(dial, {0, 0, z}, kTurnSeconds).OnComplete([self, angle] {
    if (!self) return;
    const int step = static_cast<int>(angle / 45.0f);
    // The digit moves against the angle and wraps within 0 to 7. At -45 the step is -1, so 7
    // becomes 8 % 8 = 0. At 45 the step is 1, so 0 becomes -1, since C++ keeps the sign in %, and
    // adding 8 gives 7.
    int next = (self->currentNumber - step) % 8;
    if (next < 0) next += 8;
    self->currentNumber = next;
    self->isRotating = false;
  });
}

void Bank::EnterDigit() {
  // Button 3 calls this without any check of its own, so both conditions are tested here. During a
  // turn currentNumber still holds the old digit.
  if (!isReady || isRotating) return;
  enteredNumbers.push_back(currentNumber);
  ShowEntered();
  // Only exactly four are tested: digits entered after the door opened only pile up.
  if (static_cast<int>(enteredNumbers.size()) == kCodeLength) CheckCode();
}

void Bank::ShowEntered() {
  std::string digits;
  for (int n : enteredNumbers) digits += std::to_string(n);
  if (enteredCodeText) enteredCodeText->text = digits;
}

void Bank::CheckCode() {
  std::string entered;
  for (int n : enteredNumbers) entered += std::to_string(n);
  if (entered == std::to_string(bankCode)) {
    isOpenBank = true;
    if (enteredCodeText) enteredCodeText->SetEnabled(false);
    OpenDoor();
    if (Interactive* hub = Hub()) hub->OpenBankSound();
  } else {
    // Emptying the list lets the next four digits form a new attempt; otherwise its size would
    // pass four and never be tested again.
    enteredNumbers.clear();
    ShowEntered();
  }
}

void Bank::OpenDoor() {
  if (!poinDoor) {
    Log::Error("Bank '" + gameObject().name() + "': poinDoor is not set; the safe opens without a door");
    return;
  }
  Tweens::LocalRotate(poinDoor->transform(), {0, -105, 0}, kDoorSeconds);
}

}  // namespace dl
