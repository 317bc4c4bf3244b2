/*
 * Steps a small scene frame by frame and checks both the visible state of renderers and the calls
 * their behaviours get when it changes. The fixture puts a camera at the origin, each cube carries
 * a probe, and the probes append to one shared trace, so the order of calls across objects can be
 * compared as a list. A test moves or switches something, calls Step, then reads the state:
 * isVisible and the trace change in a Step, not at the moment an object moves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

// Writes "Visible"/"Invisible" into a trace; can switch its own renderer the way an occlusion helper does.
class VisibilityProbe : public Behaviour {
 public:
  // The trace is borrowed, not owned, so it has to outlive the probe's last call.
  explicit VisibilityProbe(std::vector<std::string>* trace) : trace_(trace) {}
  void OnBecameVisible() override {
    trace_->push_back(gameObject().name() + ":Visible");
    // This needs the call to arrive while the renderer is off. If disabled renderers got no calls,
    // one that switched itself off could not come back.
    if (switchRenderer) GetComponent<MeshRenderer>()->SetEnabled(true);
  }
  void OnBecameInvisible() override {
    trace_->push_back(gameObject().name() + ":Invisible");
    if (switchRenderer) GetComponent<MeshRenderer>()->SetEnabled(false);
  }
  bool switchRenderer = false;

 private:
  std::vector<std::string>* trace_;
};

class Visibility : public EngineTest {
 protected:
  void SetUp() override {
    SceneObject& c = Make("Cam");
    camera = &c.AddComponent<Camera>();  // at the origin, looking along +Z
  }
  MeshRenderer& MakeCube(const std::string& name, const Vector3& pos) {
    SceneObject& o = Make(name);
    o.transform().SetPosition(pos);
    MeshRenderer& r = AddPrimitiveRenderer(o, PrimitiveType::Cube);
    o.AddComponent<VisibilityProbe>(&trace);
    return r;
  }
  Camera* camera = nullptr;
  std::vector<std::string> trace;
};

TEST_F(Visibility, RenderersStartInvisibleAndBecomeVisibleOnTheFirstFrameInView) {
  MeshRenderer& inView = MakeCube("InView", {0, 0, 10});
  MeshRenderer& behind = MakeCube("Behind", {0, 0, -10});
  EXPECT_FALSE(inView.isVisible());
  Step();
  EXPECT_TRUE(inView.isVisible());
  EXPECT_FALSE(behind.isVisible());
  // "Behind" has no entry: it starts invisible and stays so, and only a change of state makes a
  // call.
  EXPECT_EQ(trace, (std::vector<std::string>{"InView:Visible"}));
  Step(3);
  EXPECT_EQ(trace.size(), 1u) << "no repeat while the state holds";
}

TEST_F(Visibility, LeavingAndReenteringTheViewCallsBackEachTimeEvenWithTheRendererOff) {
  MeshRenderer& r = MakeCube("Box", {0, 0, 10});
  Step();
  // Switched off before it moves, so every later entry in the trace comes while the renderer is
  // disabled.
  r.SetEnabled(false);
  r.transform().SetPosition({0, 0, -10});  // behind the camera
  Step();
  EXPECT_FALSE(r.isVisible());
  r.transform().SetPosition({0, 0, 10});
  Step();
  EXPECT_TRUE(r.isVisible());
  r.transform().SetPosition({500, 0, 10});  // far off to the side
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"Box:Visible", "Box:Invisible", "Box:Visible", "Box:Invisible"}));
}

TEST_F(Visibility, AHelperThatSwitchesItsRendererOffWhenUnseenGetsItBack) {
  MeshRenderer& r = MakeCube("Occluded", {0, 0, 10});
  r.GetComponent<VisibilityProbe>()->switchRenderer = true;
  Step();
  // Half a turn about Y makes the camera look along -Z, which leaves the cube at z = 10 behind it.
  camera->transform().SetEulerAngles({0, 180, 0});  // turn away
  Step();
  EXPECT_FALSE(r.enabled());
  camera->transform().SetEulerAngles({0, 0, 0});
  Step();
  EXPECT_TRUE(r.enabled());
  EXPECT_TRUE(r.isVisible());
}

TEST_F(Visibility, OnlyEnabledCamerasOnActiveObjectsWhoseMaskHoldsTheLayerSee) {
  MeshRenderer& r = MakeCube("Box", {0, 0, 10});
  camera->SetEnabled(false);
  Step();
  EXPECT_FALSE(r.isVisible());
  camera->SetEnabled(true);
  // Every layer but 9 is taken, and the cube moves to layer 9, so the enabled camera looks
  // straight at it without seeing it.
  camera->cullingMask = ~Layers::Bit(9);
  r.gameObject().SetLayer(9);
  Step();
  EXPECT_FALSE(r.isVisible());
  camera->cullingMask = Layers::kAll;
  Step();
  EXPECT_TRUE(r.isVisible());
  camera->gameObject().SetActive(false);
  Step();
  EXPECT_FALSE(r.isVisible());
  // One pair only: the disabled camera and the mask without layer 9 kept the state at invisible,
  // which makes no call.
  EXPECT_EQ(trace, (std::vector<std::string>{"Box:Visible", "Box:Invisible"}));
}

TEST_F(Visibility, AnInactiveObjectGetsNoCallsAndKeepsItsStateUntilActiveAgain) {
  MeshRenderer& r = MakeCube("Box", {0, 0, 10});
  Step();
  r.gameObject().SetActive(false);
  // Moved behind the camera while inactive. The stale visible state stays, and the one missing
  // call comes in the first step after the object is active again.
  r.transform().SetPosition({0, 0, -10});
  Step(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"Box:Visible"}));
  EXPECT_TRUE(r.isVisible());
  r.gameObject().SetActive(true);
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"Box:Visible", "Box:Invisible"}));
}

TEST_F(Visibility, WorldBoundsFollowPositionRotationAndScale) {
  MeshRenderer& r = MakeCube("Box", {3, 0, 20});
  r.transform().SetLocalScale({2, 4, 1});
  r.transform().SetEulerAngles({0, 90, 0});
  Bounds b = r.bounds();
  EXPECT_NEAR(b.center.x, 3, 1e-5f);
  EXPECT_NEAR(b.center.z, 20, 1e-5f);
  // The scale gives half sizes of 1, 2 and 0.5. A quarter turn about Y swaps x and z, so the box
  // has 0.5, 2 and 1.
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);  // the local z side (1) now runs along x
  EXPECT_NEAR(b.extents.y, 2.0f, 1e-5f);
  EXPECT_NEAR(b.extents.z, 1.0f, 1e-5f);
  // Just past the right edge of the view by its centre, but its bounds still reach in.
  Vector3 edge = camera->ViewportToWorldPoint({1, 0.5f, 20});
  // The half width along x is 0.5. With the centre 0.4 past the edge the left face is still 0.1
  // inside; at 1.0 it is 0.5 outside.
  r.transform().SetPosition(edge + Vector3(0.4f, 0, 0));
  Step();
  EXPECT_TRUE(r.isVisible());
  r.transform().SetPosition(edge + Vector3(1.0f, 0, 0));
  Step();
  EXPECT_FALSE(r.isVisible());
}

TEST_F(Visibility, AHandlerDestroyingAnotherRendererInTheSameFrameIsSafe) {
  MeshRenderer& a = MakeCube("A", {0, 0, 10});
  MeshRenderer& b = MakeCube("B", {1, 0, 10});
  SceneObject* victim = &b.gameObject();
  struct Killer : Behaviour {
    SceneObject* target = nullptr;
    void OnBecameVisible() override {
      if (target) Destroy(target);
      // Cleared after use, so a later call cannot destroy the same object twice.
      target = nullptr;
    }
  };
  a.gameObject().AddComponent<Killer>().target = victim;
  // The first step runs the handler while both cubes are in view; the count is read after a second
  // one, when only A may be left.
  Step();
  Step();
  EXPECT_TRUE(a.isVisible());
  EXPECT_EQ(engine.System<RenderSystem>().rendererCount(), 1);
}

}  // namespace
}  // namespace dl::test
