// MenuPerson: the menu's character carousel and the bond wallet. On its first frame it loads the wallet,
// the bonus character and every card's unlock flag, wires Next, Previous and Buy, and shows card 0.
// Showing a card copies its texts, portrait and price and sets the buttons:
//   unlocked            Buy hidden, Play on
//   locked, card 6      Buy hidden, Play on only once the bonus character is claimed; its note shown
//   locked, card 0      Buy hidden, Play on (the free character)
//   locked, other       Buy shown, Play off
// Buying is refused without a word for card 6, an unlocked card or too few bonds; a purchase writes the
// wallet and every card's unlock key and saves the store at once. SavePerson (the Play button) stores the
// shown card as the chosen character with its three weapon intervals.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/meta/CharacterData.h"

namespace dl {

class Button;
class Image;
class SceneObject;
class Text;

class MenuPerson : public Behaviour {
 public:
  static constexpr int kFreeCard = 0;
  static constexpr int kBonusCard = 6;

  std::vector<CharacterDataRef> characters;
  int currentIndex = 0;
  int numBond = 0;
  int bonusZombie = 0;

  // The shown card's values.
  int numPerson = 0;
  float speedShoot = 0.0f;
  float timeGunReload = 0.0f;
  float numMelleAttack = 0.0f;
  int numBondPerson = 0;

  // Where the ten stat texts go.
  Ref<Text> speedText, jumpText, shadow, nightEye, lifeStrong, heal, regeneration, melleAttack, shooting, reloadGun;
  Ref<Image> imgPerson;
  Ref<Text> namePerson;
  Ref<Text> infoPerson;
  Ref<Text> textBondPerson;
  /// One entry per card, by card index: the name and description copied onto the card.
  std::vector<Ref<Text>> namesPersons;
  std::vector<Ref<Text>> infoPersons;
  Ref<Text> textBond;
  Ref<Button> nextButton, prevButton, buyCashPerson, btnPlay;
  Ref<SceneObject> txtBonusZombie;

  void NextCharacter();
  void PreviousCharacter();
  void BuyCharacter();
  void SavePerson();
  void GetBonusBond(int num);
  void GetBonusZombie();
  /// Shows characters[currentIndex].
  void ShowCharacter();

  void OnStart() override;

 private:
  void ShowBond();
  void SaveProgress();
};

}  // namespace dl
