/*
 * Runs a small state machine on top of the ads events. The interstitial callbacks keep the ready
 * flag and the timer up to date, and OnUpdate reads them each frame to go from waiting, to
 * counting down, to showing the ad. OnCreate decides first whether this object is the kept one;
 * the enable, start, update, disable and destroy callbacks return early on isCopy_, so a copy
 * neither subscribes nor touches the SDK.
 */
#include "game/meta/MerovadAds.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Ads.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"

namespace dl {

MerovadAds::MerovadAds() : appKey(Ads::ConfiguredAppKey()) {}

void MerovadAds::OnCreate() {
  if (instance_.alive() && instance_.get() != this) {
    // Set before Destroy, so a lifecycle callback that still reaches this copy does nothing.
    isCopy_ = true;
    scene().Destroy(&gameObject());
    return;
  }
  instance_ = this;
  scene().KeepAcrossLoads(gameObject());

  if (!countdownPrefab) {
    Log::Error("Countdown prefab is not assigned!");
  } else if (SceneObject* copy = scene().Instantiate(countdownPrefab)) {
    // Made at the root so it can be marked to survive loads, then put under the ads object.
    scene().KeepAcrossLoads(*copy);
    copy->transform().SetParent(&transform());
    countdownInstance = copy;
    countdownText = copy->GetComponentInChildren<Text>(true);
    copy->SetActive(false);
  }
  SceneManager::sceneLoaded().AddListener([this](int) { OnSceneLoaded(); }, this);
}

// Repeats the order used at creation: the overlay is moved to the root, marked to survive loads,
// then put back under the ads object.
void MerovadAds::OnSceneLoaded() {
  if (!countdownInstance) return;
  Transform& t = countdownInstance->transform();
  t.SetParent(nullptr);
  scene().KeepAcrossLoads(*countdownInstance);
  t.SetParent(&transform());
}

void MerovadAds::OnDestroy() {
  if (isCopy_) return;
  SceneManager::sceneLoaded().RemoveListeners(this);
}

void MerovadAds::OnEnable() {
  if (isCopy_) return;
  Ads::InterstitialLoaded().AddListener([this] {
    Log::Info("Interstitial loaded");
    _isInterstitialReady = true;
  }, this);
  Ads::InterstitialFailedToLoad().AddListener([this] {
    Log::Info("Interstitial failed to load");
    _isInterstitialReady = false;
  }, this);
  Ads::InterstitialShown().AddListener([] { Log::Info("Interstitial shown"); }, this);
  Ads::InterstitialClosed().AddListener([this] {
    Log::Info("Interstitial closed");
    // The interval was already restarted when the countdown began; setting it again here makes the
    // next 60 s count from the close.
    _interstitialTimer = kInterstitialInterval;
    Ads::Cache(AdType::INTERSTITIAL);
    _isInterstitialReady = false;
  }, this);
  Ads::BannerLoaded().AddListener([] { Log::Info("Banner loaded"); }, this);
  Ads::BannerFailedToLoad().AddListener([] { Log::Info("Banner failed to load"); }, this);
}

// Removal goes by owner, so one call per event drops what OnEnable added. An event subscribed
// there must also be in this list, or enabling again would add a second listener.
void MerovadAds::OnDisable() {
  if (isCopy_) return;
  for (AdsEvent e : {AdsEvent::InterstitialLoaded, AdsEvent::InterstitialFailedToLoad, AdsEvent::InterstitialShown,
                     AdsEvent::InterstitialClosed, AdsEvent::BannerLoaded, AdsEvent::BannerFailedToLoad})
    Ads::EventFor(e).RemoveListeners(this);
}

void MerovadAds::OnStart() {
  if (isCopy_) return;
  Ads::SetMuteVideoAdsWhenCallsMuted(true);
  Ads::SetSmartBanners(false);
  // Subscribed before Initialize, so the report cannot arrive before there is a listener for it.
  Ads::Initialized().AddListener([this] { OnInitialized(); }, this);
  Ads::Initialize(appKey, kAdTypes);
}

void MerovadAds::OnInitialized() {
  _isSdkInitialized = true;
  ShowBannerTop();  // it stays up: nothing in the game takes it down again
}

void MerovadAds::ShowBannerTop() {
  if (_isSdkInitialized) Ads::Show(ShowStyle::BANNER_TOP, "default");
}

void MerovadAds::OnUpdate() {
  if (isCopy_) return;
  // The timer is only lowered while above zero. If no ad is ready when it runs out, it rests there
  // and the countdown starts on the first frame the flags allow.
  if (_interstitialTimer > 0.0f) {
    _interstitialTimer -= Time::deltaTime();
  } else if (_isInterstitialReady && _isSdkInitialized && !_isCountingDown) {
    StartCountdown();
    // Restarted even when StartCountdown returned for lack of an overlay, so the next attempt
    // comes a full interval later and not on the next frame.
    _interstitialTimer = kInterstitialInterval;
  }
  // This also runs in the frame that starts the countdown, so that frame's delta already comes off
  // the 3 seconds.
  if (_isCountingDown) {
    _countdownTime -= Time::deltaTime();
    UpdateCountdownText();
    if (_countdownTime <= 0.0f) {
      // The overlay is hidden before the ad is requested, so it goes away even if no ad appears.
      EndCountdown();
      ShowInterstitial();
    }
  }
}

void MerovadAds::StartCountdown() {
  if (!countdownInstance) return;
  _isCountingDown = true;
  _countdownTime = kCountdownSeconds;
  countdownInstance->SetActive(true);
  UpdateCountdownText();
}

void MerovadAds::UpdateCountdownText() {
  if (countdownText) countdownText->text = Format("Ad in {0}", CeilToIntText(_countdownTime));
}

void MerovadAds::EndCountdown() {
  if (!countdownInstance) return;
  _isCountingDown = false;
  countdownInstance->SetActive(false);
}

void MerovadAds::ShowInterstitial() {
  // Asks the SDK again because the ready flag was last checked when the countdown began.
  if (_isSdkInitialized && Ads::IsLoaded(AdType::INTERSTITIAL)) Ads::Show(ShowStyle::INTERSTITIAL);
}

void MerovadAds::HideBanner() {
  if (_isSdkInitialized) Ads::Hide(AdType::BANNER);
}

void MerovadAds::DestroyBanner() {
  if (!_isSdkInitialized) return;
  Ads::Hide(AdType::BANNER);
  Ads::Destroy(AdType::BANNER);
}

}  // namespace dl
