/*
 * Subscribes to the banner events while enabled and starts the SDK on its first frame; a loaded
 * banner is then shown from the event's own handler.
 */
#include "game/meta/Qorn.h"

#include "engine/core/Log.h"
#include "engine/platform/Ads.h"

namespace dl {

Qorn::Qorn() : appKey(Ads::ConfiguredAppKey()) {}

void Qorn::OnEnable() {
  Ads::BannerLoaded().AddListener([] {
    Log::Info("Banner loaded");
    Ads::ShowBannerView(BannerViewPosition::TOP, BannerViewPosition::HORIZONTAL_SMART, "default");
    Ads::Show(ShowStyle::BANNER_TOP);
  }, this);
  Ads::BannerFailedToLoad().AddListener([] { Log::Info("Banner failed to load"); }, this);
}

// Drops both subscriptions by owner, so enabling again does not leave two handlers per event.
void Qorn::OnDisable() {
  Ads::BannerLoaded().RemoveListeners(this);
  Ads::BannerFailedToLoad().RemoveListeners(this);
}

void Qorn::OnStart() {
  Ads::SetMuteVideoAdsWhenCallsMuted(true);
  Ads::SetBannerAnimation(false);
  // Added before Initialize, so the report cannot come before the listener is there.
  Ads::Initialized().AddListener([this] { _isSdkInitialized = true; }, this);
  Ads::Initialize(appKey, kAdTypes);
}

void Qorn::ShowBannerTop() {
  Ads::Show(ShowStyle::BANNER_TOP);
  Ads::ShowBannerView(BannerViewPosition::TOP, BannerViewPosition::HORIZONTAL_SMART, "default");
}

}  // namespace dl
