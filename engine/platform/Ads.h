// Ads: our stand-in for the advertising SDK, with the calls and events the game uses. It draws nothing
// itself: the window reads bannerVisible() / interstitialShowing() and draws placeholders (its close button
// calls CloseInterstitial()).
//  - Initialize(appKey, adTypes) with ad types INTERSTITIAL (1) and/or BANNER (2). An empty key means no
//    ads: one info line, nothing else ever happens. A key that is not 48 lowercase hex digits is refused
//    the same way with a warning. The key itself is never logged. A second Initialize is ignored.
//  - Timeline (frames of the engine, all events raised at the beginning of a frame): Initialize in frame F
//    -> Initialized in F+1 (then the optional callback); the SDK then loads, by itself, an interstitial
//    (when asked for) and a banner (when asked for), which report loaded (or failed, when failures are
//    scripted) SetLoadDelayFrames() frames later (default 1: frame F+2). Cache(INTERSTITIAL) loads another
//    the same way; there is no other automatic load.
//  - Show(INTERSTITIAL) shows a loaded interstitial (loaded turns false; InterstitialShown next frame); it
//    stays showing until CloseInterstitial(), which raises InterstitialClosed at once.
//    Show(BANNER_TOP) puts the banner up (visible once loaded); ShowBannerView() does the same for the
//    banner view; Hide(BANNER) takes both down; Destroy(BANNER) also drops the loaded banner.
//  - The state lives with the current engine (it survives scene loads and goes with the engine). Every
//    call is recorded in calls() (no key in it) so tests can check order.
//  - Scripting for tests: Fire(event) raises an event now and changes no state; SetLoaded changes state
//    and raises nothing; SetFailLoads makes loads report failure.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Event.h"

namespace dl {

struct AdType {
  static constexpr int INTERSTITIAL = 1;
  static constexpr int BANNER = 2;
};
struct ShowStyle {
  static constexpr int INTERSTITIAL = 1;
  static constexpr int BANNER_TOP = 4;
};
struct BannerViewPosition {
  static constexpr int TOP = -2;               // vertical
  static constexpr int HORIZONTAL_SMART = -2;  // horizontal, passed through
};

enum class AdsEvent {
  Initialized,
  InterstitialLoaded,
  InterstitialFailedToLoad,
  InterstitialShown,
  InterstitialClosed,
  BannerLoaded,
  BannerFailedToLoad,
};
const char* AdsEventName(AdsEvent e);

class Ads {
 public:
  static void SetMuteVideoAdsWhenCallsMuted(bool mute);
  static void SetSmartBanners(bool on);
  static void SetBannerAnimation(bool on);
  static void Initialize(std::string_view appKey, int adTypes, std::function<void()> onInitialized = nullptr);
  static bool Show(int showStyle);
  static bool Show(int showStyle, std::string_view placement);
  static bool ShowBannerView(int yPosition, int xPosition, std::string_view placement);
  static bool IsLoaded(int adType);
  static void Cache(int adType);
  static void Hide(int adType);
  static void Destroy(int adType);

  // ---- events (listeners usually pass `this` as owner and RemoveListeners(this) when disabled) ----
  static Event<>& Initialized();
  static Event<>& InterstitialLoaded();
  static Event<>& InterstitialFailedToLoad();
  static Event<>& InterstitialShown();
  static Event<>& InterstitialClosed();
  static Event<>& BannerLoaded();
  static Event<>& BannerFailedToLoad();
  static Event<>& EventFor(AdsEvent e);

  // ---- state the window draws ----
  static bool isInitialized();
  static bool bannerShown();
  static bool bannerVisible();
  static bool bannerViewShown();
  static int bannerViewY();
  static int bannerViewX();
  static bool interstitialShowing();
  static bool muteVideoAdsWhenCallsMuted();
  static bool smartBanners();
  static bool bannerAnimation();

  /// The player closed the interstitial (the window's button; tests).
  static void CloseInterstitial();
  /// The application key from the settings ("ads.appKey", environment DUSTLINE_ADS_APPKEY); "" when unset.
  static std::string ConfiguredAppKey();
  /// 48 lowercase hexadecimal digits.
  static bool IsValidAppKey(std::string_view key);

  // ---- scripting (tests) ----
  static void Fire(AdsEvent e);
  static void SetLoaded(int adType, bool loaded);
  static void SetFailLoads(bool fail);
  static void SetLoadDelayFrames(int frames);
  /// Every call so far, e.g. "Initialize(3)", "Show(4, default)", "IsLoaded(1)".
  static const std::vector<std::string>& calls();
  static void ClearCalls();
};

}  // namespace dl
