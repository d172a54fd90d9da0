// The claw carriage under the stick: limits, the stick graphic, the swings; the stick's axis.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_data.h"
#include "game/minigames/claw_move.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Puts a ClawMove on an active object with plain transforms for its three parts. No joystick is
// bound here, so a test either calls Step by hand or sets move->joystick first.
class ClawMoveTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The expected accelerations rest on this step length: a jump from 0 to full push gives 1 /
    // 0.02 / 60 = 0.8333.
    engine::Time::fixedDeltaTime(0.02f);
    auto* root = engine::GameObject::Create("Machine", true);
    move = root->AddComponent<ClawMove>();
    move->OutClaw = engine::GameObject::Create("OutClaw", true)->transform();
    move->claw = engine::GameObject::Create("Claw", true)->transform();
    move->stick = engine::GameObject::Create("Stick", true)->transform();
    // Step moves nothing while the claw is locked, so the tests start unlocked.
    move->ClawLock = false;
  }
  float X() const { return move->OutClaw->localPosition().x; }
  JiawawaJoystick* MakeStick() {
    auto* canvas = engine::GameObject::Create("Canvas", true);
    canvas->AddComponent<engine::Canvas>();
    auto* pad = engine::GameObject::Create("Pad", true);
    pad->transform()->SetParent(canvas->transform(), false);
    return pad->AddComponent<JiawawaJoystick>();
  }
  // An x of 100000 lies far outside the pad, so the axis clamps to 1 without the tests knowing the
  // pad's size.
  void Press(JiawawaJoystick* stick, float x) {
    engine::PointerEventData e;
    e.position = {x, 0};
    stick->OnPointerDown(e);
  }
  engine::Ref<ClawMove> move;
};

TEST_F(ClawMoveTest, TheCarriageStopsAtItsLimitsOnlyMovingBackInward) {
  struct Case {
    float startX, h, endX;
  };
  // A step adds h * 20. The limit of 400 is compared with the position before the step, and the
  // result is not clamped: 395 + 20 ends at 415, while at 400 an outward push does nothing and an
  // inward one gives 380.
  const Case cases[] = {
      {0, 1, 20},  {0, -0.5f, -10}, {400, 1, 400},    {400, 0, 400},  {400, -1, 380},
      {-400, -1, -400}, {-400, 0, -400}, {-400, 1, -380}, {395, 1, 415},  // one step past the limit
  };
  for (const Case& c : cases) {
    // The y of 5 must survive a step, which may change x alone.
    move->OutClaw->localPosition({c.startX, 5, 0});
    move->Step(c.h);
    EXPECT_FLOAT_EQ(X(), c.endX) << c.startX << " " << c.h;
    EXPECT_FLOAT_EQ(move->OutClaw->localPosition().y, 5);
  }
  move->OutClaw->localPosition({-400, 0, 0});
  move->Step(-1);
  EXPECT_FLOAT_EQ(move->stick->localEulerAngles().z, 25) << "the stick graphic follows the raw axis at a limit";
  move->ClawLock = true;
  move->Step(1);
  EXPECT_FLOAT_EQ(X(), -400) << "locked: nothing moves";
  move->OutClaw->localPosition({120, 3, 0});
  // The claw is still locked here, yet the reset works: x goes from 120 to 0 and y keeps 3.
  move->ResetClaw();
  EXPECT_EQ(move->OutClaw->localPosition(), (engine::Vector3{0, 3, 0}));
}

TEST_F(ClawMoveTest, AChangeTiltsTheClawAndTheFirstSteadyStepStartsOneSettlingSwing) {
  auto* stick = MakeStick();
  move->joystick = stick;
  // The stick is held to the right for over two seconds. At 20 units a step the carriage would
  // pass the usual 400 and stop, which would count as a change of movement.
  move->MaxXposition = 1e9f;
  Press(stick, 100000);  // from rest to full right: acc = 1 / 0.02 / 60 on the next physics step
  driver.StepDelta(0.02f, 1);
  EXPECT_NEAR(move->lastframeAcc, 1.f / 1.2f, 1e-5);
  EXPECT_EQ(move->tweeners.size(), 1u);
  driver.StepDelta(0.02f, 1);  // steady: the settling swing begins, the tilt keeps running
  EXPECT_EQ(move->tweeners.size(), 2u);
  driver.StepDelta(0.02f, 3);
  EXPECT_EQ(move->tweeners.size(), 2u) << "not again until the movement changes";
  driver.StepDelta(0.1f, 20);  // the four settling steps run one after another
  // One tilt and four settling steps make 5: finished tweens stay in the list until a change of
  // movement clears it.
  EXPECT_EQ(move->tweeners.size(), 5u);
  const float z = move->claw->localEulerAngles().z;
  EXPECT_NEAR(std::fmod(z + 360.f, 360.f), 0, 0.01) << "at rest";
  engine::PointerEventData e;
  stick->OnPointerUp(e);  // a change back: the swings so far are killed
  driver.StepDelta(0.02f, 1);
  EXPECT_EQ(move->tweeners.size(), 1u);
}

TEST_F(ClawMoveTest, TheStickAxisIsTheClampedOffsetAndZeroOnRelease) {
  auto* stick = MakeStick();
  Press(stick, 100000);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
  engine::PointerEventData e;
  e.position = {-100000, 0};
  stick->OnDrag(e);
  EXPECT_FLOAT_EQ(stick->Horizontal(), -1);
  move->ClawLock = true;
  driver.StepDelta(0.1f, 4);
  EXPECT_TRUE(stick->looping) << "the motor loop follows the start sound, locked or not";
  EXPECT_FLOAT_EQ(X(), 0);
  stick->OnPointerUp(e);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
  EXPECT_FALSE(stick->looping);
  move->ClawLock = false;
  // From here the physics step reads the stick's axis: at -1, one step takes the carriage from 0
  // to -20.
  move->joystick = stick;
  Press(stick, -100000);
  driver.StepDelta(0.02f, 1);
  EXPECT_FLOAT_EQ(X(), -20) << "the carriage follows the stick each physics step";
}

}  // namespace
}  // namespace varel::game
