// The post-effect tick, switching work off for unseen objects, and the frame-rate counter.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/CameraOcclusion.h"
#include "game/player/PostCam.h"
#include "game/player/Tfps.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using ScreenAids = EngineTest;

// One press flips the flag, its number form isPost and the tick together, and a second press
// undoes all three. The tick starts hidden so that the first press has something to change.
TEST_F(ScreenAids, PostEffectButtonTwiceReturnsToTheFirstState) {
  SceneObject& tick = Make("Tick");
  tick.SetActive(false);
  auto& post = Make("PostOption").AddComponent<PostCam>();
  post.imgYes = &tick;
  post.ButtonEffectCamera();
  EXPECT_TRUE(post.isPostEffect);
  EXPECT_EQ(post.isPost, 1);
  EXPECT_TRUE(tick.activeSelf());
  post.ButtonEffectCamera();
  EXPECT_FALSE(post.isPostEffect);
  EXPECT_EQ(post.isPost, 0);
  EXPECT_FALSE(tick.activeSelf());

  // LoadPost goes the other way: it takes the stored number and sets the tick from it. Writing
  // isPost by hand keeps the button out of this half.
  post.isPost = 1;
  post.LoadPost();
  EXPECT_TRUE(tick.activeSelf());
  post.isPost = 0;
  post.LoadPost();
  EXPECT_FALSE(tick.activeSelf());
}

// With imgYes left null the flag must still flip, and the press leaves exactly one warning.
TEST_F(ScreenAids, PostEffectWithoutItsTickIsLogged) {
  auto& post = Make("PostOption").AddComponent<PostCam>();
  post.ButtonEffectCamera();
  EXPECT_TRUE(post.isPostEffect);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no tick image"), 1);
}

// An empty behaviour whose enabled flag shows what happens to an ordinary script on the object.
class Worker : public Behaviour {};

TEST_F(ScreenAids, UnseenObjectSwitchesItsRendererAndBehavioursOffAndBackOn) {
  SceneObject& camObject = Make("Camera");
  camObject.SetTag("MainCamera");
  camObject.AddComponent<Camera>();
  SceneObject& thing = Make("Thing");
  thing.transform().SetPosition({0, 0, 5});
  MeshRenderer& renderer = AddPrimitiveRenderer(thing, PrimitiveType::Cube);
  auto& collider = thing.AddComponent<BoxCollider>();
  auto& body = thing.AddComponent<Rigidbody>();
  // Kinematic, so gravity cannot carry the object away from the positions set here.
  body.SetIsKinematic(true);
  auto& worker = thing.AddComponent<Worker>();
  auto& audio = thing.AddComponent<AudioSource>();
  auto& occlusion = thing.AddComponent<CameraOcclusion>();
  Step(2);
  EXPECT_TRUE(renderer.enabled());

  thing.transform().SetPosition({0, 0, -5});  // behind the camera
  Step(2);
  EXPECT_FALSE(renderer.enabled());
  EXPECT_FALSE(worker.enabled());
  EXPECT_FALSE(audio.enabled());
  EXPECT_TRUE(collider.enabled());  // physics does not follow the view
  EXPECT_TRUE(body.enabled());
  // The switching component has to stay on itself, because the return into view below depends on
  // it to turn the others back on.
  EXPECT_TRUE(occlusion.enabled());

  thing.transform().SetPosition({0, 0, 5});
  Step(2);
  EXPECT_TRUE(renderer.enabled());
  EXPECT_TRUE(worker.enabled());
  EXPECT_TRUE(audio.enabled());
}

class FrameRateCounter : public EngineTest {
 protected:
  void SetUp() override {
    SceneObject& canvas = Make("HUD");
    RectTransform::GetOrAdd(canvas);
    canvas.AddComponent<Canvas>();
    SceneObject& label = Make("Fps", &canvas);
    RectTransform::GetOrAdd(label);
    text = &label.AddComponent<Text>();
    fps = &Make("Counter").AddComponent<Tfps>();
    fps->fpsText = text;
  }
  Text* text = nullptr;
  Tfps* fps = nullptr;
};

// The shown rate comes from a smoothed frame time that moves a tenth of the way to the new value
// each frame. After 30 frames of 0.05 from 0.02 it is 0.05 - 0.03 * 0.9^30, about 0.0487, which
// reads 20.5 and rounds to 21.
TEST_F(FrameRateCounter, FirstFrameReadsHighThenSettlesOnTheFrameRate) {
  Step(1, 1.0f / 60.0f);
  EXPECT_EQ(text->text, "FPS: 600");  // a tenth of the first frame time
  Step(600, 1.0f / 60.0f);
  EXPECT_EQ(text->text, "FPS: 60");
  Step(600, 0.02f);
  EXPECT_EQ(text->text, "FPS: 50");
  Step(30, 0.05f);
  EXPECT_EQ(text->text, "FPS: 21");  // still settling: above the new rate
}

// While the smoothed time is still zero there is no rate to divide out, so the text stays. The
// first real frame gives 0.02 / 10 = 0.002, hence 500.
TEST_F(FrameRateCounter, ZeroLengthFirstFramesKeepTheOldText) {
  text->text = "FPS";
  Step(3, 0.0f);
  EXPECT_EQ(text->text, "FPS");
  Step(1, 0.02f);
  EXPECT_EQ(text->text, "FPS: 500");
}

}  // namespace
}  // namespace dl::test
