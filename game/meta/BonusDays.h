// BonusDays: the menu's daily reward and consent panel. Eight rewards in a fixed order; one may be claimed
// once 24 hours of the local clock have passed since the last claim (to the tick). A fresh store counts as
// a claim 24 hours ago, so the first reward is there at once. The claim time is kept as the local clock's
// ticks in decimal digits; text that does not parse, lies outside the clock's range, or would overflow
// when a day is added is reported as corrupted and reset the same way.
// After the eighth claim the component switches off; from the next menu start the reward panel stays
// hidden and the character panel is shown instead.
// The two document addresses are settings (kPolicyUrlSetting, kTermsUrlSetting), opened in the browser
// without a shell; an unset address is logged and nothing opens.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/DateTime.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class AudioSource;
class Button;
class Image;
class MenuPerson;
class SceneObject;
class Text;

class BonusDays : public Behaviour {
 public:
  static constexpr int kRewardCount = 8;
  static constexpr int kCooldownHours = 24;
  static constexpr const char* kPolicyUrlSetting = "docs.privacyPolicyUrl";
  static constexpr const char* kTermsUrlSetting = "docs.termsOfUseUrl";

  DateTime lastClaimTime;
  int currentRewardIndex = 0;
  bool isEndGift = false;
  Ref<Button> claimButton;
  std::vector<Ref<Image>> rewardImages;
  Ref<Text> timerText;
  Ref<SceneObject> panel;
  Ref<SceneObject> panelPerson;
  Ref<SceneObject> objPanelPolicy;
  int isPolicy = 0;
  Ref<MenuPerson> _MenuPerson;
  Ref<AudioSource> sound;
  AudioClipRef clipBonus;
  AudioClipRef clipButtonTrain;

  void ClaimReward();
  void PolicyAggree();
  void Policy();
  void Terms();
  void ButtonSoundTrain();
  void ResetAllData();

  /// Not ended, and a day has passed since the last claim.
  bool CanClaim() const;

  void OnStart() override;
  void OnUpdate() override;

 private:
  void LoadRewardData();
  void ResetClaimTime();
  void SaveRewardData();
  void UpdateUI();
  void PayReward(int index);
  static void OpenDocument(const char* setting, const char* what);

  bool hasClaimButton_ = false;
};

}  // namespace dl
