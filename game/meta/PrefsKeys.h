// Every key the game keeps in the prefs store, with its type and the value a missing key reads as.
// Components read and write the store only through these names, so the one account of persisted state
// is this file. Keys the game deletes but never writes are listed at the end.
#pragma once

#include <string>

namespace dl::PrefsKeys {

// ---- wallet and characters (int unless noted)
inline constexpr const char* Bond = "Bond";                          // bonds in the wallet, 0
inline constexpr const char* CharacterUnlockedPrefix = "CharacterUnlocked_";  // + carousel index: 1 unlocked, 0
inline constexpr const char* BonusZombie = "BonusZombie";            // the bonus card unlocked, 0
inline constexpr const char* Person = "Person";                      // numPerson of the chosen card, 0
inline constexpr const char* Pers = "Pers";                          // legacy avatar switch (presence tested), 0

// ---- the chosen character's intervals (float)
inline constexpr const char* SpeedShoot = "SpeedShoot";              // 0.3
inline constexpr const char* SpeedReload = "SpeedReload";            // 0.25
inline constexpr const char* SpeedShootAxe = "SpeedShootAxe";        // 0.3
inline constexpr float kSpeedShootMissing = 0.3f;
inline constexpr float kSpeedReloadMissing = 0.25f;
inline constexpr float kSpeedShootAxeMissing = 0.3f;

// ---- train and unlocks (int)
inline constexpr const char* TrainPlay = "TrainPlay";                // 1 = the second train, else the first; 0
inline constexpr const char* BonusTrain = "BonusTrain";              // written by the reward, read by nothing; 0
inline constexpr const char* BonusKatana = "BonusKatana";            // 0
inline constexpr const char* BonusTurrel = "BonusTurrel";            // 0
inline constexpr const char* Horse = "Horse";                        // 0

// ---- daily reward and consent
inline constexpr const char* Policy = "Policy";                      // int, 1 once agreed; 0
inline constexpr const char* LastClaimTime = "LastClaimTime";        // string, decimal local ticks; now - 24 h
inline constexpr const char* CurrentRewardIndex = "CurrentRewardIndex";  // int 0..8, 0
inline constexpr const char* IsEndGift = "IsEndGift";                // int, 0

// ---- options (int: 1 on, anything else off; missing reads as on)
inline constexpr const char* Music = "Music";
inline constexpr const char* Sound = "Sound";
inline constexpr int kSwitchMissing = 1;
inline constexpr const char* Sen = "Sen";                            // float look sensitivity, 3
inline constexpr float kSenMissing = 3.0f;

// ---- side activities and the tutorial (int)
inline constexpr const char* ScoreTir = "ScoreTir";                  // best range score, 0
inline constexpr const char* Tutor = "Tutor";                        // 1 once the tutorial is done, 0

// ---- deleted by the option buttons, written by nothing
inline constexpr const char* Point = "Point";
inline constexpr const char* Point2 = "Point2";
inline constexpr const char* Score = "Score";
inline constexpr const char* Score2 = "Score2";
inline constexpr const char* End1 = "End1";
inline constexpr const char* End2 = "End2";
inline constexpr const char* LegacyDeleted[] = {Point, Point2, Score, Score2, End1, End2};

inline std::string CharacterUnlocked(int cardIndex) {
  return std::string(CharacterUnlockedPrefix) + std::to_string(cardIndex);
}

}  // namespace dl::PrefsKeys
