// MerovadAds: the advertising flow, one instance kept across scene loads (a copy met in a later scene
// destroys itself before it subscribes to anything). Once the SDK reports it is initialised the top banner
// goes up for good. Every 60 s of game time, once an interstitial is loaded, a 3 s countdown overlay reads
// "Ad in N" and the interstitial is shown at its end if it is still loaded; closing it starts the next 60 s
// and caches another. Both timers run on game time, so a pause holds them. Without a countdown template the
// countdown never starts and no interstitial is shown; the banner is unaffected.
// The application key is a setting (see Ads::ConfiguredAppKey); it is never logged.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace dl {

class SceneObject;
class Text;

class MerovadAds : public Behaviour {
 public:
  static constexpr float kInterstitialInterval = 60.0f;
  static constexpr float kCountdownSeconds = 3.0f;
  static constexpr int kAdTypes = 3;  // interstitial and banner

  MerovadAds();

  std::string appKey;
  float _interstitialTimer = kInterstitialInterval;
  bool _isInterstitialReady = false;
  bool _isSdkInitialized = false;
  TemplateRef countdownPrefab;
  Ref<SceneObject> countdownInstance;
  Ref<Text> countdownText;
  float _countdownTime = 0.0f;
  bool _isCountingDown = false;

  static MerovadAds* Instance() { return instance_.get(); }

  void HideBanner();
  void DestroyBanner();

  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnInitialized();
  void ShowBannerTop();
  void OnSceneLoaded();
  void StartCountdown();
  void UpdateCountdownText();
  void EndCountdown();
  void ShowInterstitial();

  static inline Ref<MerovadAds> instance_;
  bool isCopy_ = false;
};

}  // namespace dl
