/*
 * Renders cameras that carry image effects and checks the path of the picture through them. Each
 * Effect logs the textures it was handed and then blits through its own material, while
 * RenderSystem and Graphics keep records of camera images and blits for the frame. After a Step()
 * the tests compare these records by texture address, to see that each effect reads what the last
 * drawing one wrote.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

struct Hook {
  std::string effect;
  // The tests only compare these pointers as identities and never read through them.
  const RenderTexture* src;
  const RenderTexture* dst;
};

// An image effect: a pass through its material, or nothing when `draws` is off.
class Effect : public Behaviour {
 public:
  // The hook list is borrowed, so it has to outlive the last frame in which this effect renders.
  Effect(std::vector<Hook>* log, std::string name, std::string shader)
      : log_(log), name_(std::move(name)), material(Material::Create(std::move(shader))) {}
  void OnRenderImage(RenderTexture& src, RenderTexture& dst) override {
    // Logged before draws is looked at, so an effect that draws nothing still shows that it was
    // called.
    log_->push_back({name_, &src, &dst});
    if (draws) Graphics::Blit(src, dst, material.get());
  }
  bool draws = true;

 private:
  std::vector<Hook>* log_;
  std::string name_;

 public:
  std::shared_ptr<Material> material;  // after name_: initialised from the constructor's arguments in order
};

class ImageEffects : public EngineTest {
 protected:
  Camera& MakeCamera(const std::string& name, float depth) {
    Camera& c = Make(name).AddComponent<Camera>();
    c.depth = depth;
    return c;
  }
  std::vector<Hook> hooks;
};

TEST_F(ImageEffects, EffectsRunOncePerFrameInComponentOrderChainingSourceToDestination) {
  Camera& cam = MakeCamera("Cam", 0);
  // The order of these AddComponent calls is the order of the chain.
  auto& a = cam.gameObject().AddComponent<Effect>(&hooks, "Bleach", "Hidden/Bleach");
  auto& b = cam.gameObject().AddComponent<Effect>(&hooks, "Posterize", "Hidden/Posterize");
  auto& c = cam.gameObject().AddComponent<Effect>(&hooks, "Scanlines", "Hidden/Scanlines");
  a.material->SetFloat("_Amount", 0.5f);
  Step();
  ASSERT_EQ(hooks.size(), 3u);
  EXPECT_EQ(hooks[0].effect, "Bleach");
  EXPECT_EQ(hooks[1].effect, "Posterize");
  EXPECT_EQ(hooks[2].effect, "Scanlines");
  EXPECT_EQ(hooks[1].src, hooks[0].dst);
  EXPECT_EQ(hooks[2].src, hooks[1].dst);
  // Source and destination differ because a pass cannot read the texture it is writing.
  EXPECT_NE(hooks[0].src, hooks[0].dst);
  EXPECT_NE(hooks[2].dst, hooks[2].src);

  auto& rs = engine.System<RenderSystem>();
  ASSERT_EQ(rs.cameraImages().size(), 1u);
  const auto& image = rs.cameraImages()[0];
  // The camera's source is what the first effect reads, and its result is what the last one wrote.
  EXPECT_EQ(image.source, hooks[0].src);
  EXPECT_EQ(image.result, hooks[2].dst);
  auto blits = Graphics::blits();
  ASSERT_EQ(blits.size(), 3u);
  EXPECT_EQ(blits[0].shader, "Hidden/Bleach");
  EXPECT_EQ(blits[2].shader, "Hidden/Scanlines");
  ASSERT_TRUE(blits[0].material);
  EXPECT_FLOAT_EQ(blits[0].material->GetFloat("_Amount"), 0.5f);
  EXPECT_EQ(blits[1].source, blits[0].destination);

  // The test empties its own list, which would otherwise grow to 6. Graphics is not cleared here
  // and must still report 3, so it drops the previous frame's records itself.
  hooks.clear();
  Step();
  EXPECT_EQ(hooks.size(), 3u) << "once per frame";
  EXPECT_EQ(Graphics::blits().size(), 3u) << "records are per frame";
  (void)b;
  (void)c;
}

TEST_F(ImageEffects, ADisabledEffectIsSkippedAndOneThatDrawsNothingLeavesTheImageAsItWas) {
  Camera& cam = MakeCamera("Cam", 0);
  auto& a = cam.gameObject().AddComponent<Effect>(&hooks, "A", "Hidden/A");
  auto& b = cam.gameObject().AddComponent<Effect>(&hooks, "B", "Hidden/B");
  auto& c = cam.gameObject().AddComponent<Effect>(&hooks, "C", "Hidden/C");
  a.SetEnabled(false);
  b.draws = false;
  Step();
  ASSERT_EQ(hooks.size(), 2u);
  EXPECT_EQ(hooks[0].effect, "B");
  EXPECT_EQ(hooks[1].effect, "C");
  // A pass without a blit leaves its destination unwritten, so that texture must not become the
  // next source.
  EXPECT_EQ(hooks[1].src, hooks[0].src) << "B drew nothing: C reads the camera image";
  const auto& image = engine.System<RenderSystem>().cameraImages().at(0);
  EXPECT_EQ(image.result, hooks[1].dst);
  // A is disabled and B draws nothing, which leaves C's blit as the only one.
  EXPECT_EQ(image.blitCount, 1);
  (void)c;
}

TEST_F(ImageEffects, EveryEnabledCameraRunsItsChainInDepthOrder) {
  Camera& front = MakeCamera("Front", 5);
  Camera& back = MakeCamera("Back", -1);
  // Depth 0 lies between the other two, so this camera would show up in the middle if disabled
  // ones were rendered.
  Camera& off = MakeCamera("Off", 0);
  front.gameObject().AddComponent<Effect>(&hooks, "FrontFx", "Hidden/F");
  back.gameObject().AddComponent<Effect>(&hooks, "BackFx", "Hidden/B");
  off.gameObject().AddComponent<Effect>(&hooks, "OffFx", "Hidden/O");
  off.SetEnabled(false);
  Step();
  ASSERT_EQ(hooks.size(), 2u);
  EXPECT_EQ(hooks[0].effect, "BackFx");
  EXPECT_EQ(hooks[1].effect, "FrontFx");
  const auto& images = engine.System<RenderSystem>().cameraImages();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].camera, &back);
  EXPECT_EQ(images[1].camera, &front);
  EXPECT_EQ(images[0].source->width(), 720);
  EXPECT_EQ(images[0].source->height(), 1280);
}

TEST_F(ImageEffects, ACopyBlitWithoutMaterialIsRecordedWithNoShader) {
  RenderTexture a(64, 32, "A"), b(64, 32, "B");
  // Blit records at once, so this test needs neither a camera nor a Step.
  Graphics::Blit(a, b);
  Material loose("Hidden/Loose");  // not held by a shared_ptr: the shader name still comes through
  Graphics::Blit(b, a, &loose);
  auto blits = Graphics::blits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0].shader, "");
  EXPECT_EQ(blits[0].sourceName, "A");
  EXPECT_EQ(blits[0].destinationName, "B");
  EXPECT_EQ(blits[1].shader, "Hidden/Loose");
  // A record can share a material only if a shared_ptr owns it. This one lives on the stack, so
  // the pointer stays empty and only the shader name is kept.
  EXPECT_FALSE(blits[1].material);
}

}  // namespace
}  // namespace dl::test
