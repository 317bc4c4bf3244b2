/*
 * Walks the scene's object list once, skips objects no longer alive, and copies each Text's path,
 * string and visibility into plain records.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Scene.h"

namespace dl {

std::vector<TextInfo> Text::ListAll(const Scene& scene) {
  std::vector<TextInfo> out;
  for (const auto& o : scene.objects()) {
    if (!*o->aliveCell()) continue;
    for (const Text* t : o->GetComponents<Text>())
      out.push_back({o->Path(), t->text, o->activeInHierarchy() && t->enabled()});
  }
  return out;
}

}  // namespace dl
