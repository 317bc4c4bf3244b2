// MusicBackground: keeps the background music's object alive across scene loads, one of it only. The first
// one created becomes the kept instance (its object must be a scene root); a copy met in a later scene
// destroys its own object at once. A kept instance that has been destroyed counts as none.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class MusicBackground : public Behaviour {
 public:
  static MusicBackground* instance() { return instance_.get(); }

  void OnCreate() override;

 private:
  static inline Ref<MusicBackground> instance_;
};

}  // namespace dl
