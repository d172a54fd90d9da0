/*
 * Feeds raw device events through InputDevice, advances the loop with the fixture's driver, and
 * checks what Input reports to game code. Events wait in a queue until a step samples them, so
 * each expectation depends on how many steps came before it. The cases follow touches, keys, the
 * simulated mouse button, tap series, text, scroll and acceleration, and end with a reset of the
 * engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/loop/time.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Input;
namespace InputDevice = engine::InputDevice;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

class InputTest : public varel::testing::EngineTest {};

TEST_F(InputTest, TouchGoesThroughItsPhasesOneFrameEach) {
  InputDevice::TouchDown(0, {10, 20});
  EXPECT_EQ(Input::touchCount(), 0) << "nothing before the frame samples it";
  driver.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 20));
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

  // No event is queued for this step; the touch leaves Began because a frame has passed.
  driver.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  // The delta runs from the last sampled position to the newest one: (18, 24) minus (10, 20) is
  // (8, 4). The middle point (15, 20) is never seen, and rawPosition stays where the finger went
  // down.
  InputDevice::TouchMove(0, {15, 20});
  InputDevice::TouchMove(0, {18, 24});
  driver.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(8, 4)) << "moves between frames add up";
  EXPECT_EQ(Input::GetTouch(0).rawPosition, Vector2(10, 20));

  // A lifted touch stays listed for one more frame as Ended. The step after that empties the list,
  // and index 0 then throws.
  InputDevice::TouchUp(0);
  driver.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  driver.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), engine::InputError);
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesReadAsTwoFrames) {
  // Both edges arrive before one sample. The release is held over to the next frame, so a tap
  // shorter than a frame is still seen going down first.
  InputDevice::TouchDown(3, {5, 5});
  InputDevice::TouchUp(3);
  InputDevice::Key(KeyCode::Escape, true);
  InputDevice::Key(KeyCode::Escape, false);
  driver.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  // The index is a place in the current list, while fingerId is the device's own number, so finger
  // 3 sits at index 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  driver.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  driver.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, KeysAndSimulatedMouseButtonReadDownAndUpForExactlyOneFrame) {
  struct Frame {
    bool key, keyDown, keyUp, button, buttonDown, buttonUp;
  };
  InputDevice::Key(KeyCode::A, true);
  InputDevice::TouchDown(0, {40, 50});
  std::vector<Frame> seen;
  for (int i = 0; i < 4; ++i) {
    // Queued ahead of the third step, so frames 0 and 1 read as held, frame 2 carries the release
    // and frame 3 is idle.
    if (i == 2) {
      InputDevice::Key(KeyCode::A, false);
      InputDevice::TouchUp(0);
    }
    driver.Step();
    seen.push_back({Input::GetKey(KeyCode::A), Input::GetKeyDown(KeyCode::A), Input::GetKeyUp(KeyCode::A),
                    Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0)});
  }
  // In the release frame the held flag is already false while the up flag is true.
  const Frame want[] = {{true, true, false, true, true, false},
                        {true, false, false, true, false, false},
                        {false, false, true, false, false, true},
                        {false, false, false, false, false, false}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].key, want[i].key);
    EXPECT_EQ(seen[i].keyDown, want[i].keyDown);
    EXPECT_EQ(seen[i].keyUp, want[i].keyUp);
    EXPECT_EQ(seen[i].button, want[i].button);
    EXPECT_EQ(seen[i].buttonDown, want[i].buttonDown);
    EXPECT_EQ(seen[i].buttonUp, want[i].buttonUp);
  }
  // The pointer position outlives the touch that set it.
  EXPECT_EQ(Input::mousePosition(), engine::Vector3(40, 50, 0));
  EXPECT_FALSE(Input::mousePresent()) << "a touch is not a mouse";
}

TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  Input::multiTouchEnabled(false);
  InputDevice::TouchDown(0, {1, 1});
  driver.Step();
  InputDevice::TouchDown(1, {2, 2});
  driver.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

  // The second finger stays ignored for its whole life, even once the first lifts.
  InputDevice::TouchUp(0);
  // The first step reports the finger as Ended and the second removes it.
  driver.Step(2);
  EXPECT_EQ(Input::touchCount(), 0);

  // Finger 1 was never lifted, so the count of 2 below also shows that it does not come back with
  // multi-touch.
  Input::multiTouchEnabled(true);
  InputDevice::TouchDown(2, {3, 3});
  driver.Step();
  InputDevice::TouchDown(4, {4, 4});
  driver.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 4);
}

TEST_F(InputTest, QuickTapsAtOnePlaceCountUp) {
  engine::InputDriver input(driver);
  // At 0.05 s a step, a tap of two steps puts presses 0.1 s apart, and Step(20) adds one second.
  driver = engine::ManualDriver(0.05f);
  auto tapCountOfTap = [&](Vector2 at) {
    int finger = input.Press(at);
    input.Step();
    int count = Input::GetTouch(0).tapCount;
    input.Release(finger);
    input.Step();
    return count;
  };
  EXPECT_EQ(tapCountOfTap({100, 100}), 1);
  EXPECT_EQ(tapCountOfTap({104, 98}), 2);
  EXPECT_EQ(tapCountOfTap({500, 500}), 1) << "far away starts a new series";
  input.Step(20);
  EXPECT_EQ(tapCountOfTap({500, 500}), 1) << "a second later starts a new series";
}

TEST_F(InputTest, TypedTextAndScrollLastOneFrame) {
  InputDevice::TypeText("ab");
  InputDevice::TypeText("c");
  InputDevice::Scroll({0, 2});
  driver.Step();
  EXPECT_EQ(Input::inputString(), "abc");
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  driver.Step();
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputTest, AccelerationIsSettableAndResetDropsEverything) {
  EXPECT_EQ(Input::acceleration(), engine::Vector3(0, 0, -1));
  // This setter shows at once, without a step.
  Input::acceleration({0.5f, -0.5f, 0});
  EXPECT_EQ(Input::acceleration(), engine::Vector3(0.5f, -0.5f, 0));
  InputDevice::SetAcceleration({1, 0, 0});
  driver.Step();
  EXPECT_EQ(Input::acceleration(), engine::Vector3(1, 0, 0));

  InputDevice::TouchDown(0, {1, 1});
  InputDevice::Key(KeyCode::Space, true);
  driver.Step();
  // The touch and the key are still held here, so the reset has to clear them without any release
  // event.
  engine::ResetEngine();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::acceleration(), engine::Vector3(0, 0, -1));
  EXPECT_THROW(InputDevice::Key(KeyCode::None, true), engine::InputError);
  EXPECT_THROW(InputDevice::MouseButton(3, true), engine::InputError);
}

}  // namespace
