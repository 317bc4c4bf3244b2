// menuPlayer: dresses the legacy menu avatar at random on its first frame. Each optional piece (glasses,
// beard, wings, duck, the us piece) comes with probability 5 in 9, hair instead of a head skin with 4 in 9,
// the crocs with 1 in 5; hair, beard, wings, the us piece, the body and the feet get a random colour of the
// palette, written into their shared materials. Every draw uses the shared random source, in a fixed order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Material;
class SceneObject;

class menuPlayer : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> hair;
  std::vector<Ref<SceneObject>> headSkin;
  std::vector<Ref<SceneObject>> glass;
  std::vector<Ref<SceneObject>> us;
  Ref<SceneObject> beard;
  Ref<SceneObject> wings;
  Ref<SceneObject> duck;
  std::vector<Ref<SceneObject>> crocs;  // two
  std::vector<std::shared_ptr<Material>> matCrocs;
  std::vector<Color> colRan;
  std::shared_ptr<Material> meshBody;
  std::shared_ptr<Material> meshFoot;
  int8_t numRan = 0;

  void OnStart() override;

 private:
  int Draw(int max);
  SceneObject* RandomEntry(const std::vector<Ref<SceneObject>>& pieces, const char* what);
  Color RandomColour();
  void Colour(SceneObject* piece);
};

}  // namespace dl
