// The menu scene (build index 0): the train carousel on a small stage, the daily reward, the consent panel,
// the character carousel, the loading panel, the music and sound options, the kept music holder and ads.
//
// Layout (paths from the scene root):
//   Main Camera                      Camera (tag "MainCamera"), CameraWH, ChangeScreen, AudioListener
//   TrainStage/MoverTrain/Train1|2   the two locomotives, side on; PointLeft / PointRight the slide's ends
//   MenuCanvas                       ChangeScreen on its scaler; its panels in drawing order:
//     TopBar/Wallet                  the bond wallet; TopBar/Music, TopBar/Sound the option toggles
//     RewardPanel                    Tiles/Day1..Day8 (each with its Mark), Timer, Claim, Next
//     PersonPanel (off)              Portrait, Name, Info, Price, BonusNote, Stats/*, Prev, Next, Buy, Play
//     TrainPanel (off)               Prev, Next, Play, Back
//     PolicyPanel                    Box/Policy, Box/Terms, Box/Agree (hidden once agreed)
//     LoadPanel (off)                TxtLoad, TxtBar (the label, not drawn)
//   MenuPerson, BonusDays, MenuTrain, MusicSound, OptionManager   the menu's components
//   CardTexts (off)                  Name0..6, Info0..6: the texts copied onto the card
//   MusicHolder                      MusicBackground and the looping music (kept across loads)
//   AudioManager                     starts the music at the first key or touch
//   Ads                              MerovadAds with its countdown template (kept across loads)
// Flow: Next on the reward panel opens the characters; Play there stores the character and opens the
// trains; Back returns to the characters; Play on the trains loads the game.
#pragma once

#include "engine/scene/Template.h"

namespace dl::content {

/// The ads countdown overlay: a canvas above everything with one text.
TemplateRef AdCountdownTemplate();

}  // namespace dl::content
