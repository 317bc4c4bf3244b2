/*
 * Runs the character carousel and the bond wallet. OnStart loads the store into memory, the arrow
 * buttons move currentIndex, and ShowCharacter draws that card and copies its number and intervals
 * into members. SavePerson writes those copies, so what it stores is the card shown last. Buying
 * and bonus payments change the wallet in memory first, then the store and the label.
 */
#include "game/meta/MenuPerson.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/meta/PrefsKeys.h"

namespace dl {

namespace {

void SetText(const Ref<Text>& t, const std::string& value) {
  if (t) t->text = value;
}

void SetShown(const Ref<Button>& b, bool shown) {
  if (b) b->gameObject().SetActive(shown);
}

void SetInteractable(const Ref<Button>& b, bool on) {
  if (b) b->interactable = on;
}

// The text of list[index], or nothing (with an error) when the scene's list has no such entry.
const Text* Entry(const std::vector<Ref<Text>>& list, int index, const char* listName) {
  // The bounds are tested before the cast, so a negative index cannot turn into a huge one.
  if (index < 0 || index >= static_cast<int>(list.size()) || !list[static_cast<size_t>(index)]) {
    Log::Error(std::string("MenuPerson: ") + listName + " has no entry " + std::to_string(index) + "; left as it is");
    return nullptr;
  }
  return list[static_cast<size_t>(index)].get();
}

}  // namespace

void MenuPerson::OnStart() {
  numBond = Prefs::GetInt(PrefsKeys::Bond, 0);
  bonusZombie = Prefs::GetInt(PrefsKeys::BonusZombie, 0);
  // Unlocks are stored by place in the list, not by numPerson, so reordering the cards would hand
  // a saved unlock to another character.
  for (size_t i = 0; i < characters.size(); ++i)
    if (characters[i]) characters[i]->isUnlocked = Prefs::GetInt(PrefsKeys::CharacterUnlocked(static_cast<int>(i)), 0) == 1;
  ShowBond();

  if (nextButton) nextButton->onClick.AddListener([this] { NextCharacter(); }, this);
  if (prevButton) prevButton->onClick.AddListener([this] { PreviousCharacter(); }, this);
  if (buyCashPerson) buyCashPerson->onClick.AddListener([this] { BuyCharacter(); }, this);

  // Comes after the loading above, because the card's buttons depend on isUnlocked and
  // bonusZombie.
  ShowCharacter();
}

void MenuPerson::ShowCharacter() {
  const int count = static_cast<int>(characters.size());
  if (currentIndex < 0 || currentIndex >= count || !characters[static_cast<size_t>(currentIndex)]) {
    Log::Error("MenuPerson: no card at index " + std::to_string(currentIndex) + " (the carousel holds " +
               std::to_string(count) + "); nothing shown");
    return;
  }
  const CharacterData& c = *characters[static_cast<size_t>(currentIndex)];

  // Hidden for every card first; only the locked bonus card's branch below shows it again.
  if (txtBonusZombie) txtBonusZombie->SetActive(false);
  if (const Text* info = Entry(infoPersons, currentIndex, "infoPersons")) SetText(infoPerson, info->text);
  if (const Text* name = Entry(namesPersons, currentIndex, "namesPersons")) SetText(namePerson, name->text);
  if (imgPerson) imgPerson->sprite = c.imgPerson;
  SetText(textBondPerson, std::to_string(c.price));
  SetText(speedText, c.speedRun);
  SetText(jumpText, c.jump);
  SetText(shadow, c.shadow);
  SetText(nightEye, c.nightEye);
  SetText(lifeStrong, c.lifeMax);
  SetText(heal, c.heal);
  SetText(regeneration, c.regeneration);
  SetText(melleAttack, c.melleeAttack);
  SetText(shooting, c.stooting);
  SetText(reloadGun, c.reloadGun);

  numPerson = c.numPerson;
  numBondPerson = c.price;
  speedShoot = c.numStooting;
  timeGunReload = c.numReloadGun;
  numMelleAttack = c.numMelleeAttack;

  // A stored unlock is tested first, so it wins over the bonus and free card rules below.
  if (c.isUnlocked) {
    SetShown(buyCashPerson, false);
    SetInteractable(btnPlay, true);
  } else if (currentIndex == kBonusCard) {
    SetShown(buyCashPerson, false);
    // The bonus card is not for sale: its buy button stays hidden and Play depends on the zombie
    // flag alone.
    SetInteractable(btnPlay, bonusZombie == 1);
    if (txtBonusZombie) txtBonusZombie->SetActive(true);
  } else if (currentIndex == kFreeCard) {
    SetShown(buyCashPerson, false);
    // The free card can be played without a stored unlock.
    SetInteractable(btnPlay, true);
  } else {
    SetShown(buyCashPerson, true);
    SetInteractable(btnPlay, false);
  }
}

void MenuPerson::NextCharacter() {
  const int n = static_cast<int>(characters.size());
  if (n == 0) return;
  // The remainder wraps the end round to the start: with 7 cards, 6 goes to 0.
  currentIndex = (currentIndex + 1) % n;
  ShowCharacter();
}

void MenuPerson::PreviousCharacter() {
  const int n = static_cast<int>(characters.size());
  if (n == 0) return;
  // Adding n - 1 steps back without going below zero: with 7 cards, 0 goes to 6, while -1 % 7
  // would stay -1 in C++.
  currentIndex = (currentIndex + n - 1) % n;
  ShowCharacter();
}

void MenuPerson::BuyCharacter() {
  if (currentIndex < 0 || currentIndex >= static_cast<int>(characters.size())) return;
  CharacterData* c = characters[static_cast<size_t>(currentIndex)].get();
  // Refuses an empty entry, the bonus card, a card already owned and a wallet that is too small. A
  // wallet equal to the price is enough: 100 bonds buy a card of 100 and leave 0.
  if (!c || currentIndex == kBonusCard || c->isUnlocked || numBond < c->price) return;
  numBond -= c->price;
  c->isUnlocked = true;
  // Saved after both changes, so the lower wallet and the new unlock reach the store together.
  // ShowCharacter then hides the buy button and turns Play on.
  SaveProgress();
  ShowBond();
  ShowCharacter();
}

void MenuPerson::SaveProgress() {
  Prefs::SetInt(PrefsKeys::Bond, numBond);
  for (size_t i = 0; i < characters.size(); ++i)
    Prefs::SetInt(PrefsKeys::CharacterUnlocked(static_cast<int>(i)), characters[i] && characters[i]->isUnlocked ? 1 : 0);
  Prefs::Save();
}

void MenuPerson::GetBonusBond(int num) {
  numBond += num;
  ShowBond();
  // The store is not saved here; for a daily reward, BonusDays does that once the claim is
  // recorded.
  Prefs::SetInt(PrefsKeys::Bond, numBond);
}

// The shown card is not refreshed: card 6's Play stays as it is until the card is shown again.
void MenuPerson::GetBonusZombie() {
  bonusZombie = 1;
  Prefs::SetInt(PrefsKeys::BonusZombie, 1);
}

void MenuPerson::SavePerson() {
  Prefs::SetInt(PrefsKeys::Person, numPerson);
  // LoadPerson does not copy these three intervals from the card, so they travel to the run
  // through the store.
  Prefs::SetFloat(PrefsKeys::SpeedShoot, speedShoot);
  Prefs::SetFloat(PrefsKeys::SpeedReload, timeGunReload);
  Prefs::SetFloat(PrefsKeys::SpeedShootAxe, numMelleAttack);
}

void MenuPerson::ShowBond() { SetText(textBond, std::to_string(numBond)); }

}  // namespace dl
