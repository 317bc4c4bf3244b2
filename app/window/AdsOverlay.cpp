/*
 * Works out the advert rectangles from the frame size on demand and keeps no state, so drawing and
 * press handling agree on the close button's place when given the same size.
 */
#include "app/window/AdsOverlay.h"

#include <algorithm>

#include "engine/platform/Ads.h"
#include "engine/scene/Engine.h"

namespace dl::window {

AdsOverlay::Layout AdsOverlay::LayoutFor(int width, int height) {
  Layout l;
  if (!Engine::TryCurrent()) return l;
  const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
  l.interstitial = Ads::interstitialShowing();
  l.banner = !l.interstitial && Ads::bannerVisible();
  const float bannerH = std::max(40.0f, 0.06f * h);
  l.bannerRect = Rect(0, h - bannerH, w, bannerH);
  l.panelRect = Rect(0, 0, w, h);
  // At 1280 x 720 side is 64.8 and margin 25.92, so the button spans x 1189.28 to 1254.08.
  const float side = std::max(44.0f, 0.09f * std::min(w, h));
  const float margin = 0.4f * side;
  l.closeRect = Rect(w - margin - side, h - margin - side, side, side);
  return l;
}

bool AdsOverlay::OnPress(Vector2 p, int width, int height) {
  const Layout l = LayoutFor(width, height);
  if (l.interstitial) {
    if (l.closeRect.Contains(p)) Ads::CloseInterstitial();
    return true;
  }
  return l.banner && l.bannerRect.Contains(p);
}

}  // namespace dl::window
