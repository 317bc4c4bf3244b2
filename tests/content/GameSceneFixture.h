// The real game scene (build index 1) loaded the way the program loads it, with helpers to find its
// objects and components by path.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace dl::test {

class GameSceneTest : public EngineTest {
 protected:
  void SetUp() override {
    Random::InitState(7);
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);  // the baked graph
    ASSERT_TRUE(engine.LoadSceneNow(content::kGameScene));
    Step(3);
  }
  void TearDown() override {
    Screen::Reset();
    EngineTest::TearDown();
  }
  SceneObject& Obj(const std::string& path) {
    SceneObject* o = scene().FindByPath(path);
    if (!o) ADD_FAILURE() << "no object at " << path;
    return o ? *o : Make("missing " + path);
  }
  template <class T> T& Get(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    if (!c) {
      ADD_FAILURE() << "no such component on " << path;
      return Obj(path).AddComponent<T>();
    }
    return *c;
  }
  template <class T> T& Only() {
    T* c = scene().FindObjectOfType<T>(true);  // the body is off after an ending
    if (!c) {
      ADD_FAILURE() << "no component of the wanted type in the scene";
      return Make("missing").AddComponent<T>();
    }
    return *c;
  }
  void Press(KeyCode k) {
    Input::SetKeyState(k, true);
    Step();
    Input::SetKeyState(k, false);
    Step();
  }
};

}  // namespace dl::test
