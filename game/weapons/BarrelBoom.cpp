#include "game/weapons/BarrelBoom.h"

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/player/Contracts.h"

namespace dl {

namespace {
// Refs, since a Dead() may switch bodies off or mark them for removal while the list is walked.
std::vector<Ref<Collider>> InRange(const Vector3& centre) {
  std::vector<Ref<Collider>> out;
  for (Collider* c : Physics::OverlapSphere(centre, BarrelBoom::radius)) out.emplace_back(c);
  return out;
}
}  // namespace

void BarrelBoom::OnStart() {
  // 1. The effects switch: without a "Sound" object or source the own source stays as it is.
  SceneObject* shared = scene().FindWithTag("Sound");
  MusicSound = shared;
  if (shared)
    if (AudioSource* src = shared->GetComponent<AudioSource>())
      if (sound) sound->SetEnabled(src->enabled());

  const Vector3 centre = transform().position();
  // 2. The kills.
  for (const Ref<Collider>& c : InRange(centre))
    if (c)
      if (IDead* dead = c->gameObject().GetComponent<IDead>()) dead->Dead();
  // 3. The push, on what is in range after the kills.
  for (const Ref<Collider>& c : InRange(centre)) {
    if (!c) continue;
    SceneObject& o = c->gameObject();
    if (!o.GetComponent<IDead>()) continue;
    Rigidbody* body = o.GetComponent<Rigidbody>();
    if (body && body->useGravity()) body->AddExplosionForce(force, centre, radius, 0.0f, ForceMode::Force);
  }
  // 4, 5.
  if (sound && sound->enabled() && clip) sound->PlayOneShot(clip);
  scene().Destroy(&gameObject(), kLifetime);
}

}  // namespace dl
