// The seven character cards, shared by the menu's carousel and the game scene's loader: the same numbers,
// texts, prices and stats in both. Card i has numPerson i; card 0 is free (the body's and the hub's own
// values) and card 6 is the bonus character the daily reward unlocks, never sold.
#pragma once

#include <string>
#include <vector>

#include "game/meta/CharacterData.h"

namespace dl::content {

inline constexpr int kCardCount = 7;

/// A fresh set of the seven cards (the carousel writes their unlock flags).
std::vector<CharacterDataRef> MakeCharacterCards();
/// The cards' names and descriptions, by card index.
const std::vector<std::string>& CardNames();
const std::vector<std::string>& CardInfos();

}  // namespace dl::content
