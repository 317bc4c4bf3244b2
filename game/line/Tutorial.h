// The first-run tutorial. The run start calls LoadTutor last, once the chosen train is switched on. The
// tutorial's own behaviour lands with the line's later work; until then LoadTutor does nothing.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class Tutorial : public Behaviour {
 public:
  virtual void LoadTutor() {}
};

}  // namespace dl
