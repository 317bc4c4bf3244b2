// DinamiteStart: the dynamite, a hand item for slot 4 (selection 5). A collider tagged "Torch" touching it
// (a trigger contact) lights it, wherever it is: lying, in the hand or thrown. While its object is active
// and lit it plays its burning sound once per lighting (when its own source is enabled) and burns 3 s of game
// time, then hands over to its Distructable, which puts the explosion in its place and switches the dynamite
// off. The fuse counts only while the object is active: lit dynamite in a slot that is not selected waits.
// The attack button throws it through the hub's ButtonDrop. In the hand its collider stays on.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/Contracts.h"

namespace dl {

class AudioSource;
class Button;
class Collider;
class Distructable;

class DinamiteStart : public Behaviour, public IItem {
 public:
  static constexpr float kFuse = 3.0f;

  // ---- settings ----
  Ref<dl::Distructable> Distructable;
  Ref<AudioSource> sound;  // its own source
  AudioClipRef clip;       // the burning sound

  // ---- state ----
  bool isTorch = false;
  float countdown = kFuse;
  bool hasExploded = false;
  bool hasPlayedSound = false;
  Ref<dl::Interactive> Interactive;
  Ref<Button> shootButton;

  // ---- IItem ----
  void ObjectPickUp(dl::Interactive& obj) override;
  void ObjectInteractive() override;
  void ObjectDeactivate() override;
  void Shooting() override;
  void ReloadGun() override {}
  void UpdateAmmoUI() override {}

  void OnUpdate() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace dl
