/*
 * Runs a timed round on two flags. The start scatters the pick-ups already in the scene and raises
 * isStart; when the clock runs out isStart gives way to isFinish, which the same update uses up to
 * launch the loading routine. During play, the two spawn methods share Fresh, which makes one
 * pick-up from a template at a random spot.
 */
#include "game/activities/SpawnMoney.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/meta/LoadScene.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

namespace {
void Scatter(const std::vector<Ref<SceneObject>>& pickUps, float minY, float maxY) {
  for (const Ref<SceneObject>& p : pickUps) {
    if (!p.alive()) continue;  // taken before the start
    const float x = Random::Range(SpawnMoney::kMinX, SpawnMoney::kMaxX);
    const float y = Random::Range(minY, maxY);
    const float z = Random::Range(SpawnMoney::kMinZ, SpawnMoney::kMaxZ);
    p->transform().SetPosition({x, y, z});
  }
}
}  // namespace

void SpawnMoney::OnCreate() {
  if (Player) Player->isBlockADS = true;
  else Log::Warning("SpawnMoney: Player is not set; adverts are not blocked");
}

void SpawnMoney::SpawnStartObj() {
  if (btnStartPlay) btnStartPlay->SetActive(false);
  // The clock runs from whatever timer holds, as it is not refilled here.
  isStart = true;
  Scatter(money, kScatterMoneyMinY, kScatterMoneyMaxY);
  Scatter(baterry, kScatterBaterryMinY, kScatterBaterryMaxY);
}

void SpawnMoney::SpawnObjectMoney() { Fresh(objMoney, "objMoney"); }
void SpawnMoney::SpawnObjectBaterry() { Fresh(objBaterry, "objBaterry"); }

void SpawnMoney::Fresh(const TemplateRef& t, const char* what) {
  if (!t) {
    Log::Error(std::string("SpawnMoney: ") + what + " is not set; no fresh pick-up");
    return;
  }
  const float x = Random::Range(kMinX, kMaxX);
  const float y = Random::Range(kFreshMinY, kFreshMaxY);
  const float z = Random::Range(kMinZ, kMaxZ);
  // The integer range leaves out its upper end, so the yaw is a whole degree from 0 to 179.
  const int yaw = Random::Range(0, 180);
  scene().Instantiate(t, {x, y, z}, Quaternion::Euler(0, static_cast<float>(yaw), 0));
}

void SpawnMoney::OnUpdate() {
  if (isStart) {
    timer -= Time::deltaTime();
    if (timer <= 0) {
      // Set before the text is written: with 0.01 s left, a frame of 0.016 s would leave the timer
      // at -0.006.
      timer = 0;
      isStart = false;
      isFinish = true;
    }
    if (txtTimer) txtTimer->text = FormatFixed(timer, 1);
  }
  if (isFinish) {
    // Cleared before the load, so later frames do not start it again.
    isFinish = false;
    if (LoadScene) LoadScene->StartRoutine(LoadScene->LoadingScene());
    else Log::Error("SpawnMoney: LoadScene is not set; the round ends without loading a scene");
  }
}

}  // namespace dl
