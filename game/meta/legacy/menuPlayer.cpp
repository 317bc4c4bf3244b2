/*
 * Builds a random outfit by switching pieces on and tinting materials. It switches nothing off, so
 * a piece stays hidden only if the scene starts it hidden. Draw decides whether a piece comes,
 * RandomEntry picks one from a list and Colour tints it.
 */
#include "game/meta/legacy/menuPlayer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace dl {

namespace {
constexpr int kOptionalDraw = 9;  // 0..8; 4 or below switches a piece on
constexpr int kOptionalMax = 4;
constexpr int kCrocsDraw = 5;  // 0..4; exactly 2 brings the crocs
constexpr int kCrocsHit = 2;
}  // namespace

int menuPlayer::Draw(int max) {
  // The roll passes through an 8-bit field, so max must stay at 128 or below.
  numRan = static_cast<int8_t>(Random::Range(0, max));
  return numRan;
}

SceneObject* menuPlayer::RandomEntry(const std::vector<Ref<SceneObject>>& pieces, const char* what) {
  const int i = Random::Range(0, static_cast<int>(pieces.size()));
  // An empty list gives index 0 with size 0, which this test stops before the list is indexed.
  if (i >= static_cast<int>(pieces.size()) || !pieces[static_cast<size_t>(i)]) {
    Log::Warning(std::string("menuPlayer: no ") + what + " piece to switch on; skipped");
    return nullptr;
  }
  return pieces[static_cast<size_t>(i)].get();
}

Color menuPlayer::RandomColour() {
  if (colRan.empty()) return Color::white();
  return colRan[static_cast<size_t>(Random::Range(0, static_cast<int>(colRan.size())))];
}

void menuPlayer::Colour(SceneObject* piece) {
  // The colour is drawn before the null test, so a missing piece does not shift the later draws.
  const Color c = RandomColour();
  if (!piece) return;
  if (MeshRenderer* r = piece->GetComponent<MeshRenderer>())
    if (std::shared_ptr<Material> m = r->sharedMaterial()) m->SetColor(c);
}

void menuPlayer::OnStart() {
  // The test is reversed here: a roll of 5 to 8 brings hair, 0 to 4 a head skin.
  if (Draw(kOptionalDraw) > kOptionalMax) {
    SceneObject* h = RandomEntry(hair, "hair");
    if (h) h->SetActive(true);
    Colour(h);
  } else if (SceneObject* skin = RandomEntry(headSkin, "head skin")) {
    skin->SetActive(true);
  }
  if (Draw(kOptionalDraw) <= kOptionalMax)
    if (SceneObject* g = RandomEntry(glass, "glasses")) g->SetActive(true);
  if (Draw(kOptionalDraw) <= kOptionalMax) {
    if (beard) beard->SetActive(true);
    Colour(beard.get());
  }
  if (Draw(kOptionalDraw) <= kOptionalMax) {
    if (wings) wings->SetActive(true);
    Colour(wings.get());
  }
  // Draw stands first in the condition so that the roll is made even when no duck is set.
  if (Draw(kOptionalDraw) <= kOptionalMax && duck) duck->SetActive(true);
  if (Draw(kOptionalDraw) <= kOptionalMax) {
    SceneObject* u = RandomEntry(us, "us");
    if (u) u->SetActive(true);
    Colour(u);
  }
  if (Draw(kCrocsDraw) == kCrocsHit) {
    // One material is picked for all the crocs, so they match; with an empty list they keep their
    // own.
    std::shared_ptr<Material> m =
        matCrocs.empty() ? nullptr : matCrocs[static_cast<size_t>(Random::Range(0, static_cast<int>(matCrocs.size())))];
    for (const Ref<SceneObject>& c : crocs) {
      if (!c) continue;
      c->SetActive(true);
      if (MeshRenderer* r = c->GetComponent<MeshRenderer>(); r && m) r->SetMaterial(m);
    }
  }
  const Color body = RandomColour();
  if (meshBody) meshBody->SetColor(body);
  const Color foot = RandomColour();
  if (meshFoot) meshFoot->SetColor(foot);
}

}  // namespace dl
