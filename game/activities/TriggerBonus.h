// TriggerBonus: the collect round's collector, a trigger that goes with the player. Money it touches
// counts 5, a battery 1; the pick-up goes and the round puts a fresh one of its kind on the field. It
// counts before the start too. A pick-up already being destroyed (one with two colliders) counts once.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class AudioSource;
class SpawnMoney;
class Text;

class TriggerBonus final : public Behaviour {
 public:
  static constexpr int kMoneyValue = 5;
  static constexpr int kBaterryValue = 1;

  Ref<Text> txtMoney;
  Ref<Text> txtBaterry;
  int numMoney = 0;
  int numBaterry = 0;
  Ref<AudioSource> sound;
  AudioClipRef clipTake;
  Ref<dl::SpawnMoney> SpawnMoney;

  void OnTriggerEnter(Collider& other) override;
  /// Writes both counters into their texts.
  void LoadResurse();

 private:
  void Take(SceneObject& pickUp);
};

}  // namespace dl
