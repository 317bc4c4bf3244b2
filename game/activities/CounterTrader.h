// The trader core of the pharmacy and the gun counter: a bought item is a copy of its goods template at the
// spawn point's world pose, at the scene's top level. A number outside the goods, a missing template or a
// missing point is logged and creates nothing, so the hub keeps the money.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/player/Contracts.h"

namespace dl {

class Transform;

class CounterTrader : public Behaviour, public ITraid {
 public:
  std::vector<TemplateRef> prefab;  // the goods, indexed by item number
  Ref<Transform> pointSpawn;

  bool SpawnTraid(int num) override;

 protected:
  CounterTrader() = default;
};

/// The pharmacy's trader.
class Apteka final : public CounterTrader {};
/// The gun counter's trader.
class Market final : public CounterTrader {};

}  // namespace dl
