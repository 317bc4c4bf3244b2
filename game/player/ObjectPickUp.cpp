/*
 * Carries one object at a time by steering its rigid body towards a point in front of the camera.
 * A pick-up stores the object's references and frees its body from gravity; each physics step then
 * sets its velocity until a let-go or a fix clears itemT.
 */
#include "game/player/ObjectPickUp.h"

#include "engine/scene/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

void ObjectPickUp::OnStart() {
  instance = this;
  if (Camera* main = Camera::main()) cam = &main->transform();
  if (!cam) Log::Warning("ObjectPickUp: no main camera; carried objects will not follow the view");
  // The hold point uses currentDistance, so changing distanceInFront after this does not move it.
  currentDistance = distanceInFront;
}

void ObjectPickUp::OnDestroy() {
  // The static reference is cleared only if it still points here, so a newer carrier that took it
  // over stays reachable.
  if (instance.get() == this) instance.reset();
}

// With a delay of 1, a let-go at 5.0 s blocks pick-ups until 6.0 s.
bool ObjectPickUp::Refused() const { return Time::time() - pickupTime < pickupDelay; }

void ObjectPickUp::Hold(SceneObject& go) {
  itemPickedUp = &go;
  itemT = &go.transform();
  itemrb = go.GetComponent<Rigidbody>();
  if (!itemrb) Log::Warning("ObjectPickUp: '" + go.name() + "' has no Rigidbody; it cannot follow the view");
}

void ObjectPickUp::Pickup(SceneObject& go) {
  if (Refused()) return;
  Hold(go);
  go.SetLayer(Layers::Default);
  if (Rigidbody* rb = itemrb.get()) {
    // A kinematic body ignores velocity, which is the only thing that carries it.
    if (rb->isKinematic()) rb->SetIsKinematic(false);
    rb->SetUseGravity(false);
  }
}

void ObjectPickUp::PickupHorse(SceneObject& go) {
  if (Refused()) return;
  Hold(go);
  if (Rigidbody* rb = itemrb.get()) {
    rb->SetAngularVelocity(Vector3::zero());
    if (rb->isKinematic()) rb->SetIsKinematic(false);
    rb->SetUseGravity(false);
  }
  // Tells Letgo and ObjectFixed which layer rule to apply; both clear it again.
  isHorse = 1;
}

void ObjectPickUp::OnFixedUpdate() {
  Rigidbody* rb = itemrb.get();
  Transform* t = itemT.get();
  // itemrb outlives a let-go, so the empty itemT is what stops the following.
  if (!rb || !t || !cam) return;
  const float mass = rb->mass();
  if (!(mass > 0)) {
    if (!warnedMass_) Log::Error("ObjectPickUp: the carried body has no positive mass; it is not moved");
    warnedMass_ = true;
    return;
  }
  const Vector3 holdPoint = cam->position() + cam->forward() * currentDistance;
  // The speed grows with the gap and falls with mass: followSpeed 20, a gap of 0.5 and mass 2 give
  // 5 units per second.
  rb->SetVelocity(followSpeed * (holdPoint - t->position()) / mass);
}

void ObjectPickUp::Letgo() {
  pickupTime = Time::time();
  itemPickedUp.reset();
  itemT.reset();
  Rigidbody* rb = itemrb.get();
  if (!rb) return;
  rb->SetUseGravity(true);
  // Only a kinematic body is switched: switching starts it at rest, which would swallow the throw.
  if (rb->isKinematic()) rb->SetIsKinematic(false);
  if (isHorse != 0) {
    rb->gameObject().SetLayer(Layers::HorseLoose);
    isHorse = 0;
  } else {
    rb->gameObject().SetLayer(Layers::Loose);
  }
  const Vector3 v = rb->velocity();
  // Only the length is cut: a throw at 25 with a limit of 10 keeps its direction.
  if (v.magnitude() > maxThrowSpeed) rb->SetVelocity(v.normalized() * maxThrowSpeed);
}

void ObjectPickUp::ObjectFixed() {
  Rigidbody* rb = itemrb.get();
  if (isHorse != 0) {
    // A fixed horse keeps the layer it has; other objects move to Loose.
    if (rb) {
      rb->SetUseGravity(false);
      rb->SetIsKinematic(true);
    }
    isHorse = 0;
  } else if (rb) {
    rb->gameObject().SetLayer(Layers::Loose);
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
  }
  // pickupTime stays: a fixed object may be carried again at once.
  itemPickedUp.reset();
  itemT.reset();
}

}  // namespace dl
