/*
 * Simulates an ad service with a set of flags and a frame-ordered queue of pending results, both
 * held in an AdsSystem that belongs to the current engine. The SDK-style calls fetch that system
 * through Sys(), record themselves and change flags; where a result takes time they queue it with
 * Schedule(). OnFrameBegin() later hands due entries to Deliver(), which updates the flags and
 * raises the events. Until the Initialized entry is delivered, Show(), ShowBannerView() and
 * Cache() do nothing beyond being recorded. The state getters go through Read() instead, which
 * neither logs nor records.
 */
#include "engine/platform/Ads.h"

#include <algorithm>
#include <deque>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"

namespace dl {

namespace {

// Bounds the memory the call record can take in a long session.
constexpr size_t kMaxCalls = 10000;

class AdsSystem final : public EngineSystem {
 public:
  void OnFrameBegin() override {
    const int frame = Time::frameCount();
    // Events may schedule more; those with a later due frame wait.
    while (!queue_.empty() && queue_.front().due <= frame) {
      // Copied and popped before delivery, because a listener may call Schedule(), and an insert
      // into the deque invalidates references to its elements.
      Pending p = queue_.front();
      queue_.pop_front();
      Deliver(p.kind);
    }
  }

  struct Pending {
    int due;
    enum class Kind { Initialized, InterstitialLoadDone, BannerLoadDone, InterstitialShown } kind;
  };

  // Keeps queue_ sorted by due frame, which lets OnFrameBegin() look at the front alone.
  // upper_bound places a new entry behind those with the same due frame, so ties are delivered in
  // the order they were scheduled.
  void Schedule(Pending::Kind k, int framesFromNow) {
    // The minimum of one frame makes anything scheduled during delivery due after the current
    // frame; with 0 allowed, a listener that reloads on each failure could keep the OnFrameBegin()
    // loop running forever.
    Pending p{Time::frameCount() + std::max(1, framesFromNow), k};
    auto it = std::upper_bound(queue_.begin(), queue_.end(), p,
                               [](const Pending& a, const Pending& b) { return a.due < b.due; });
    queue_.insert(it, p);
  }

  // A load that is finished or under way makes a further request a no-op, so there is at most one
  // pending result per ad type. An interstitial on screen does not block loading the next one,
  // since Show() has already cleared its loaded flag.
  void StartLoad(int adType) {
    if (adType == AdType::INTERSTITIAL) {
      if (interstitialLoaded || interstitialLoading) return;
      interstitialLoading = true;
      Schedule(Pending::Kind::InterstitialLoadDone, loadDelay);
    } else if (adType == AdType::BANNER) {
      if (bannerLoaded || bannerLoading) return;
      bannerLoading = true;
      Schedule(Pending::Kind::BannerLoadDone, loadDelay);
    }
  }

  void Deliver(Pending::Kind k) {
    switch (k) {
      case Pending::Kind::Initialized: {
        // Set before the event so that listeners and the callback can already use Show() and
        // Cache().
        initialized = true;
        events[static_cast<int>(AdsEvent::Initialized)].Invoke();
        // Moved to a local so the callback runs once and its captures are released when this case
        // ends. The explicit nullptr is needed because a moved-from std::function has an
        // unspecified value.
        auto cb = std::move(onInitialized);
        onInitialized = nullptr;
        if (cb) cb();
        // Runs after the listeners; if one of them already called Cache(), the guard in
        // StartLoad() prevents a second load. With Initialize in frame 10 and loadDelay 1, this
        // runs in frame 11 and the load reports in frame 12.
        if (types & AdType::INTERSTITIAL) StartLoad(AdType::INTERSTITIAL);
        if (types & AdType::BANNER) StartLoad(AdType::BANNER);
        break;
      }
      case Pending::Kind::InterstitialLoadDone:
        // Cleared before the event, so a listener for the failure can call Cache() at once and get
        // a new attempt.
        interstitialLoading = false;
        if (failLoads) {
          events[static_cast<int>(AdsEvent::InterstitialFailedToLoad)].Invoke();
        } else {
          interstitialLoaded = true;
          events[static_cast<int>(AdsEvent::InterstitialLoaded)].Invoke();
        }
        break;
      case Pending::Kind::BannerLoadDone:
        bannerLoading = false;
        if (failLoads) {
          events[static_cast<int>(AdsEvent::BannerFailedToLoad)].Invoke();
        } else {
          bannerLoaded = true;
          events[static_cast<int>(AdsEvent::BannerLoaded)].Invoke();
        }
        break;
      case Pending::Kind::InterstitialShown:
        // An interstitial closed before this entry came due is no longer showing, and its shown
        // event is dropped.
        if (interstitialShowing) events[static_cast<int>(AdsEvent::InterstitialShown)].Invoke();
        break;
    }
  }

  void Record(std::string call) {
    // Once full, the oldest entries are kept and new ones dropped; the flag limits the warning to
    // one.
    if (calls.size() < kMaxCalls) calls.push_back(std::move(call));
    else if (!callLogFull) {
      callLogFull = true;
      Log::Warning("Ads: the call record is full; later calls are not recorded");
    }
  }

  // Indexed by the AdsEvent value, so the size must match its seven enumerators; adding one means
  // enlarging this array and extending AdsEventName().
  Event<> events[7];
  std::deque<Pending> queue_;
  std::vector<std::string> calls;
  std::function<void()> onInitialized;
  // Bit mask of AdType values, 0 until Initialize() accepts a request.
  int types = 0;
  int loadDelay = 1;
  int bannerViewY = 0, bannerViewX = 0;
  bool initRequested = false, initialized = false, keyReported = false, callLogFull = false;
  bool interstitialLoaded = false, interstitialLoading = false, interstitialShowing = false;
  // The two shown flags say that a banner was asked for, not that it can be seen; bannerVisible()
  // combines them with bannerLoaded.
  bool bannerLoaded = false, bannerLoading = false, bannerShown = false, bannerViewShown = false;
  bool muteVideo = false, smartBanners = false, bannerAnimation = false, failLoads = false;
};

AdsSystem* Sys() {
  Engine* e = Engine::TryCurrent();
  if (!e) {
    Log::Warning("Ads: no engine is running; the call is ignored");
    return nullptr;
  }
  return &e->System<AdsSystem>();
}

const char* Bool(bool b) { return b ? "true" : "false"; }
// An empty placement is recorded as "default", so Show(4, "") and Show(4) leave the same entry.
std::string Placement(std::string_view p) { return std::string(p.empty() ? "default" : p); }

}  // namespace

const char* AdsEventName(AdsEvent e) {
  switch (e) {
    case AdsEvent::Initialized: return "Initialized";
    case AdsEvent::InterstitialLoaded: return "InterstitialLoaded";
    case AdsEvent::InterstitialFailedToLoad: return "InterstitialFailedToLoad";
    case AdsEvent::InterstitialShown: return "InterstitialShown";
    case AdsEvent::InterstitialClosed: return "InterstitialClosed";
    case AdsEvent::BannerLoaded: return "BannerLoaded";
    case AdsEvent::BannerFailedToLoad: return "BannerFailedToLoad";
  }
  // Reached only by a value cast from outside the enumerators.
  return "Unknown";
}

void Ads::SetMuteVideoAdsWhenCallsMuted(bool mute) {
  if (AdsSystem* s = Sys()) {
    s->muteVideo = mute;
    s->Record(std::string("SetMuteVideoAdsWhenCallsMuted(") + Bool(mute) + ")");
  }
}
void Ads::SetSmartBanners(bool on) {
  if (AdsSystem* s = Sys()) {
    s->smartBanners = on;
    s->Record(std::string("SetSmartBanners(") + Bool(on) + ")");
  }
}
void Ads::SetBannerAnimation(bool on) {
  if (AdsSystem* s = Sys()) {
    s->bannerAnimation = on;
    s->Record(std::string("SetBannerAnimation(") + Bool(on) + ")");
  }
}

bool Ads::IsValidAppKey(std::string_view key) {
  if (key.size() != 48) return false;
  return std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string Ads::ConfiguredAppKey() { return Settings::GetString("ads.appKey"); }

void Ads::Initialize(std::string_view appKey, int adTypes, std::function<void()> onInitialized) {
  AdsSystem* s = Sys();
  if (!s) return;
  // Recorded before any check, so refused calls appear too. The entry holds the ad types but
  // leaves out the key.
  s->Record("Initialize(" + std::to_string(adTypes) + ")");
  if (appKey.empty()) {
    // Both key messages share keyReported, so repeated attempts log just one of them. These
    // returns leave initRequested false, and a later call with a valid key still works.
    if (!s->keyReported)
      Log::Info("Ads: no application key is set (setting \"ads.appKey\" or DUSTLINE_ADS_APPKEY); ads are off");
    s->keyReported = true;
    return;
  }
  if (!IsValidAppKey(appKey)) {
    if (!s->keyReported)
      Log::Warning("Ads: the application key is not 48 lowercase hexadecimal digits; ads are off");
    s->keyReported = true;
    return;
  }
  if (s->initRequested) {
    Log::Warning("Ads: Initialize was already called; this call is ignored");
    return;
  }
  // Only the two known bits count: 6 passes because 6 & 3 is 2, and loads just a banner, while 4
  // gives 0 and is refused.
  if ((adTypes & (AdType::INTERSTITIAL | AdType::BANNER)) == 0) {
    Log::Warning("Ads: Initialize with ad types " + std::to_string(adTypes) +
                 " asks for no known ad type (1 interstitial, 2 banner); ads are off");
    return;
  }
  s->initRequested = true;
  s->types = adTypes;
  s->onInitialized = std::move(onInitialized);
  s->Schedule(AdsSystem::Pending::Kind::Initialized, 1);
}

bool Ads::Show(int showStyle) { return Show(showStyle, "default"); }

bool Ads::Show(int showStyle, std::string_view placement) {
  AdsSystem* s = Sys();
  if (!s) return false;
  s->Record("Show(" + std::to_string(showStyle) + ", " + Placement(placement) + ")");
  if (!s->initialized) return false;
  if (showStyle == ShowStyle::INTERSTITIAL) {
    if (!(s->types & AdType::INTERSTITIAL) || !s->interstitialLoaded || s->interstitialShowing) return false;
    // Showing uses up the loaded ad, so IsLoaded() turns false at once and another Show() needs a
    // new load.
    s->interstitialLoaded = false;
    s->interstitialShowing = true;
    s->Schedule(AdsSystem::Pending::Kind::InterstitialShown, 1);
    return true;
  }
  if (showStyle == ShowStyle::BANNER_TOP) {
    if (!(s->types & AdType::BANNER)) return false;
    // Succeeds even while the banner is still loading; it becomes visible when the load completes.
    s->bannerShown = true;
    return true;
  }
  Log::Warning("Ads: show style " + std::to_string(showStyle) + " is not supported (1 interstitial, 4 top banner)");
  return false;
}

bool Ads::ShowBannerView(int yPosition, int xPosition, std::string_view placement) {
  AdsSystem* s = Sys();
  if (!s) return false;
  s->Record("ShowBannerView(" + std::to_string(yPosition) + ", " + std::to_string(xPosition) + ", " +
            Placement(placement) + ")");
  if (!s->initialized || !(s->types & AdType::BANNER)) return false;
  s->bannerViewShown = true;
  s->bannerViewY = yPosition;
  s->bannerViewX = xPosition;
  return true;
}

bool Ads::IsLoaded(int adType) {
  AdsSystem* s = Sys();
  if (!s) return false;
  s->Record("IsLoaded(" + std::to_string(adType) + ")");
  if (adType == AdType::INTERSTITIAL) return s->interstitialLoaded;
  if (adType == AdType::BANNER) return s->bannerLoaded;
  return false;
}

void Ads::Cache(int adType) {
  AdsSystem* s = Sys();
  if (!s) return;
  s->Record("Cache(" + std::to_string(adType) + ")");
  if (!s->initialized || !(s->types & adType)) return;
  s->StartLoad(adType);
}

void Ads::Hide(int adType) {
  AdsSystem* s = Sys();
  if (!s) return;
  s->Record("Hide(" + std::to_string(adType) + ")");
  // The banner stays loaded, so showing it again makes it visible without a new load.
  if (adType & AdType::BANNER) {
    s->bannerShown = false;
    s->bannerViewShown = false;
  }
}

void Ads::Destroy(int adType) {
  AdsSystem* s = Sys();
  if (!s) return;
  s->Record("Destroy(" + std::to_string(adType) + ")");
  if (adType & AdType::BANNER) {
    s->bannerShown = false;
    s->bannerViewShown = false;
    // Dropping the loaded state lets Cache(BANNER) get past the guard in StartLoad().
    s->bannerLoaded = false;
  }
}

Event<>& Ads::EventFor(AdsEvent e) {
  static Event<> orphan;  // only reached without an engine; never raised
  AdsSystem* s = Sys();
  return s ? s->events[static_cast<int>(e)] : orphan;
}
Event<>& Ads::Initialized() { return EventFor(AdsEvent::Initialized); }
Event<>& Ads::InterstitialLoaded() { return EventFor(AdsEvent::InterstitialLoaded); }
Event<>& Ads::InterstitialFailedToLoad() { return EventFor(AdsEvent::InterstitialFailedToLoad); }
Event<>& Ads::InterstitialShown() { return EventFor(AdsEvent::InterstitialShown); }
Event<>& Ads::InterstitialClosed() { return EventFor(AdsEvent::InterstitialClosed); }
Event<>& Ads::BannerLoaded() { return EventFor(AdsEvent::BannerLoaded); }
Event<>& Ads::BannerFailedToLoad() { return EventFor(AdsEvent::BannerFailedToLoad); }

namespace {
// Runs f on the system if one exists, otherwise returns a value-initialized result: false or 0.
// FindSystem() can yield null, unlike the reference Sys() relies on, and no warning is logged,
// which suits getters polled while drawing.
template <class F>
auto Read(F f) -> decltype(f(std::declval<AdsSystem&>())) {
  Engine* e = Engine::TryCurrent();
  AdsSystem* s = e ? e->FindSystem<AdsSystem>() : nullptr;
  using R = decltype(f(std::declval<AdsSystem&>()));
  return s ? f(*s) : R{};
}
}  // namespace

bool Ads::isInitialized() { return Read([](AdsSystem& s) { return s.initialized; }); }
bool Ads::bannerShown() { return Read([](AdsSystem& s) { return s.bannerShown; }); }
bool Ads::bannerVisible() {
  return Read([](AdsSystem& s) { return (s.bannerShown || s.bannerViewShown) && s.bannerLoaded; });
}
bool Ads::bannerViewShown() { return Read([](AdsSystem& s) { return s.bannerViewShown; }); }
int Ads::bannerViewY() { return Read([](AdsSystem& s) { return s.bannerViewY; }); }
int Ads::bannerViewX() { return Read([](AdsSystem& s) { return s.bannerViewX; }); }
bool Ads::interstitialShowing() { return Read([](AdsSystem& s) { return s.interstitialShowing; }); }
bool Ads::muteVideoAdsWhenCallsMuted() { return Read([](AdsSystem& s) { return s.muteVideo; }); }
bool Ads::smartBanners() { return Read([](AdsSystem& s) { return s.smartBanners; }); }
bool Ads::bannerAnimation() { return Read([](AdsSystem& s) { return s.bannerAnimation; }); }

void Ads::CloseInterstitial() {
  AdsSystem* s = Sys();
  if (!s || !s->interstitialShowing) return;
  // Cleared before the event, so a listener can show the next loaded interstitial straight away.
  s->interstitialShowing = false;
  s->events[static_cast<int>(AdsEvent::InterstitialClosed)].Invoke();
}

void Ads::Fire(AdsEvent e) {
  if (AdsSystem* s = Sys()) s->events[static_cast<int>(e)].Invoke();
}

void Ads::SetLoaded(int adType, bool loaded) {
  AdsSystem* s = Sys();
  if (!s) return;
  // Takes a mask, so 3 sets both flags. Show() still checks initialization and the requested
  // types.
  if (adType & AdType::INTERSTITIAL) s->interstitialLoaded = loaded;
  if (adType & AdType::BANNER) s->bannerLoaded = loaded;
}

void Ads::SetFailLoads(bool fail) {
  // Read when a load is delivered, so it also decides the outcome of loads already in progress.
  if (AdsSystem* s = Sys()) s->failLoads = fail;
}

void Ads::SetLoadDelayFrames(int frames) {
  // Read when a load starts, so pending loads keep their due frame. Values below 1 become 1.
  if (AdsSystem* s = Sys()) s->loadDelay = std::max(1, frames);
}

// Returns the live record, not a snapshot: later calls append to it, which can invalidate
// iterators held by the caller.
const std::vector<std::string>& Ads::calls() {
  static const std::vector<std::string> none;
  Engine* e = Engine::TryCurrent();
  AdsSystem* s = e ? e->FindSystem<AdsSystem>() : nullptr;
  return s ? s->calls : none;
}

void Ads::ClearCalls() {
  // Recording resumes after a clear, but callLogFull stays set, so filling the record again gives
  // no second warning.
  if (AdsSystem* s = Sys()) s->calls.clear();
}

}  // namespace dl
