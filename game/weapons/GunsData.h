// GunsData: the data of one gun model (damage, sounds, crosshair), made by content and shared by every gun
// of that model through gunData. Guns read it on their first frame and, for the crosshair, each time they are
// selected; nothing writes it after it is made.
#pragma once

#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Sprite.h"

namespace dl {

struct GunsData {
  /// The gun's number; read by nothing.
  int numGun = 0;
  /// Magazine size as made; a gun starts from its own maxAmmoInMagazine instead.
  int numBullet = 0;
  /// Body damage of one hit.
  int damage = 0;
  AudioClipRef clipShoot;
  /// One round going in.
  AudioClipRef clipReload;
  /// The dry click of an empty magazine.
  AudioClipRef clipClear;
  /// The crosshair shown while the gun is in hand.
  std::optional<Sprite> spHitCenter;
};

}  // namespace dl
