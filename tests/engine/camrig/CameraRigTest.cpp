/*
 * Checks how virtual cameras drive the one real camera. Each frame a virtual camera reads its axes
 * through a replaceable provider and turns the input into angles, then the brain picks a live
 * virtual camera and copies its pose and field of view to the camera beside it. Tests set axis
 * values, priorities or targets, step some frames and compare angles and positions with
 * hand-worked numbers. The provider is shared by the whole rig rather than held by one camera, so
 * the last two tests pin down when it is dropped.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/camrig/CameraBrain.h"
#include "engine/camrig/CameraRig.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

class Rig : public EngineTest {
 protected:
  // The brain sits on the same object as the camera it moves. Both pointers refer to components
  // owned by that object and hold only while it lives.
  void SetUp() override {
    SceneObject& cam = Make("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    brain = &cam.AddComponent<CameraBrain>();
  }
  VirtualCamera& MakeVcam(const std::string& name, int priority) {
    VirtualCamera& v = Make(name).AddComponent<VirtualCamera>();
    v.priority = priority;
    return v;
  }
  // A provider answering from a table and noting every name asked for.
  void InstallTableProvider() {
    // The lambda captures the fixture, so it must not be called after the test object is gone. A
    // name missing from the table reads as 0.
    CameraRig::SetAxisProvider([this](const std::string& name) {
      asked.push_back(name);
      auto it = axes.find(name);
      return it == axes.end() ? 0.0f : it->second;
    });
  }
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
  std::map<std::string, float> axes;
  std::vector<std::string> asked;
};

TEST_F(Rig, TheVirtualCameraReadsItsNamedAxesThroughTheReplaceableProviderEveryFrame) {
  VirtualCamera& v = MakeVcam("Look", 10);
  EXPECT_EQ(v.horizontalAxis.inputAxisName, "Mouse X");
  EXPECT_EQ(v.verticalAxis.inputAxisName, "Mouse Y");
  v.horizontalAxis.maxSpeed = 100;
  v.verticalAxis.maxSpeed = 50;
  InstallTableProvider();
  // Over 1 s the angle changes by input times maxSpeed: 0.5 times 100 gives 50, and 0.2 times 50
  // gives 10, which the inverted vertical axis turns into -10.
  axes["Mouse X"] = 0.5f;
  axes["Mouse Y"] = 0.2f;
  Step(10, 0.1f);  // 1 s of game time
  EXPECT_EQ(asked.size(), 20u) << "each axis once per frame";
  EXPECT_EQ(asked.front(), "Mouse X");
  EXPECT_EQ(asked[1], "Mouse Y");
  EXPECT_NEAR(v.horizontalAxis.value, 50.0f, 1e-3f);
  EXPECT_NEAR(v.verticalAxis.value, -10.0f, 1e-3f) << "vertical is inverted: pushing up looks up";
  EXPECT_FLOAT_EQ(v.horizontalAxis.inputAxisValue, 0.5f);

  // A provider set later replaces the first one.
  CameraRig::SetAxisProvider([](const std::string&) { return -1.0f; });
  Step(1, 0.1f);
  EXPECT_EQ(asked.size(), 20u);
  // One frame of 0.1 s at input -1 and speed 100 takes 10 off the earlier 50.
  EXPECT_NEAR(v.horizontalAxis.value, 40.0f, 1e-3f);
}

TEST_F(Rig, AnAxisWithoutANameKeepsTheValueCodeWrote) {
  VirtualCamera& v = MakeVcam("Drag", 10);
  v.horizontalAxis.inputAxisName.clear();  // what a drag panel does on release
  v.verticalAxis.inputAxisName.clear();
  v.horizontalAxis.maxSpeed = 10;
  InstallTableProvider();
  v.horizontalAxis.inputAxisValue = 2.0f;  // what a drag panel writes
  // The written input is used again in each of the five frames and is not reset: 2 times 10 over
  // 0.5 s gives 10.
  Step(5, 0.1f);
  EXPECT_TRUE(asked.empty());
  EXPECT_NEAR(v.horizontalAxis.value, 10.0f, 1e-4f);
}

TEST_F(Rig, AnglesWrapOrClampAndAPausedGameDoesNotTurn) {
  struct Case {
    bool wrap;
    float start, input, expected;
  };
  // Each row turns by 20 degrees, at speed 20 for 1 s. In the last row the inverted input takes
  // -60 to -80, which is held at -70.
  const Case cases[] = {
      {true, 170, 1, -170},   // 170 + 20 wraps past 180
      {true, -175, -1, 165},  // -175 - 20 wraps below -180
      {false, 60, -1, 70},    // vertical (inverted): 60 + 20 clamps at 70
      {false, -60, 1, -70},
  };
  for (const Case& c : cases) {
    VirtualCamera& v = MakeVcam("V", 10);
    AxisState& axis = c.wrap ? v.horizontalAxis : v.verticalAxis;
    axis.inputAxisName.clear();
    axis.maxSpeed = 20;
    axis.value = c.start;
    axis.inputAxisValue = c.input;
    Step(4, 0.25f);  // 1 s
    EXPECT_NEAR(axis.value, c.expected, 1e-3f) << c.start << " + " << c.input;
    // Removes this row's camera and lets a frame pass, so that the next row starts with only its
    // own.
    Destroy(v.gameObject());
    Step();
  }
  VirtualCamera& v = MakeVcam("Paused", 10);
  v.horizontalAxis.inputAxisName.clear();
  v.horizontalAxis.inputAxisValue = 1;
  Time::SetTimeScale(0);
  Step(10);
  EXPECT_EQ(v.horizontalAxis.value, 0.0f);
}

TEST_F(Rig, SetHorizontalAngleTakesAWorldYawAndTheBrainTurnsTheCameraToIt) {
  VirtualCamera& v = MakeVcam("Player view", 10);
  // The axis keeps angles between -180 and 180, so 270 is stored as -90. The camera then faces -X,
  // and its own euler angle reads back as 270.
  v.SetHorizontalAngle(270);
  EXPECT_FLOAT_EQ(v.horizontalAxis.value, -90.0f);
  Step();
  Vector3 f = camera->transform().forward();
  EXPECT_NEAR(f.x, -1.0f, 1e-5f);
  EXPECT_NEAR(f.z, 0.0f, 1e-5f);
  EXPECT_NEAR(camera->transform().eulerAngles().y, 270.0f, 1e-3f);
  v.SetHorizontalAngle(std::nanf(""));
  // A yaw that is not finite is refused and the old angle stays.
  EXPECT_FLOAT_EQ(v.horizontalAxis.value, -90.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "not finite"), 1);
}

TEST_F(Rig, TheBrainFollowsTheHighestPriorityThenTheMostRecentlyEnabled) {
  VirtualCamera& low = MakeVcam("Low", 5);
  VirtualCamera& high = MakeVcam("High", 20);
  VirtualCamera& alsoHigh = MakeVcam("AlsoHigh", 20);
  low.transform().SetPosition({1, 0, 0});
  high.transform().SetPosition({2, 0, 0});
  alsoHigh.transform().SetPosition({3, 0, 0});
  low.lens.fieldOfView = 40;
  high.lens.fieldOfView = 50;
  alsoHigh.lens.fieldOfView = 70;
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), &alsoHigh) << "tie: the one enabled last";
  EXPECT_EQ(camera->transform().position(), Vector3(3, 0, 0));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 70);

  // Switching off and on with no frame in between is enough to move this camera ahead in the tie.
  high.SetEnabled(false);
  high.SetEnabled(true);  // re-enabled: now the most recent
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), &high);
  EXPECT_TRUE(high.isLive());
  EXPECT_FALSE(alsoHigh.isLive());

  // Switching off the object and disabling the component both take a camera out of the choice,
  // which leaves the one with priority 5.
  high.gameObject().SetActive(false);
  alsoHigh.SetEnabled(false);
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), &low);
  EXPECT_EQ(camera->transform().position(), Vector3(1, 0, 0));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40);

  low.priority = -100;  // still the only one
  Destroy(low.gameObject());
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  EXPECT_EQ(camera->transform().position(), Vector3(1, 0, 0)) << "no live camera: left where it is";
}

TEST_F(Rig, FollowAndLookAtPlaceTheCamera) {
  SceneObject& target = Make("Head");
  target.transform().SetPosition({10, 2, 5});
  VirtualCamera& v = MakeVcam("Follow", 10);
  v.follow = Ref<Transform>(&target.transform());
  // The offset is added to the target's position: (10, 2, 5) plus (0, 1, 0) gives (10, 3, 5).
  v.followOffset = {0, 1, 0};
  v.SetHorizontalAngle(90);
  Step();
  EXPECT_EQ(camera->transform().position(), Vector3(10, 3, 5));
  EXPECT_NEAR(camera->transform().forward().x, 1.0f, 1e-5f);
  target.transform().SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(camera->transform().position(), Vector3(0, 1, 0)) << "moves with its target each frame";

  SceneObject& mark = Make("Mark");
  // At the same height as the camera at (0, 1, 0) and straight behind it, so the view must turn to
  // exactly -Z.
  mark.transform().SetPosition({0, 1, -10});
  v.aim = VirtualCamera::Aim::LookAtTarget;
  v.lookAt = Ref<Transform>(&mark.transform());
  Step();
  EXPECT_NEAR(camera->transform().forward().z, -1.0f, 1e-5f);
  Destroy(mark);
  Destroy(target);
  Step();
  Step();  // both targets gone: no crash, the camera stays at its own object's pose
  EXPECT_EQ(camera->transform().position(), v.transform().position());
}

TEST_F(Rig, VisibilityIsJudgedFromWhereTheBrainPutTheCameraThatFrame) {
  SceneObject& box = Make("Box");
  box.transform().SetPosition({-20, 0, 0});  // to the camera's left
  MeshRenderer& r = AddPrimitiveRenderer(box, PrimitiveType::Cube);
  VirtualCamera& v = MakeVcam("View", 10);
  Step();
  EXPECT_FALSE(r.isVisible());
  v.SetHorizontalAngle(-90);  // turn left, towards the box
  // The brain has to move the camera before visibility is worked out. In the other order the box
  // would show up one frame late.
  Step();
  EXPECT_TRUE(r.isVisible()) << "the same frame the camera turned";
}

TEST_F(Rig, TheProviderIsDroppedWhenTheSceneUnloadsAndTheDefaultReadsInput) {
  engine.RegisterScene(0, "Next", [](Scene&) {});
  InstallTableProvider();
  axes["Mouse X"] = 3;
  EXPECT_TRUE(CameraRig::HasCustomAxisProvider());
  EXPECT_FLOAT_EQ(CameraRig::GetInputAxis("Mouse X"), 3.0f);
  ASSERT_TRUE(engine.LoadSceneNow(0));
  EXPECT_FALSE(CameraRig::HasCustomAxisProvider());
  EXPECT_FLOAT_EQ(CameraRig::GetInputAxis("Mouse X"), 0.0f) << "no mouse movement yet";
  // The motion is read through the default provider after the next step, scaled by the engine's
  // mouse factor.
  Input::AddMouseMotion({40, 0});
  Step();
  EXPECT_FLOAT_EQ(CameraRig::GetInputAxis("Mouse X"), 40 * Input::kMouseAxisScale) << "the engine's mouse axis";
}

TEST(RigOutsideAFixture, AProviderSetInAnEngineGoesWithIt) {
  {
    // Made in an inner scope, without the fixture, so that the engine is destroyed before the
    // check below. A provider left behind would answer for the next engine too.
    Engine e;
    CameraRig::SetAxisProvider([](const std::string&) { return 7.0f; });
    EXPECT_FLOAT_EQ(CameraRig::GetInputAxis("Mouse Y"), 7.0f);
  }
  EXPECT_FALSE(CameraRig::HasCustomAxisProvider());
}

}  // namespace
}  // namespace dl::test
