// GunBubble: the range gun. One shot at most every 0.5 s: a recoil kick on the weapon pivot, a ray from the
// main camera through the screen's centre against layBullet (the targets' layer), and the hit target is
// toppled. The 0.5 s reset is a delayed call, which outlives the gun's object being switched off at the end
// of a round: a shot in the last half second must not leave the gun locked for the next round.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"

namespace dl {

class AudioSource;
class Transform;

class GunBubble final : public Behaviour {
 public:
  static constexpr float kFireInterval = 0.5f;

  Ref<Transform> weaponPivot;
  float recoilAngle = -5.0f;
  float recoilDuration = 0.1f;
  float returnDuration = 0.3f;
  LayerMask layBullet = Layers::Bit(Layers::RangeTargets);
  bool isClickTir = false;
  bool isFire = false;
  Ref<AudioSource> sound;
  AudioClipRef clip;

  void ButtonGun();
  void ShootMobile() { ButtonGun(); }
};

}  // namespace dl
