// AdsOverlay: where the window shows the advertising stand-in (engine/platform/Ads.h) and what a press on
// it does. No real advert exists: the panels say they are stand-ins.
//  - Banner: while Ads::bannerVisible() and no interstitial shows, a strip across the top of the screen.
//    A press on it is taken (it reaches no game control under it) and does nothing else; it has no close
//    button (the game hides banners).
//  - Interstitial: while Ads::interstitialShowing(), a panel over the whole screen with a close button at
//    its top right. It takes every press and touch (nothing under it reacts); a press on the close button
//    calls Ads::CloseInterstitial(). While it shows, the window frees a captured cursor so the button can
//    be reached.
// Rectangles are in engine screen pixels (origin bottom left) of a width x height frame.
#pragma once

#include "engine/core/Math.h"

namespace dl::window {

class AdsOverlay {
 public:
  struct Layout {
    bool banner = false;
    bool interstitial = false;
    Rect bannerRect;
    Rect panelRect;
    Rect closeRect;
  };
  /// What shows now, and where.
  static Layout LayoutFor(int width, int height);
  /// A press at p: true when the overlay takes it.
  static bool OnPress(Vector2 p, int width, int height);
};

}  // namespace dl::window
