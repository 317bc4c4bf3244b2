// SpawnMoney: the collect-the-money round. The start button scatters the scene's money and battery
// pick-ups over the playing field and runs a 60 s clock ("0.0"); each pick-up the collector takes is
// replaced by a fresh one of its kind somewhere on the field, so their numbers stay the same. When the
// clock reaches zero the loading screen loads its scene, once, in that same frame.
//
// Pick-ups collected before the start are gone from the arrays by then and are skipped; the clock's last
// text is "0.0", never a negative time.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace dl {

class LoadScene;
class Text;
class ThirdPersonController;

class SpawnMoney final : public Behaviour {
 public:
  static constexpr float kRoundSeconds = 60.0f;
  // The field, in world coordinates.
  static constexpr float kMinX = -60.0f, kMaxX = 72.2f;
  static constexpr float kMinZ = -59.2f, kMaxZ = 71.0f;
  static constexpr float kScatterMoneyMinY = 1.132f, kScatterMoneyMaxY = 3.03f;
  static constexpr float kScatterBaterryMinY = 1.3f, kScatterBaterryMaxY = 2.846f;
  static constexpr float kFreshMinY = 0.72f, kFreshMaxY = 2.01f;

  Ref<ThirdPersonController> Player;
  TemplateRef objMoney;    // tagged "Money"
  TemplateRef objBaterry;  // tagged "Baterry"
  std::vector<Ref<SceneObject>> money;
  std::vector<Ref<SceneObject>> baterry;
  float timer = kRoundSeconds;
  Ref<Text> txtTimer;
  Ref<SceneObject> btnStartPlay;
  bool isStart = false;
  bool isFinish = false;
  Ref<dl::LoadScene> LoadScene;

  void OnCreate() override;
  void OnUpdate() override;

  void SpawnStartObj();
  void SpawnObjectMoney();
  void SpawnObjectBaterry();

 private:
  void Fresh(const TemplateRef& t, const char* what);
};

}  // namespace dl
