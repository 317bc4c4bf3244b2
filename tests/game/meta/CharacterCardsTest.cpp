// The character carousel, buying with bonds, the chosen card, and applying it in the game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MetaFixture.h"
#include "content/PlayerRig.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/meta/LoadPerson.h"
#include "game/meta/MenuPerson.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"

namespace dl::test::meta {
namespace {

// Covers a character's way from the menu into the game: the carousel shows, sells and stores
// cards, and the game scene's loader applies the stored one to the player rig. The two sides meet
// only in the preference store, where the menu writes the chosen number and the loader reads it.
// Carousel wires a menu by hand with seven distinguishable cards, while ApplyCharacter loads a
// whole scene. Both read the store as they start, so a test fills in its keys before calling Start
// or Load.
class Carousel : public MetaTest {
 protected:
  // Fills in every reference the menu needs before its first frame. The menu starts only when a
  // test steps, which leaves room to write preferences first.
  void SetUp() override {
    MetaTest::SetUp();
    SceneObject& o = Make("MenuPerson");
    menu = &o.AddComponent<MenuPerson>();
    menu->characters = MakeCards();
    auto text = [&](const std::string& name) { return &Make(name).AddComponent<Text>(); };
    // The ten stat texts share one object name but are separate objects, so a stat written to the
    // wrong field would still show.
    for (Ref<Text>* t : {&menu->speedText, &menu->jumpText, &menu->shadow, &menu->nightEye, &menu->lifeStrong,
                         &menu->heal, &menu->regeneration, &menu->melleAttack, &menu->shooting, &menu->reloadGun})
      *t = text("Stat");
    menu->imgPerson = &Make("Portrait").AddComponent<Image>();
    menu->namePerson = text("Name");
    menu->infoPerson = text("Info");
    menu->textBondPerson = text("Price");
    menu->textBond = text("Wallet");
    // The number in each name and description lets a test tell from the text alone which card is
    // on screen.
    for (int i = 0; i < 7; ++i) {
      menu->namesPersons.push_back(text("Name" + std::to_string(i)));
      menu->namesPersons.back()->text = "Hero " + std::to_string(i);
      menu->infoPersons.push_back(text("Info" + std::to_string(i)));
      menu->infoPersons.back()->text = "About " + std::to_string(i);
    }
    for (Ref<Button>* b : {&menu->nextButton, &menu->prevButton, &menu->buyCashPerson, &menu->btnPlay})
      *b = &Make("Button").AddComponent<Button>();
    note = &Make("BonusNote");
    menu->txtBonusZombie = note;
  }
  // One frame runs the menu's own start, which reads the wallet and the unlock keys. Keys written
  // afterwards are not part of that reading.
  void Start() { Step(); }
  // Buy is judged by whether its object is active, Play by whether it can be pressed, because the
  // menu hides the one and disables the other.
  bool BuyShown() const { return menu->buyCashPerson->gameObject().activeSelf(); }
  bool PlayOn() const { return menu->btnPlay->interactable; }
  // Counts keys that exist, whatever they hold: a stored 0 counts as well. That is why one
  // purchase is expected to give 7.
  int UnlockKeyCount() const {
    int n = 0;
    for (int i = 0; i < 7; ++i) n += Prefs::HasKey(PrefsKeys::CharacterUnlocked(i)) ? 1 : 0;
    return n;
  }

  MenuPerson* menu = nullptr;
  SceneObject* note = nullptr;
};

TEST_F(Carousel, FreshStoreShowsCardZeroPlayableAndEveryOtherCardLocked) {
  Start();
  EXPECT_EQ(menu->textBond->text, "0");
  struct Case {
    int card;
    bool buy, play, note;
  };
  const Case cases[] = {
      {0, false, true, false},  // the free card, locked in the store but playable
      {3, true, false, false},  // an ordinary locked card
      {6, false, false, true},  // the bonus card: its note, Play off until claimed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    // Jumps straight to the card without the buttons; ShowCharacter must follow, since setting the
    // index alone redraws nothing.
    menu->currentIndex = c.card;
    menu->ShowCharacter();
    EXPECT_EQ(BuyShown(), c.buy);
    EXPECT_EQ(PlayOn(), c.play);
    EXPECT_EQ(note->activeSelf(), c.note);
    const std::string n = std::to_string(c.card);
    EXPECT_EQ(menu->namePerson->text, "Hero " + n);
    EXPECT_EQ(menu->infoPerson->text, "About " + n);
    // The test cards cost 100 times their number, so card 3 costs 300 and card 0 nothing.
    EXPECT_EQ(menu->textBondPerson->text, std::to_string(100 * c.card));
    EXPECT_EQ(menu->speedText->text, "speed " + n);
    EXPECT_EQ(menu->reloadGun->text, "reload " + n);
    // The sprite is optional, so it has to be present before the next check reads its name.
    ASSERT_TRUE(menu->imgPerson->sprite.has_value());
    EXPECT_EQ(menu->imgPerson->sprite->name, "Portrait" + n);
    EXPECT_EQ(menu->numPerson, c.card);
    EXPECT_EQ(menu->numBondPerson, 100 * c.card);
  }
}

TEST_F(Carousel, StoredUnlocksAndTheClaimedBonusCharacterOpenTheirCards) {
  Prefs::SetInt(PrefsKeys::CharacterUnlocked(3), 1);
  Prefs::SetInt(PrefsKeys::CharacterUnlocked(4), 2);  // only 1 means unlocked
  // Card 6 opens through this key; its own CharacterUnlocked key stays unset here.
  Prefs::SetInt(PrefsKeys::BonusZombie, 1);
  Prefs::SetInt(PrefsKeys::Bond, 42);
  Start();
  EXPECT_EQ(menu->textBond->text, "42");
  struct Case {
    int card;
    bool buy, play;
  };
  for (const Case& c : {Case{3, false, true}, Case{4, true, false}, Case{6, false, true}}) {
    SCOPED_TRACE(c.card);
    menu->currentIndex = c.card;
    menu->ShowCharacter();
    EXPECT_EQ(BuyShown(), c.buy);
    EXPECT_EQ(PlayOn(), c.play);
  }
}

// Follows the index through 0, 6, 0, 1 and 2: back from the first card lands on the last, and
// forward from the last on the first.
TEST_F(Carousel, TheButtonsStepAndWrapBothWays) {
  Start();
  menu->prevButton->onClick.Invoke();
  EXPECT_EQ(menu->currentIndex, 6);
  EXPECT_EQ(menu->namePerson->text, "Hero 6");
  menu->nextButton->onClick.Invoke();
  EXPECT_EQ(menu->currentIndex, 0);
  menu->nextButton->onClick.Invoke();
  menu->nextButton->onClick.Invoke();
  EXPECT_EQ(menu->currentIndex, 2);
  EXPECT_EQ(menu->namePerson->text, "Hero 2");
}

TEST_F(Carousel, BuyingWithExactlyThePriceEmptiesTheWalletAndWritesEveryUnlockKey) {
  Prefs::OpenTemporary();  // a real file, to see the purchase reach the disk
  Prefs::SetInt(PrefsKeys::Bond, 200);
  // Puts the starting balance on disk, so that any unsaved change seen later comes from the
  // purchase.
  Prefs::Save();
  Start();
  // Card 2 costs 200, exactly the wallet's content, so this is the smallest balance that may buy
  // it.
  menu->currentIndex = 2;
  menu->ShowCharacter();
  ASSERT_TRUE(BuyShown());
  menu->buyCashPerson->onClick.Invoke();
  EXPECT_EQ(menu->numBond, 0);
  EXPECT_EQ(menu->textBond->text, "0");
  // The default of -1 keeps a missing key from passing as a stored 0.
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Bond, -1), 0);
  ASSERT_EQ(UnlockKeyCount(), 7);
  // The purchase writes all seven keys, 1 for card 2 and 0 for the others, and not just the key of
  // the card bought.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Prefs::GetInt(PrefsKeys::CharacterUnlocked(i), -1), i == 2 ? 1 : 0) << i;
  EXPECT_FALSE(Prefs::IsDirty()) << "a purchase is written to disk at once";
  EXPECT_FALSE(BuyShown());
  EXPECT_TRUE(PlayOn());
}

TEST_F(Carousel, RefusedPurchasesChangeNoKeyAndNothingShown) {
  struct Case {
    const char* what;
    int card;
    int bonds;
    bool unlocked;
  };
  // Each case breaks one condition and meets the others. Card 6 would cost 600 and card 3 costs
  // 300, so 10000 bonds rule out a lack of money in the first two, and 299 is one short in the
  // third.
  const Case cases[] = {
      {"the bonus card", 6, 10000, false},
      {"an unlocked card", 3, 10000, true},
      {"one bond short", 3, 299, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case stored, above all the unlock of card 3, which would otherwise
    // refuse the last case for the wrong reason.
    Prefs::DeleteAll();
    Prefs::SetInt(PrefsKeys::Bond, c.bonds);
    if (c.unlocked) Prefs::SetInt(PrefsKeys::CharacterUnlocked(c.card), 1);
    menu->OnStart();  // the menu's start again, with this store
    menu->currentIndex = c.card;
    menu->ShowCharacter();
    // Taken after the start and the drawing, so that only changes made by the purchase itself can
    // show up as a difference.
    const auto before = Prefs::Entries();
    // Called directly because the Buy button is hidden for the first two cases; the method has to
    // refuse by itself.
    menu->BuyCharacter();
    EXPECT_EQ(Prefs::Entries(), before);
    EXPECT_EQ(menu->numBond, c.bonds);
    EXPECT_EQ(menu->textBond->text, std::to_string(c.bonds));
  }
}

TEST_F(Carousel, BonusBondsShowAtOnceAndSavePersonStoresTheShownCard) {
  Start();
  // One call must change the shown wallet and the stored one together; no redraw or restart comes
  // between.
  menu->GetBonusBond(100);
  EXPECT_EQ(menu->textBond->text, "100");
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Bond, 0), 100);
  menu->GetBonusZombie();
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::BonusZombie, 0), 1);

  menu->currentIndex = 5;
  menu->ShowCharacter();
  // Stores the shown card's number under the key the game scene's loader reads, and three speed
  // values next to it.
  menu->SavePerson();
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Person, -1), 5);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefsKeys::SpeedShoot, 0), 0.35f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefsKeys::SpeedReload, 0), 0.30f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefsKeys::SpeedShootAxe, 0), 0.4f);
}

// ---------------------------------------------------------------- the game scene's side

class ApplyCharacter : public MetaTest {
 protected:
  static constexpr int kTestGame = 5;
  // A game scene with the real player rig and the loader made after it, loaded the way a run starts.
  void Load() {
    // Registered anew on each call, so a test may load several times with different stored
    // characters.
    engine.RegisterScene(kTestGame, "Game", [this](Scene& s) {
      content::PlayerRigOptions options;
      // Differs on purpose from the cards' 150: the health seen at the end shows which of the two
      // values won.
      options.numLifeMax = 100.0f;
      content::PlayerRig rig = content::BuildPlayerRig(s, options);
      body = rig.body;
      hub = rig.hub;
      // Created after the rig it points to. It must still act before the hub's first frame,
      // because that frame fills health up to the maximum.
      LoadPerson& loader = s.CreateObject("LoadPerson").AddComponent<LoadPerson>();
      loader.characters = MakeCards(150.0f);
      loader.Player = rig.body;
      loader._Interactive = rig.hub;
      portrait = &s.CreateObject("Portrait").AddComponent<Image>();
      loader.imgMenuPerson = portrait;
    });
    ASSERT_TRUE(engine.LoadSceneNow(kTestGame));
    // Runs the first frame, in which the hub fills its health and slider.
    Step();
  }
  // Keeps only the Info lines, so that warnings cannot break up a run of lines a test looks for.
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
      if (l.level == LogLevel::Info) out.push_back(l.text);
    return out;
  }
  // These three point into the scene loaded last, and each Load replaces them.
  ThirdPersonController* body = nullptr;
  Interactive* hub = nullptr;
  Image* portrait = nullptr;
};

TEST_F(ApplyCharacter, WithNoPersonKeyCardZeroIsAppliedBeforeTheHubsFirstFrame) {
  Load();
  const std::vector<std::string> lines = InfoLines();
  const std::vector<std::string> expected{"6MoveSpeed", "1.2JumpHeight", "150numLifeMax", "1numAddHeal", "2Regeneration"};
  // Looks for the five lines as one unbroken run. Other Info lines may come before or after it,
  // but not in between.
  auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
  EXPECT_NE(at, lines.end()) << "the five lines, in order";
  EXPECT_FLOAT_EQ(body->MoveSpeed, 6.0f);
  EXPECT_FLOAT_EQ(body->JumpHeight, 1.2f);
  // The hub's first frame filled health to the card's maximum, not to the rig's 100.
  EXPECT_FLOAT_EQ(hub->numLifeMax, 150.0f);
  EXPECT_FLOAT_EQ(hub->numLife, 150.0f);
  EXPECT_FLOAT_EQ(hub->sliderHeal->maxValue(), 150.0f);
  EXPECT_FLOAT_EQ(hub->numAddHeal, 1.5f) << "the hub's own value replaces the card's heal stat";
  EXPECT_EQ(portrait->sprite->name, "Portrait0");
}

TEST_F(ApplyCharacter, StoredPersonPicksTheCardAndABadOneFallsBackToCardZero) {
  struct Case {
    int stored;
    int card;
    int warnings;
  };
  // Seven cards make 0 to 6 valid. 7 is the first number past the end and -1 the last before the
  // start; both warn once and give card 0.
  const Case cases[] = {{3, 3, 0}, {6, 6, 0}, {7, 0, 1}, {-1, 0, 1}, {1000000, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Warnings are counted per case, so those of the case before have to go.
    log.Clear();
    Prefs::SetInt(PrefsKeys::Person, c.stored);
    Load();
    // The expected stats grow with the card: stored 3 gives a speed of 6 + 3 = 9 and a
    // regeneration of 2 + 3 = 5, so a wrong card cannot pass.
    EXPECT_FLOAT_EQ(body->MoveSpeed, 6.0f + static_cast<float>(c.card));
    EXPECT_FLOAT_EQ(hub->numAmountRegeneration, 2.0f + static_cast<float>(c.card));
    EXPECT_EQ(portrait->sprite->name, "Portrait" + std::to_string(c.card));
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no card"), c.warnings);
  }
}

}  // namespace
}  // namespace dl::test::meta
