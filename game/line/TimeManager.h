// TimeManager: the game scene's clock, one per game scene. It runs from 05:00 of day 0 at 8/3 game
// minutes per second of game time (at most one minute a frame; the fraction above a whole minute is
// dropped), shows the hour on the HUD as a 12-hour clock and keeps the run timer. Three hours change the
// world:
//   17:00  fade to sunset (sky and sun over 10 s), draw the night variant: its night sky and bot group;
//   22:00  fade to night, IsNight = true, grey ambient, lamps and switchLight on, night fog, the night sound;
//   05:00  night enemies switched off and forgotten, IsNight = false, fade to day, white ambient, lamps and
//          switchLight off, day fog, every bot group off.
// The 05:00 changes are not run at load: the scene starts with its own day values. OnIsNightChanged is
// raised only when IsNight changes. Nothing is saved.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class AudioSource;
class BaseLight;
class Light;
class SceneObject;
class Text;
class Texture;

class TimeManager : public Behaviour {
 public:
  static constexpr float kGameMinutesPerSecond = 8.0f / 3.0f;
  static constexpr int kDuskHour = 17;
  static constexpr int kNightHour = 22;
  static constexpr int kDawnHour = 5;
  static constexpr float kFadeSeconds = 10.0f;
  static constexpr float kNightAmbient = 120.0f / 255.0f;

  // ---- the clock ----
  int minutes = 0;
  int hours = 5;
  int days = 0;
  float tempSecond = 0.0f;
  Event<bool> OnIsNightChanged;
  /// Night enemies, added by the night spawners; switched off and emptied at dawn.
  std::vector<Ref<SceneObject>> enemies;

  // ---- run timer and win panel ----
  float timerRecord = 0.0f;
  bool isFinish = false;
  Ref<SceneObject> objPanelWin;
  Ref<Text> textRecord;
  Ref<Text> timeText;
  Ref<Text> timeText2;

  // ---- sky, light, fog ----
  std::shared_ptr<Texture> skyboxDay;
  std::shared_ptr<Texture> skyboxSunrise;
  std::shared_ptr<Texture> skyboxSunset;
  std::vector<std::shared_ptr<Texture>> skyNight;  // one per night variant (three)
  std::shared_ptr<Texture> skyboxNight;             // chosen at 17:00
  std::vector<Ref<SceneObject>> typeBots;           // one bot group per night variant (three)
  int ran = 0;
  Gradient graddientDayToSunset;
  Gradient graddientSunsetToNight;
  Gradient graddientSunriseToDay;
  Ref<Light> globalLight;
  Color colFog_Day;
  Color colFogNight;
  Ref<SceneObject> switchLight;
  Ref<AudioSource> sound;
  Ref<BaseLight> _BaseLight;

  // ---- properties ----
  bool IsNight() const { return _isNight; }
  /// Stores a different value and raises OnIsNightChanged with it; the same value does nothing.
  void SetIsNight(bool value);
  int Minutes() const { return minutes; }
  /// Stores the minute and runs the minute rollover with it.
  void SetMinutes(int value);
  int Hours() const { return hours; }
  /// Stores the hour and runs the hour change with it.
  void SetHours(int value);
  int Days() const { return days; }
  void SetDays(int value) { days = value; }

  // ---- operations ----
  /// Adds a night enemy once.
  void AddEnemy(SceneObject& enemy);
  /// Shows the win panel with the run time and stops the run timer.
  void OpenFinalPanel();
  /// The second train's clock text replaces the first.
  void LoadTimeDay() { timeText = timeText2; }
  void TurnSwich(SceneObject* obj) { switchLight = obj; }
  /// Flips IsNight (raising the event); nothing else changes.
  void ToggleNight() { SetIsNight(!_isNight); }

  /// "{0:D2}:00 {1}" on a 12-hour dial: 0 -> "12:00 AM", 13 -> "01:00 PM".
  static std::string HourText(int hour);
  /// "{0:00}:{1:00}:{2:00}" of whole hours, minutes and seconds.
  static std::string RecordText(float seconds);
  /// 0 and 1 pick their own variant; any other draw picks 2.
  static int NightVariant(int draw) { return draw == 0 ? 0 : (draw == 1 ? 1 : 2); }

  void OnStart() override;
  void OnUpdate() override;

  Routine LerpSkybox(std::shared_ptr<Texture> a, std::shared_ptr<Texture> b, float time);
  Routine LerpLight(Gradient gradient, float time);

 private:
  void OnMinutesChange(int value);
  void OnHoursChange(int value);
  void Dusk();
  void Nightfall();
  void Dawn();
  void UpdateTimeText();

  bool _isNight = false;
  Ref<Text> shownText_;  // what UpdateTimeText last wrote to, and the hour it wrote
  int shownHour_ = -1;
};

}  // namespace dl
