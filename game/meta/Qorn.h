// Qorn: a banner-only advertising component. It initialises the SDK for banners and shows the top banner
// whenever the SDK reports one loaded. The application key is a setting; it is never logged.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace dl {

class Qorn : public Behaviour {
 public:
  static constexpr int kAdTypes = 2;  // banner

  Qorn();

  std::string appKey;
  bool _isSdkInitialized = false;

  /// A button binding: the top banner and the banner view.
  void ShowBannerTop();

  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;
};

}  // namespace dl
