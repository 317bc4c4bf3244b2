#include "game/weapons/DinamiteStart.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/player/Interactive.h"
#include "game/weapons/Distructable.h"

namespace dl {

namespace {
void ShowButton(const Ref<Button>& button, bool shown) {
  if (Button* b = button.get())
    if (Image* img = b->image()) img->SetEnabled(shown);
}
}  // namespace

void DinamiteStart::ObjectPickUp(dl::Interactive& obj) {
  Interactive = &obj;
  if (static_cast<int>(obj.objInfoButton.size()) > dl::Interactive::kBtnAttack)
    shootButton = obj.objInfoButton[dl::Interactive::kBtnAttack];
  else
    Log::Error(Format("DinamiteStart '{0}': the hub has no attack button", gameObject().name()));
  // Kinematic only: the collider stays on and keeps its trigger setting, so a torch still lights it in hand.
  if (Rigidbody* rb = GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
}

void DinamiteStart::ObjectInteractive() { ShowButton(shootButton, true); }

void DinamiteStart::ObjectDeactivate() { ShowButton(shootButton, false); }

void DinamiteStart::Shooting() {
  // The attack throws, it does not light.
  if (dl::Interactive* hub = Interactive.get()) hub->ButtonDrop();
  else Log::Warning(Format("DinamiteStart '{0}': Shooting reached it before any hub took it", gameObject().name()));
}

void DinamiteStart::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("Torch")) isTorch = true;
}

void DinamiteStart::OnUpdate() {
  if (!isTorch) {
    hasPlayedSound = false;
    return;
  }
  // A source disabled at the lighting plays the sound once it is enabled.
  if (sound && sound->enabled() && !hasPlayedSound) {
    if (clip) sound->PlayOneShot(clip);
    hasPlayedSound = true;
  }
  countdown -= Time::deltaTime();
  if (countdown <= 0.0f && !hasExploded) {
    isTorch = false;
    if (dl::Distructable* d = Distructable.get()) d->TakeDamage();
    else Log::Error(Format("DinamiteStart '{0}': Distructable is not set; it burns out without a blast", gameObject().name()));
    hasExploded = true;
  }
}

}  // namespace dl
