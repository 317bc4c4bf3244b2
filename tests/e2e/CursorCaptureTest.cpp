// The window's cursor capture on the real game scene's HUD: a click in the view captures the cursor for
// looking, a click on an on-screen button does not, Escape and focus loss free it, and the game's pause
// (Tab) frees it too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/meta/TimerAndPause.h"
#include "support/EngineFixture.h"

#ifdef DL_HAVE_WINDOW_LIB
#include "app/window/CursorCapture.h"

namespace dl::test {
namespace {

using window::CursorCapture;
using Press = CursorCapture::Press;

class CursorCaptureOnTheHud : public EngineTest {
 protected:
  void SetUp() override {
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
    Screen::SetSize(720, 1280);
    ASSERT_TRUE(engine.LoadSceneNow(content::kGameScene));
    Step(2);
  }
  /// The screen centre of the shown UI graphic whose object is named name.
  Vector2 CentreOf(const std::string& name) {
    std::vector<UIDrawItem> items;
    engine.System<EventSystem>().CollectDrawList(items);
    for (const UIDrawItem& i : items)
      if (i.graphic && i.graphic->gameObject().name() == name) return i.screenRect.center();
    ADD_FAILURE() << "no shown UI element " << name;
    return {};
  }
  static bool Locked() { return Cursor::lockState() == CursorLockMode::Locked; }
};

TEST_F(CursorCaptureOnTheHud, ClicksInTheViewCaptureAndButtonsStayClickableWhileFree) {
  const Vector2 jump = CentreOf("Jump");
  const Vector2 view{540, 900};     // the invisible look panel on the right half
  const Vector2 stickZone{80, 200}; // the invisible stick area bottom left
  ASSERT_TRUE(CursorCapture::OverUiElement(jump));
  ASSERT_FALSE(CursorCapture::OverUiElement(view));
  ASSERT_FALSE(CursorCapture::OverUiElement(stickZone));

  TimerAndPause* pause = scene().FindObjectOfType<TimerAndPause>();
  ASSERT_NE(pause, nullptr);
  CursorCapture c;
  struct Action {
    const char* what;
    enum { Down, Up, Escape, FocusLost, TabPause, Resume } kind;
    int button;
    Vector2 at;
    Press press;        // for Down
    bool passOnUp;      // for Up
    bool lockedAfter;
  };
  const Action steps[] = {
      {"left on the Jump button while free", Action::Down, 0, jump, Press::PassOn, false, false},
      {"its release", Action::Up, 0, jump, Press::PassOn, true, false},
      {"right in the view while free", Action::Down, 1, view, Press::PassOn, false, false},
      {"its release", Action::Up, 1, view, Press::PassOn, true, false},
      {"left in the view captures", Action::Down, 0, view, Press::Capture, false, true},
      {"the capturing release is not passed on", Action::Up, 0, view, Press::PassOn, false, true},
      {"left over the hidden button while captured", Action::Down, 0, jump, Press::Swallow, false, true},
      {"its release", Action::Up, 0, jump, Press::PassOn, false, true},
      {"Escape frees", Action::Escape, 0, {}, Press::PassOn, false, false},
      {"the button is clickable again", Action::Down, 0, jump, Press::PassOn, false, false},
      {"its release", Action::Up, 0, jump, Press::PassOn, true, false},
      {"left on the stick area captures", Action::Down, 0, stickZone, Press::Capture, false, true},
      {"release", Action::Up, 0, stickZone, Press::PassOn, false, true},
      {"Tab pauses the game, which frees it", Action::TabPause, 0, {}, Press::PassOn, false, false},
      {"the pause closes", Action::Resume, 0, {}, Press::PassOn, false, false},
      {"the next click in the view captures again", Action::Down, 0, view, Press::Capture, false, true},
      {"losing the focus frees", Action::FocusLost, 0, {}, Press::PassOn, false, false},
  };
  for (const Action& s : steps) {
    SCOPED_TRACE(s.what);
    switch (s.kind) {
      case Action::Down: EXPECT_EQ(c.OnButtonDown(s.button, s.at), s.press); break;
      case Action::Up: EXPECT_EQ(c.OnButtonUp(s.button), s.passOnUp); break;
      case Action::Escape: c.OnEscape(); break;
      case Action::FocusLost: c.OnFocusLost(); break;
      case Action::TabPause:
        Input::SetKeyState(KeyCode::Tab, true);
        Step();
        Input::SetKeyState(KeyCode::Tab, false);
        Step();
        ASSERT_TRUE(pause && pause->IsPaused());
        break;
      case Action::Resume:
        pause->ClosePanelMenu();
        Step();
        break;
    }
    EXPECT_EQ(Locked(), s.lockedAfter);
  }
}

TEST_F(CursorCaptureOnTheHud, AShownPanelOverTheViewIsAUiElement) {
  // The dead panel covers the screen when it shows: a click on it must not capture.
  const Vector2 view{540, 900};
  SceneObject* panel = scene().FindByPath("HUD/DeadPanel");
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  Step();
  CursorCapture c;
  EXPECT_TRUE(CursorCapture::OverUiElement(view));
  EXPECT_EQ(c.OnButtonDown(0, view), Press::PassOn);
  EXPECT_FALSE(Locked());
}

}  // namespace
}  // namespace dl::test
#endif
