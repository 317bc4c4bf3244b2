/*
 * Turns frame time into minutes, minutes into hours, and three of those hours into changes of sky,
 * light, lamps and enemies. The chain runs through the setters: SetMinutes may call SetHours, and
 * SetHours starts the dusk, night or dawn change, so writing the hours field directly skips it.
 * Dusk picks the night sky that Nightfall later fades to and Dawn fades from. The fades are
 * routines that write the shared skybox material and the sun's colour over many frames.
 */
#include "game/line/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/line/BaseLight.h"

namespace dl {

namespace {
constexpr const char* kTexture1 = "_Texture1";
constexpr const char* kTexture2 = "_Texture2";
constexpr const char* kBlend = "_Blend";

std::shared_ptr<Material> Skybox() {
  std::shared_ptr<Material> sky = RenderSettings::skybox();
  if (!sky) Log::Warning("TimeManager: the scene has no skybox material; the sky does not change");
  return sky;
}
}  // namespace

// ---------------------------------------------------------------- properties

void TimeManager::SetIsNight(bool value) {
  if (value == _isNight) return;
  _isNight = value;
  OnIsNightChanged.Invoke(value);
}

// The store comes first: on a rollover OnMinutesChange resets minutes to 0, and a later store
// would put 60 back.
void TimeManager::SetMinutes(int value) {
  minutes = value;
  OnMinutesChange(value);
}

// An unchanged hour is not filtered out: setting 22 twice runs Nightfall twice.
void TimeManager::SetHours(int value) {
  hours = value;
  OnHoursChange(value);
}

void TimeManager::AddEnemy(SceneObject& enemy) {
  for (const Ref<SceneObject>& e : enemies)
    if (e.get() == &enemy) return;
  enemies.emplace_back(&enemy);
}

// ---------------------------------------------------------------- the frame

void TimeManager::OnStart() {
  if (std::shared_ptr<Material> sky = Skybox()) {
    sky->SetTexture(kTexture1, skyboxDay);
    sky->SetTexture(kTexture2, skyboxSunrise);
    sky->SetFloat(kBlend, 0.0f);
  }
  _BaseLight = scene().FindObjectOfType<BaseLight>();
  if (!_BaseLight) Log::Warning("TimeManager: no BaseLight in the scene; lamps are not switched at night");
}

void TimeManager::OnUpdate() {
  const float dt = Time::deltaTime();
  // A frame of 0.1 s adds about 0.267, so the fourth frame reaches 1.067 and moves the minute.
  tempSecond += dt * kGameMinutesPerSecond;
  if (!isFinish) timerRecord += dt;
  if (tempSecond >= 1.0f) {
    SetMinutes(minutes + 1);
    tempSecond = 0.0f;  // the fraction above one minute is dropped
  }
  UpdateTimeText();
}

void TimeManager::OnMinutesChange(int value) {
  // At 23:59 the next minute is 60: the hour becomes 24, which starts no change, the minute
  // becomes 0, and the test below turns hour 24 into 0 of the next day.
  if (value >= 60) {
    SetHours(hours + 1);
    minutes = 0;
  }
  if (hours >= 24) {
    SetHours(0);
    days += 1;
  }
}

void TimeManager::OnHoursChange(int value) {
  if (value == kDuskHour) Dusk();
  else if (value == kNightHour) Nightfall();
  else if (value == kDawnHour) Dawn();
}

void TimeManager::Dusk() {
  // No handle is kept to cancel a fade. Its 10 s span about 27 game minutes, so on the running
  // clock it ends hours before the next one starts.
  StartRoutine(LerpSkybox(skyboxDay, skyboxSunset, kFadeSeconds));
  StartRoutine(LerpLight(graddientDayToSunset, kFadeSeconds));
  ran = Random::Range(0, static_cast<int>(skyNight.size()));
  // One variant indexes both lists, which ties a bot group to its sky; a draw of 3 would also give
  // variant 2.
  const int variant = NightVariant(ran);
  if (variant < static_cast<int>(skyNight.size())) skyboxNight = skyNight[static_cast<size_t>(variant)];
  else Log::Warning("TimeManager: no night sky " + std::to_string(variant) + " (skyNight holds " +
                    std::to_string(skyNight.size()) + "); the night sky stays as it was");
  if (variant < static_cast<int>(typeBots.size()) && typeBots[static_cast<size_t>(variant)])
    typeBots[static_cast<size_t>(variant)]->SetActive(true);
  else Log::Warning("TimeManager: no night bot group " + std::to_string(variant) + "; none is switched on");
}

void TimeManager::Nightfall() {
  // Relies on Dusk having set skyboxNight; a clock set straight to 22 fades to whatever sky was
  // stored before.
  StartRoutine(LerpSkybox(skyboxSunset, skyboxNight, kFadeSeconds));
  StartRoutine(LerpLight(graddientSunsetToNight, kFadeSeconds));
  SetIsNight(true);
  RenderSettings::SetAmbientSkyColor(Color(kNightAmbient, kNightAmbient, kNightAmbient, 1.0f));
  if (_BaseLight) _BaseLight->GetAvailableLightOn();
  if (switchLight) switchLight->SetActive(true);
  RenderSettings::SetFogColor(colFogNight);
  if (sound) sound->Play();
}

void TimeManager::Dawn() {
  for (const Ref<SceneObject>& enemy : enemies)
    if (enemy && enemy->activeSelf()) enemy->SetActive(false);
  // The enemies are switched off, not destroyed; emptying the list leaves the next dawn with that
  // night's enemies alone.
  enemies.clear();
  SetIsNight(false);
  StartRoutine(LerpSkybox(skyboxNight, skyboxDay, kFadeSeconds));
  StartRoutine(LerpLight(graddientSunriseToDay, kFadeSeconds));
  RenderSettings::SetAmbientSkyColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
  if (_BaseLight) _BaseLight->GetAvailableLightOff();
  if (switchLight) switchLight->SetActive(false);
  RenderSettings::SetFogColor(colFog_Day);
  for (const Ref<SceneObject>& group : typeBots)
    if (group) group->SetActive(false);
}

// ---------------------------------------------------------------- fades

Routine TimeManager::LerpSkybox(std::shared_ptr<Texture> a, std::shared_ptr<Texture> b, float time) {
  std::shared_ptr<Material> sky = Skybox();
  if (!sky) co_return;
  sky->SetTexture(kTexture1, a);
  sky->SetTexture(kTexture2, b);
  sky->SetFloat(kBlend, 0.0f);
  float i = 0.0f;
  while (i < time) {
    sky->SetFloat(kBlend, i / time);
    co_await NextFrame();
    i += Time::deltaTime();
  }
  // The blend stopped just short of 1, but with b in both slots the mix is b whatever the blend. A
  // time of 0 skips the loop and comes straight here.
  sky->SetTexture(kTexture1, b);
}

// The gradient is taken by value so that the coroutine holds its own copy across the waits.
Routine TimeManager::LerpLight(Gradient gradient, float time) {
  float i = 0.0f;
  // Ends without a last step at 1: the sun keeps the colour of the last frame before the end.
  while (i < time) {
    if (globalLight) globalLight->color = gradient.Evaluate(i / time);
    co_await NextFrame();
    i += Time::deltaTime();
  }
}

// ---------------------------------------------------------------- texts

std::string TimeManager::HourText(int hour) {
  // The second modulo keeps negative hours on the dial: -1 gives 11. Hours 0 and 12 both give 0,
  // shown as 12.
  int dial = ((hour % 12) + 12) % 12;
  if (dial == 0) dial = 12;
  return Format("{0:D2}:00 {1}", dial, hour < 12 ? "AM" : "PM");
}

std::string TimeManager::RecordText(float seconds) {
  const float t = std::max(0.0f, seconds);
  // 3725.9 s gives 1 hour, 2 minutes and 5 seconds, so "01:02:05"; fractions are cut, not rounded.
  const int h = Mathf::FloorToInt(t / 3600.0f);
  const int m = Mathf::FloorToInt(std::fmod(t, 3600.0f) / 60.0f);
  const int s = Mathf::FloorToInt(std::fmod(t, 60.0f));
  return Format("{0:00}:{1:00}:{2:00}", h, m, s);
}

// The text object is compared as well as the hour, so the text swapped in by LoadTimeDay is filled
// on the next update and not at the next full hour.
void TimeManager::UpdateTimeText() {
  if (!timeText) return;
  // The text changes once an hour; skip the formatting on the other frames.
  if (shownText_ && shownText_ == timeText && hours == shownHour_) return;
  timeText->text = HourText(hours);
  shownText_ = timeText;
  shownHour_ = hours;
}

void TimeManager::OpenFinalPanel() {
  if (objPanelWin) objPanelWin->SetActive(true);
  else Log::Warning("TimeManager: objPanelWin is not set; the win panel cannot be shown");
  // Stops the run timer alone; OnUpdate still moves the clock.
  isFinish = true;
  if (textRecord) textRecord->text = RecordText(timerRecord);
}

}  // namespace dl
