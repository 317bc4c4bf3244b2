// Bank: a line bank's code safe. The code is drawn when the bank is made (first digit 1-7, then three
// digits 0-7 from the bank's own generator) and written on the note of the banker, a zombie the bank puts
// inside on its first frame beside a random set of props. While the player's body trigger ("Head") is in
// the bank's zone and the door is closed, the hub's code panel shows: Q or bank button 1 turns the dial
// one digit up, E or button 2 one down (E is also the hub's interact key; both react), and X or button 3
// enters the digit the dial shows. Four right digits swing the door open; a wrong fourth clears them.
//
// The digit changes when the dial's 0.5 s turn completes, and no second turn starts before. Every bank
// of the scene listens to the hub's same three buttons; only a ready bank reacts. The listeners are owned
// by the bank, so a town bank that goes with its stretch is never called again.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/player/Contracts.h"

namespace dl {

class Button;
class Interactive;
class Text;
class Transform;

class Bank final : public Behaviour, public IInteract {
 public:
  static constexpr float kTurnSeconds = 0.5f;
  static constexpr float kDoorSeconds = 2.0f;
  static constexpr float kBankerHeight = -0.35f;

  Ref<Transform> parrentPoint;  // parent of the props and the banker
  Ref<Interactive> _Interactive;
  bool isReady = false;
  Ref<SceneObject> objSwich;  // the dial; turns about its local z
  Ref<Button> button1;
  Ref<Button> button2;
  Ref<Button> button3;
  Ref<Text> enteredCodeText;
  Ref<SceneObject> poinDoor;
  int bankCode = 0;
  bool isOpenBank = false;
  int currentNumber = 0;
  std::vector<int> enteredNumbers;
  bool isRotating = false;
  Rng random = Random::NewGenerator();
  std::vector<Ref<Transform>> pointsProps;
  std::vector<Ref<Transform>> pointsZombies;
  std::vector<TemplateRef> propsPrefabs;
  TemplateRef zombieBankir;  // carries Bot, whose textCode gets the code
  float spawnRadius = 1.0f;
  std::vector<Ref<Transform>> usedPointsProps;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void OpenButton() override;
  void CloseButton() override;
  /// No behaviour at the bank.
  void ClickButton() override {}
  void OnButton1Click();
  void OnButton2Click();
  void OnButton3Click();
  /// Turns the dial by 45 (digit down) or -45 (digit up); anything else is refused.
  void RotateSwitch(float angle);
  void CheckCode();
  void OpenDoor();

 private:
  void EnterDigit();
  void ShowEntered();
  void PlaceProps();
  void PlaceBanker();
  void ListenToButtons();
  Interactive* Hub();
};

}  // namespace dl
