// LoadPerson: applies the chosen character in the game scene's creation phase, before any first frame, so
// the body and the hub start with the card's values (the hub fills health to numLifeMax on its first frame).
// "Person" picks the card; a stored number outside the card list (negative included) falls back to card 0
// with a warning. Each value written is followed by an info line of its text and name ("6MoveSpeed").
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/meta/CharacterData.h"

namespace dl {

class Image;
class Interactive;
class ThirdPersonController;

class LoadPerson : public Behaviour {
 public:
  std::vector<CharacterDataRef> characters;  // indexed by numPerson
  Ref<ThirdPersonController> Player;
  Ref<Interactive> _Interactive;
  Ref<Image> imgMenuPerson;
  int numPerson = 0;

  void OnCreate() override;
};

}  // namespace dl
