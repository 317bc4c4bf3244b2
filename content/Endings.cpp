/*
 * Binds the buttons that end a run to one RunEnding component and carries out their actions.
 * BindEndings creates that component, fills its references from the rigs, and returns it with the
 * button objects in Endings. The menu, time-over and day-won paths all finish in ShowEndCamera,
 * which hides the panels and starts the glide. The ad path instead hands control back to the body,
 * with adShowing pairing each start with one close.
 */
#include "content/Endings.h"

#include "content/HandsRig.h"
#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/PlayerRig.h"
#include "engine/core/Log.h"
#include "engine/platform/Ads.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "game/line/Loco.h"
#include "game/line/TimeManager.h"
#include "game/player/CameraMoving.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content {

void RunEnding::ShowEndCamera() {
  // A camera that is already on stays where it is, so a second press or a late Invoke cannot
  // restart its glide.
  if (!endCamera || endCamera->activeSelf()) return;
  if (endRunButton) endRunButton->SetActive(false);
  if (deadPanel) deadPanel->SetActive(false);
  if (winPanel) winPanel->SetActive(false);
  Vector3 at{};
  // The first active train in the list is used; with none, the camera is placed around the world
  // origin.
  for (const Ref<Loco>& loco : locos)
    if (loco && loco->gameObject().activeInHierarchy()) {
      at = loco->transform().position();
      break;
    }
  endCamera->transform().SetPosition(at + kEndCameraOffset);
  endCamera->transform().SetEulerAngles({22, 30, 0});
  if (CameraMoving* glide = endCamera->GetComponent<CameraMoving>()) {
    // The target is a world x: a train at x = 100 starts the camera at 88 and sends it to 112.
    glide->targetX = at.x + kEndCameraOffset.x + kEndCameraGlide;
    glide->speed = kEndCameraSpeed;
  }
  endCamera->SetActive(true);
}

void RunEnding::TimeOver() {
  if (!body || !body->gameObject().activeInHierarchy() || body->isNotPlay) return;
  if (endRunButton) endRunButton->SetActive(false);
  body->GameOverScene();
  // The body's camera goes with the body when its text shows; the end camera takes over then.
  Invoke("EndCamera", ThirdPersonController::kGameOverWait, [this] { ShowEndCamera(); });
}

void RunEnding::DayWon() {
  if (body) body->GameWinDay();
  ShowEndCamera();
}

void RunEnding::WatchAd() {
  if (!body || adShowing) return;
  body->PlayAds();
  // Set before Show, because AdClosed returns early while it is false, and the failure branch
  // below goes through AdClosed too.
  adShowing = true;
  if (!Ads::Show(ShowStyle::INTERSTITIAL)) {
    Log::Info("No ad is ready to show");
    AdClosed();
  }
}

void RunEnding::AdClosed() {
  if (!adShowing) return;
  // Cleared first, so a repeated close event does not resume the body twice.
  adShowing = false;
  if (!body) return;
  body->CloseAds();
  body->StopInter();
}

void RunEnding::OnEnable() {
  // Only the ad this panel started hands control back; the ads the game shows by itself do not.
  Ads::InterstitialClosed().AddListener([this] { AdClosed(); }, static_cast<const Object*>(this));
}

// The listener captures a bare this, so it is removed by the same owner it was added under.
void RunEnding::OnDisable() { Ads::InterstitialClosed().RemoveListeners(this); }

namespace {

Button& EndButton(SceneObject& parent, const char* name, Vector2 position, const char* label) {
  return LabelledButton(parent, name, {0.5f, 0.5f}, position, {300, 90}, label, {palette::ButtonFace, 30});
}

}  // namespace

Endings BindEndings(Scene& scene, const PlayerRig& player, const HandsRig& hands, const LineRig& line) {
  Endings out;
  // Leaving here returns an Endings whose pointers are all null, before any object is created.
  if (!player.body || !player.hud || !hands.endCamera) {
    Log::Error("BindEndings: the player rig has no body or HUD, or the hands rig no end camera; no ending is bound");
    return out;
  }
  ThirdPersonController& body = *player.body;
  SceneObject& director = scene.CreateObject("RunEnding");
  RunEnding& ending = director.AddComponent<RunEnding>();
  out.director = &ending;
  ending.body = &body;
  ending.endCamera = hands.endCamera;
  ending.deadPanel = body.panelDead;
  ending.winPanel = line.clock ? line.clock->objPanelWin : Ref<SceneObject>();
  for (Loco* loco : line.locos) ending.locos.emplace_back(loco);
  // The buttons sit on the panels and the HUD, not under the director, so their listeners check
  // this Ref in case it is gone.
  Ref<RunEnding> ref(&ending);

  if (SceneObject* dead = body.panelDead.get()) {
    Button& menu = EndButton(*dead, "Menu", {0, -150}, "Menu");
    menu.onClick.AddListener([ref] { if (ref) ref->ShowEndCamera(); });
    out.deadMenu = &menu.gameObject();
    Button& ad = EndButton(*dead, "Ad", {0, -260}, "Watch an ad");
    ad.onClick.AddListener([ref] { if (ref) ref->WatchAd(); });
    out.deadAd = &ad.gameObject();
  } else {
    Log::Error("BindEndings: the body has no dead panel; death has no way back to the menu");
  }

  if (SceneObject* win = ending.winPanel.get()) {
    Button& menu = EndButton(*win, "Menu", {0, -120}, "Menu");
    menu.onClick.AddListener([ref] { if (ref) ref->DayWon(); });
    out.winMenu = &menu.gameObject();
  }

  Button& endRun = LabelledButton(*player.hud, "EndRun", {1, 1}, {-60, -200}, {90, 50}, "End run",
                                  {Color(0.15f, 0.12f, 0.1f, 0.8f), 20});
  endRun.onClick.AddListener([ref] { if (ref) ref->TimeOver(); });
  out.endRun = &endRun.gameObject();
  ending.endRunButton = &endRun.gameObject();
  return out;
}

}  // namespace dl::content
