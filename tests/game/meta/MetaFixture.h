// Shared pieces for the menu and progression tests: a fresh prefs store per test and a set of seven cards
// whose numbers, prices and stats differ from card to card, so a test can tell which card was used.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Prefs.h"
#include "game/meta/CharacterData.h"
#include "support/EngineFixture.h"

namespace dl::test::meta {

/// Seven cards: card i has numPerson i, price 100 * i, run speed 6 + i, jump 1.2 + i / 10, life 100 + 10 * i
/// (card 0's life is lifeMax0), intervals 0.3 + i / 100, 0.25 + i / 100, 0.3 + i / 50.
inline std::vector<CharacterDataRef> MakeCards(float lifeMax0 = 100.0f) {
  std::vector<CharacterDataRef> cards;
  for (int i = 0; i < 7; ++i) {
    auto c = std::make_shared<CharacterData>();
    const float f = static_cast<float>(i);
    c->numPerson = i;
    c->imgPerson = Sprite{"Portrait" + std::to_string(i), Color::white()};
    c->speedRun = "speed " + std::to_string(i);
    c->jump = "jump " + std::to_string(i);
    c->shadow = "shadow " + std::to_string(i);
    c->nightEye = "eye " + std::to_string(i);
    c->lifeMax = "life " + std::to_string(i);
    c->heal = "heal " + std::to_string(i);
    c->regeneration = "regen " + std::to_string(i);
    c->melleeAttack = "melee " + std::to_string(i);
    c->stooting = "shoot " + std::to_string(i);
    c->reloadGun = "reload " + std::to_string(i);
    c->numSpeedRun = 6.0f + f;
    c->numJump = 1.2f + f / 10.0f;
    c->numLifeMax = i == 0 ? lifeMax0 : 100.0f + 10.0f * f;
    c->numHeal = 1.0f + f;
    c->numAmountRegeneration = 2.0f + f;
    c->numStooting = 0.3f + f / 100.0f;
    c->numReloadGun = 0.25f + f / 100.0f;
    c->numMelleeAttack = 0.3f + f / 50.0f;
    c->price = 100 * i;
    cards.push_back(std::move(c));
  }
  return cards;
}

/// An engine test whose prefs store starts empty (the store is process-wide).
class MetaTest : public EngineTest {
 protected:
  void SetUp() override { Prefs::DeleteAll(); }
  void TearDown() override {
    EngineTest::TearDown();
    Prefs::Close();
  }
};

}  // namespace dl::test::meta
