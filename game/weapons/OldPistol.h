// OldPistol: an older gun on the revolver's scheme that no act of the hub takes in; a scene puts it into a
// hand slot and binds it with ObjectPickUp first. It shares the revolver reserve, the pistol holder and the
// reload, shows the hub's context button [6] as its attack button (the dismount button: a scene binding to
// OnShootButtonClicked fires it), deals its hit at the moment of firing and flies its trail afterwards for
// show only. Its head rule is independent of the body rule: a head collider's contract above it takes
// 5 x damage, also when the collider's own contract took the body damage. It plays no hit sounds, and on
// leaving the hand it clears the crosshair sprite it set. The reload ends as the rifle's (end sound after the
// raise).
#pragma once

#include "game/weapons/Firearm.h"

namespace dl {

class OldPistol : public Firearm {
 public:
  static constexpr int kHeadFactor = 5;

  OldPistol();
  void ObjectDeactivate() override;
  /// The show trail: from where the trail stands to hitPoint at BulletSpeed, then removed after its fade
  /// time. hitNormal is not used.
  Routine SpawnTrail(Ref<SceneObject> trail, Vector3 hitPoint, Vector3 hitNormal);

 protected:
  void Fire() override;
};

}  // namespace dl
