/*
 * Counts damage and carries out the death. TakeDamage only reports the lethal hit; the derived
 * class has to start DeathSequence, which reads its table row through Kind() and calls back into
 * the virtual hooks. isDead_ joins the two, silencing later reports.
 */
#include "game/enemies/EnemyCore.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/player/HeadTrigger.h"

namespace dl {

std::string EnemyCore::Who() const { return TypeName() + " '" + gameObject().name() + "'"; }

bool EnemyCore::TakeDamage(int num) {
  // With heal 10, two hits of 6 leave 4 (false), then -2 (true).
  heal -= num;
  return heal <= 0 && !isDead_;
}

void EnemyCore::DeathSequence(bool withSound) {
  if (isDead_) return;
  // Set before any step, so a call that comes back in from a hook or event returns at the guard
  // above.
  isDead_ = true;
  // The row is found by enum value, so the table must keep the order of EnemyClass.
  const DeathVariation& v = DeathVariationOf(Kind());
  SceneObject* hips = colHips.get();
  if (!hips) missing_.Warning(kNoHips, Who() + ": colHips is not set; it dies without leaving a corpse");

  // 1.
  if (v.headShot)
    if (SceneObject* headShot = HeadShotObject()) headShot->SetActive(false);
  // 2.
  for (const Ref<Rigidbody>& rb : ragdolls)
    if (rb) rb->SetIsKinematic(false);
  // 3.
  if (auto* animator = GetComponent<Animator>()) animator->SetEnabled(false);
  // 4.
  if (v.setter)
    if (auto* setter = GetComponent<DestinationSetter>()) setter->SetEnabled(false);
  // 5.
  if (hips) {
    hips->SetLayer(Layers::Loose);
    hips->SetTag(v.tag);
  }
  // 6.
  if (body) {
    body->SetInterpolation(RigidbodyInterpolation::Extrapolate);
    body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  } else {
    missing_.Warning(kNoBody, Who() + ": body (the hips' rigid body) is not set; the corpse keeps its physics settings");
  }
  // 7.
  HeadTrigger* headTrigger = nullptr;
  if (SceneObject* head = scene().FindWithTag("Head")) headTrigger = head->GetComponent<HeadTrigger>();
  if (!headTrigger) missing_.Warning(kNoHeadTrigger, Who() + ": no HeadTrigger on the \"Head\" object; its attack zone stays listed");
  else if (attackTrigger) headTrigger->RemoveEnemy(*attackTrigger);
  // 8.
  if (hips) {
    Transform* parent = nullptr;
    if (v.parent == CorpseParent::ParrentBot) {
      parent = CorpseParentTransform();
      if (!parent) missing_.Warning(kNoParrentBot, Who() + ": the scene has no ParrentBot; the corpse goes to the scene root");
    }
    // Must precede step 12, or hips still under the enemy would be destroyed or switched off with
    // it. A null parent means the scene root.
    hips->transform().SetParent(parent, true);
  }
  // 9.
  if (v.bodyMesh && objBody && hips) objBody->SetParent(&hips->transform(), true);
  // 10.
  if (v.bankerEvent) RaiseBankerEvent();
  // 11.
  if (withSound && sound) sound->Play();
  // 12.
  if (v.end == DeathEnd::Destroy) scene().Destroy(&gameObject());
  else gameObject().SetActive(false);
}

}  // namespace dl
