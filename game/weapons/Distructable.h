// Distructable: swaps its object for a destroyed version (for the dynamite, the explosion): a copy of
// destObj at the object's position and rotation, then the object switched off.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace dl {

class Distructable : public Behaviour {
 public:
  TemplateRef destObj;

  /// Without destObj: logged, nothing is created; the object is still switched off.
  void TakeDamage();
};

}  // namespace dl
