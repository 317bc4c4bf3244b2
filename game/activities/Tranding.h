// The sell zone: takes objects carrying Sale. Its bag turns as the bag point does, it hides the hub's drag
// and fix buttons (the sold object may have been the carried one), and it plays whenever its own source is
// set.
#pragma once

#include "game/activities/BagZone.h"

namespace dl {

class Interactive;

class Tranding final : public BagZone {
 public:
  Ref<Interactive> _Interactive;

 protected:
  std::optional<int> PriceTag(const SceneObject& object) const override;
  Quaternion BagRotation() const override;
  void AfterBag() override;
  bool MayPlay() const override;
};

}  // namespace dl
