// The legacy menu components: the avatar switch and loader, the random avatar dressing and the score slider.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MetaFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Random.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/meta/PrefsKeys.h"
#include "game/meta/legacy/ChangePerson.h"
#include "game/meta/legacy/CustomSlider.h"
#include "game/meta/legacy/LoadPers.h"
#include "game/meta/legacy/menuPlayer.h"

namespace dl::test::meta {
namespace {

using Legacy = MetaTest;

// Covers four older menu components that share no state apart from the stored avatar number, which
// ChangePerson writes and LoadPers reads. The avatar tests go through the stored values one by
// one, and the dressing test repeats a seeded random choice often enough to compare its shares
// with fixed odds. The slider tests follow a score through the level table, where reaching a
// level's limit subtracts it and sets the next maximum.
TEST_F(Legacy, TheAvatarButtonsStoreTheirChoice) {
  ChangePerson& c = Make("ChangePerson").AddComponent<ChangePerson>();
  c.Person2();
  EXPECT_EQ(c.numPers, 1);
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Pers, -1), 1);
  c.Person1();
  EXPECT_EQ(c.numPers, 0);
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Pers, -1), 0);
}

TEST_F(Legacy, TheAvatarLoaderPicksItsControllerAndModels) {
  AnimatorControllers::Register("AmbrelThirdPerson", std::make_shared<AnimatorController>("AmbrelThirdPerson"));
  AnimatorControllers::Register("AmbrelThirdPerson1", std::make_shared<AnimatorController>("AmbrelThirdPerson1"));
  // The names run against the numbering: the controller without a suffix belongs to the second
  // avatar, the one ending in 1 to the first.
  const auto second = AnimatorControllers::Load("AmbrelThirdPerson");
  const auto first = AnimatorControllers::Load("AmbrelThirdPerson1");
  struct Case {
    std::optional<int> stored;
    int avatar;  // -1: left as the scene set it up
  };
  // Only the low eight bits of the stored number count: 257 is 256 + 1 and acts as 1, and 256 acts
  // as 0. A missing key means avatar 0, while 2 and -1 match neither avatar and change nothing.
  const Case cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {257, 1}, {256, 0}, {2, -1}, {-1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
    Prefs::DeleteAll();
    if (c.stored) Prefs::SetInt(PrefsKeys::Pers, *c.stored);
    SceneObject& root = Make("Avatar");
    root.SetActive(false);  // the loader acts when the object is first switched on
    Animator& anim = Make("Rig", &root).AddComponent<Animator>();
    SceneObject& p1 = Make("P1", &root);
    SceneObject& p2 = Make("P2", &root);
    // Both models begin off, so the case that matches no avatar can be seen to leave them alone.
    p1.SetActive(false);
    p2.SetActive(false);
    LoadPers& loader = root.AddComponent<LoadPers>();
    loader.anim = &anim;
    loader.pers1 = std::make_shared<Avatar>(Avatar{"Pers1"});
    loader.pers2 = std::make_shared<Avatar>(Avatar{"Pers2"});
    loader.p1 = &p1;
    loader.p2 = &p2;
    // Only now are all the loader's references in place. Adding it to an active object would let
    // it act before they were set.
    root.SetActive(true);
    if (c.avatar == 1) {
      EXPECT_EQ(anim.runtimeAnimatorController, second);
      EXPECT_EQ(anim.avatar, loader.pers2);
      EXPECT_FALSE(p1.activeSelf());
      EXPECT_TRUE(p2.activeSelf());
    } else if (c.avatar == 0) {
      EXPECT_EQ(anim.runtimeAnimatorController, first);
      EXPECT_EQ(anim.avatar, loader.pers1);
      EXPECT_TRUE(p1.activeSelf());
      EXPECT_FALSE(p2.activeSelf());
    } else {
      EXPECT_EQ(anim.runtimeAnimatorController, nullptr);
      EXPECT_EQ(anim.avatar, nullptr);
      EXPECT_FALSE(p1.activeSelf());
      EXPECT_FALSE(p2.activeSelf());
    }
  }
  // The controller registry is shared, so the two test entries are taken out again.
  AnimatorControllers::Clear();
}

TEST_F(Legacy, TheRandomDressingHitsItsOdds) {
  SceneObject& root = Make("MenuAvatar");
  // Every piece gets its own renderer, because the dresser gives beard and crocs a colour or a
  // material.
  auto piece = [&](const std::string& name) {
    SceneObject& o = Make(name, &root);
    AddPrimitiveRenderer(o, PrimitiveType::Cube);
    return &o;
  };
  menuPlayer& dresser = root.AddComponent<menuPlayer>();
  dresser.hair = {piece("Hair0"), piece("Hair1")};
  dresser.headSkin = {piece("Skin0")};
  dresser.glass = {piece("Glass0"), piece("Glass1"), piece("Glass2")};
  dresser.us = {piece("Us0")};
  dresser.beard = piece("Beard");
  dresser.wings = piece("Wings");
  dresser.duck = piece("Duck");
  dresser.crocs = {piece("CrocL"), piece("CrocR")};
  dresser.matCrocs = {Material::Create("Standard"), Material::Create("Standard")};
  dresser.colRan = {Color::red(), Color::green(), Color::blue()};
  dresser.meshBody = Material::Create("Standard");
  dresser.meshFoot = Material::Create("Standard");
  std::vector<SceneObject*> all;
  for (auto* list : {&dresser.hair, &dresser.headSkin, &dresser.glass, &dresser.us, &dresser.crocs})
    for (auto& r : *list) all.push_back(r.get());
  for (SceneObject* o : {dresser.beard.get(), dresser.wings.get(), dresser.duck.get()}) all.push_back(o);

  // With 900 runs a share near one half has a standard deviation of about 0.017, and one of 1/5
  // about 0.013. The tolerances of 0.05 and 0.04 below are therefore about three deviations wide.
  constexpr int kRuns = 900;
  int hair = 0, skin = 0, glasses = 0, beard = 0, duck = 0, crocs = 0, matchedCrocs = 0, paletteBeards = 0;
  // A fixed seed makes the draws repeat, so the test gives the same result each time.
  Random::InitState(99);
  for (int run = 0; run < kRuns; ++run) {
    // The same objects are dressed again in each run, and a piece left on from the run before
    // would be counted twice.
    for (SceneObject* o : all) o->SetActive(false);
    // White is not in the palette, so a palette colour found afterwards must have been set in this
    // run.
    dresser.beard->GetComponent<MeshRenderer>()->sharedMaterial()->SetColor(Color::white());
    dresser.OnStart();
    // Either hair counts once, as the odds concern having hair at all. Together with the head skin
    // the shares make 4/9 + 5/9 = 1.
    const bool h = dresser.hair[0]->activeSelf() || dresser.hair[1]->activeSelf();
    hair += h;
    skin += dresser.headSkin[0]->activeSelf();
    EXPECT_NE(h, dresser.headSkin[0]->activeSelf()) << "hair or a head skin, never both";
    glasses += dresser.glass[0]->activeSelf() || dresser.glass[1]->activeSelf() || dresser.glass[2]->activeSelf();
    beard += dresser.beard->activeSelf();
    duck += dresser.duck->activeSelf();
    const bool c = dresser.crocs[0]->activeSelf();
    EXPECT_EQ(c, dresser.crocs[1]->activeSelf()) << "both crocs or none";
    crocs += c;
    // Compares the material objects and not their colours: both crocs must share the one that was
    // picked.
    if (c)
      matchedCrocs += dresser.crocs[0]->GetComponent<MeshRenderer>()->sharedMaterial() ==
                      dresser.crocs[1]->GetComponent<MeshRenderer>()->sharedMaterial();
    if (dresser.beard->activeSelf()) {
      const Color bc = dresser.beard->GetComponent<MeshRenderer>()->sharedMaterial()->color();
      paletteBeards += bc == Color::red() || bc == Color::green() || bc == Color::blue();
    } else {
      // A hidden beard has no colour to check and counts as passed, so the total must reach the
      // number of runs.
      ++paletteBeards;
    }
  }
  auto share = [](int n) { return static_cast<double>(n) / kRuns; };
  EXPECT_NEAR(share(hair), 4.0 / 9.0, 0.05);
  EXPECT_NEAR(share(skin), 5.0 / 9.0, 0.05);
  EXPECT_NEAR(share(glasses), 5.0 / 9.0, 0.05);
  EXPECT_NEAR(share(beard), 5.0 / 9.0, 0.05);
  EXPECT_NEAR(share(duck), 5.0 / 9.0, 0.05);
  EXPECT_NEAR(share(crocs), 1.0 / 5.0, 0.04);
  EXPECT_EQ(matchedCrocs, crocs);
  EXPECT_EQ(paletteBeards, kRuns) << "every colour comes from the palette";
}

// A slider with a maximum of 100, the limit of level 0, and five labels and icons for the five
// levels that can be reached. Entry 0 belongs to level 1, so the list index is always one below
// the new level.
class ScoreSlider : public MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    SceneObject& o = Make("CustomSlider");
    s = &o.AddComponent<CustomSlider>();
    slider = &Make("Slider").AddComponent<Slider>();
    slider->SetMaxValue(100);
    s->slider = slider;
    s->textSlider = &Make("Value").AddComponent<Text>();
    s->textMax = &Make("Max").AddComponent<Text>();
    s->imgSlider = &Make("Icon").AddComponent<Image>();
    for (int i = 0; i < 5; ++i) {
      s->maxNumScore.push_back("max" + std::to_string(i));
      s->sprSlider.push_back(Sprite{"Level" + std::to_string(i), Color::white()});
    }
  }
  CustomSlider* s = nullptr;
  Slider* slider = nullptr;
};

TEST_F(ScoreSlider, OneCallRaisesAtMostOneLevel) {
  s->numScore = 150;
  // The first frame only shows the score and raises no level. The slider stops at its maximum of
  // 100, while the text gives the full 150.
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 100.0f) << "shown on the first frame, clamped to the slider's range";
  EXPECT_EQ(s->textSlider->text, "150");
  // 150 reaches the limit of 100, so level 1 begins with 150 - 100 = 50 points and a new maximum
  // of 1000.
  s->ChangeSlider();
  EXPECT_EQ(s->lvl, 1);
  EXPECT_EQ(s->numScore, 50);
  EXPECT_EQ(s->numOstatok, 50);
  EXPECT_FLOAT_EQ(slider->maxValue(), 1000.0f);
  EXPECT_FLOAT_EQ(slider->value(), 50.0f);
  EXPECT_EQ(s->textSlider->text, "50");
  EXPECT_EQ(s->textMax->text, "max0");
  EXPECT_EQ(s->imgSlider->sprite->name, "Level0");
  // 50 is below the new limit of 1000, so a repeated call changes nothing.
  s->ChangeSlider();
  EXPECT_EQ(s->lvl, 1);
  EXPECT_EQ(s->numScore, 50);
}

TEST_F(ScoreSlider, TheLevelTable) {
  struct Case {
    int lvl, score;
    int newLvl, left;
    float maximum;
  };
  // Reaching the limit exactly is enough: 1000 at level 1 leaves 0, and 999 stays. At level 2 the
  // limit is 10000, so 12000 leaves 2000. Level 5 is the last and keeps its score however high it
  // is.
  const Case cases[] = {
      {1, 1000, 2, 0, 10000.0f},       {1, 999, 1, 999, 100.0f},          {2, 12000, 3, 2000, 1000000.0f},
      {3, 1000001, 4, 1, 5000000.0f}, {4, 7000000, 5, 2000000, 2e9f},   {5, 2000000000, 5, 2000000000, 100.0f},
  };
  for (const Case& c : cases) {
    // Gives each case its own number in the failure message; the largest, 2000005000, still fits
    // in an int.
    SCOPED_TRACE(c.lvl * 1000 + c.score);
    // Set back for each case, so a maximum of 100 afterwards means that no level was gained and
    // the slider was left alone.
    slider->SetMaxValue(100);
    s->lvl = static_cast<int8_t>(c.lvl);
    s->numScore = c.score;
    s->ChangeSlider();
    EXPECT_EQ(s->lvl, c.newLvl);
    EXPECT_EQ(s->numScore, c.left);
    EXPECT_FLOAT_EQ(slider->maxValue(), c.maximum);
  }
}

}  // namespace
}  // namespace dl::test::meta
