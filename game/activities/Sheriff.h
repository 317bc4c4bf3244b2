// The sheriff's bounty zone: takes corpses carrying SaleBandit. Its bag stands on the world axes, it leaves
// the hub's buttons alone, and it plays on the scene's shared "Sound" source (looked up on its first
// frame) only while that source is enabled.
#pragma once

#include "game/activities/BagZone.h"

namespace dl {

class Sheriff final : public BagZone {
 public:
  void OnStart() override;

 protected:
  std::optional<int> PriceTag(const SceneObject& object) const override;
  Quaternion BagRotation() const override;
  bool MayPlay() const override;
};

}  // namespace dl
