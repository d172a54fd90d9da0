// Pinch zoom and one-finger pan of a picture: zoom limits, the pan bounds at each zoom, and a new pinch
// starting after a finger lifts.
#include "ui/widgets/gesture_scaler.h"

#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/object/transform.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
namespace {

using game::GestureScaler;

class GestureScalerTest : public UiScreen<GameTest> {
 protected:
  void SetUp() override {
    UiScreen<GameTest>::SetUp();
    engine::Input::multiTouchEnabled(true);
    picture = Rect("Picture", canvas, {0, 0}, {1080, 1600});
    engine::GameObject* holder = Rect("Zoom", canvas);
    scaler = holder->AddComponent<GestureScaler>();
    scaler->ScaleTarget = picture->rectTransform();
    driver.Step();
  }
  float Zoom() const { return picture->transform()->localScale().x; }
  engine::Vector3 At() const { return picture->transform()->localPosition(); }
  // Two fingers `from` apart on the screen's middle row, spread to `to` apart over `steps` frames.
  void Pinch(float from, float to, int steps) {
    input.Press({540 - from / 2, 960}, 0);
    input.Press({540 + from / 2, 960}, 1);
    driver.Step();
    for (int i = 1; i <= steps; ++i) {
      const float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
      input.MoveTo({540 - d / 2, 960}, 0);
      input.MoveTo({540 + d / 2, 960}, 1);
      driver.Step();
    }
  }
  void Lift() {
    input.Release(0);
    input.Release(1);
    driver.Step(2);
  }
  void Pan(engine::Vector2 by) {
    input.Press({540, 960}, 0);
    driver.Step();
    input.MoveTo(engine::Vector2{540, 960} + by, 0);
    driver.Step();
    input.Release(0);
    driver.Step();
  }

  engine::GameObject* picture = nullptr;
  GestureScaler* scaler = nullptr;
};

TEST_F(GestureScalerTest, ThePanExtentIsThePictureHeldToTheScreen) {
  EXPECT_FLOAT_EQ(scaler->scaleWidth, 1080);
  EXPECT_FLOAT_EQ(scaler->scaleHeight, 1600);
  EXPECT_EQ(scaler->Clamp({400, -900}, 1.5f), (engine::Vector2{270, -400}));
  EXPECT_EQ(scaler->Clamp({100, 50}, 1.0f), (engine::Vector2{0, 0}));
}

TEST_F(GestureScalerTest, AtZoomOneAPanLeavesThePictureInPlace) {
  Pan({200, 100});
  EXPECT_EQ(At(), (engine::Vector3{0, 0, 0}));
}

TEST_F(GestureScalerTest, PinchingZoomsWithinItsLimitsAndPanningIsHeldToTheZoom) {
  // Spread by 480 pixels (a quarter of the screen's height): +0.5, the first step only measuring.
  Pinch(200, 680, 4);
  EXPECT_NEAR(Zoom(), 1 + 360 * 2 / 1920.0f, 1e-4f);
  EXPECT_TRUE(scaler->IsZoom);
  Lift();
  EXPECT_FALSE(scaler->IsZoom);
  Pinch(100, 1100, 2);
  EXPECT_FLOAT_EQ(Zoom(), 1.5f);
  Lift();

  Pan({600, 0});
  EXPECT_EQ(At(), (engine::Vector3{270, 0, 0}));
  Pan({0, -700});
  EXPECT_EQ(At(), (engine::Vector3{270, -400, 0}));

  // Pinching back down to zoom 1 brings the picture back to the middle.
  Pinch(1000, 100, 3);
  EXPECT_FLOAT_EQ(Zoom(), 1);
  EXPECT_EQ(At(), (engine::Vector3{0, 0, 0}));
}

}  // namespace
}  // namespace varel::testing
