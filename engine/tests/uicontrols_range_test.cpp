// Sliders, scrollbars and scroll rects: values, events, drags, and the scroll rect's late step over fixed
// frames.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/loop/time.h"
#include "engine/tests/uicontrols_support.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/mask.h"

namespace uicontrols_test {
namespace {

using namespace engine;

// A slider 400 wide whose fill and handle sit in areas stretched over it, so their anchors along x
// are fractions of the whole slider.
class SliderTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    GameObject* go = At("Slider", {540, 960}, {400, 40});
    go->AddComponent<Image>();
    GameObject* fill = Rect("Fill", Stretch("Fill Area", go), {0, 0}, {0, 0});
    fill->AddComponent<Image>();
    GameObject* handle = Rect("Handle", Stretch("Handle Slide Area", go), {0, 0}, {20, 0});
    handle->AddComponent<Image>();
    slider = go->AddComponent<Slider>();
    slider->fillRect(fill->rectTransform());
    slider->handleRect(handle->rectTransform());
    slider->onValueChanged.AddListener([this](float v) { events.push_back(v); });
    driver.Step();
  }
  Slider* slider = nullptr;
  std::vector<float> events;
};

TEST_F(SliderTest, WholeNumbersClampRoundAndRaiseOnlyOnChange) {
  slider->maxValue(10);
  slider->wholeNumbers(true);
  struct Case {
    float set, want;
    bool raises;
  };
  const Case cases[] = {{3.4f, 3, true}, {3.2f, 3, false}, {3.5f, 4, true}, {2.5f, 2, true},
                        {-1, 0, true},   {12, 10, true},   {10, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    events.clear();
    slider->value(c.set);
    EXPECT_EQ(slider->value(), c.want);
    EXPECT_EQ(events, c.raises ? std::vector<float>{c.want} : std::vector<float>{});
  }
  events.clear();
  // Only the event is held back; the fill and handle still move, to 7 / 10 = 0.7.
  slider->SetValueWithoutNotify(7);
  EXPECT_EQ(slider->value(), 7);
  EXPECT_TRUE(events.empty());
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);
  EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().x, 0.7f);
  EXPECT_FLOAT_EQ(slider->handleRect()->anchorMin().x, 0.7f);
  EXPECT_FLOAT_EQ(slider->handleRect()->anchorMax().x, 0.7f);

  // The held 7 falls below the new range and is raised to 8, which counts as a change and raises
  // an event.
  slider->minValue(8);
  EXPECT_EQ(slider->value(), 8) << "a new range clamps the value";
  EXPECT_EQ(events, std::vector<float>{8});
}

TEST_F(SliderTest, PressAndDragSetTheValueAlongItsDirection) {
  // Whole numbers stay off here, so positions map to fractions: x 440 is 100 of 400 along, or 2.5
  // of 10, and x 640 gives 7.5. At x 900 the finger is past the end and the value stops at 10.
  slider->maxValue(10);
  // The slider spans x 340..740.
  int finger = input.Press({440, 960});
  input.Step();
  EXPECT_FLOAT_EQ(slider->value(), 2.5f) << "a press beside the handle jumps to it";
  input.MoveTo({640, 960}, finger);
  input.Step();
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  input.MoveTo({900, 960}, finger);
  input.Step();
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  input.Release(finger);
  input.Step();

  // Values now count from the right edge: x 440 is 300 of 400 from 740, so 7.5 again, and the fill
  // covers the right three quarters, from 0.25 on.
  slider->direction(SliderDirection::RightToLeft);
  input.Tap({440, 960});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  EXPECT_FLOAT_EQ(slider->fillRect()->anchorMin().x, 0.25f);

  slider->interactable(false);
  // A slider that still listened would go to 2.5 here, as x 640 is a quarter of the way from the
  // right.
  input.Tap({640, 960});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
}

TEST_F(ControlsTest, ScrollbarValueStepsAndHandle) {
  GameObject* go = At("Bar", {540, 960}, {400, 40});
  go->AddComponent<Image>();
  GameObject* handle = Rect("Handle", Stretch("Sliding Area", go), {0, 0}, {0, 0});
  handle->AddComponent<Image>();
  auto* bar = go->AddComponent<Scrollbar>();
  bar->handleRect(handle->rectTransform());
  // A handle covering 0.25 of the bar leaves 0.75 to travel. At value 0.5 it starts at 0.5 * 0.75
  // = 0.375 and ends at 0.625.
  bar->size(0.25f);
  std::vector<float> events;
  bar->onValueChanged.AddListener([&](float v) { events.push_back(v); });

  bar->value(0.5f);
  EXPECT_FLOAT_EQ(handle->rectTransform()->anchorMin().x, 0.375f);
  EXPECT_FLOAT_EQ(handle->rectTransform()->anchorMax().x, 0.625f);
  bar->numberOfSteps(3);
  // The nearest step to 0.3 is 0.5, the value already held, so no event is raised; the list below
  // has only the first assignment and the clamped 1.
  bar->value(0.3f);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f) << "three steps: 0, 0.5, 1";
  bar->value(2);
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
  EXPECT_EQ(events, (std::vector<float>{0.5f, 1.0f}));

  // Dragging the handle from its centre to the far left end.
  driver.Step();
  events.clear();
  // Steps are turned off so the drag moves the value smoothly, and the value is set silently so
  // that events found afterwards come from the drag.
  bar->numberOfSteps(0);
  bar->SetValueWithoutNotify(0.5f);
  // Puts the handle in place before the press, at x 490 to 590. The drag goes 240 px left where
  // only 150 are free, so the value ends at exactly 0.
  Canvas::ForceUpdateCanvases();
  input.Drag({540, 960}, {300, 960}, 4);
  EXPECT_FLOAT_EQ(bar->value(), 0.0f);
  EXPECT_FALSE(events.empty());
}

// A 400 x 400 view over a 400 x 1200 column that scrolls vertically.
class ScrollTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Replaces the base's driver, so it must follow the base set-up. A fixed frame of 1/30 second
    // makes the spring and glide tests repeatable.
    driver = ManualDriver(1.0f / 30.0f);
    GameObject* go = At("Scroll", {540, 960}, {400, 400});
    GameObject* view = Stretch("Viewport", go);
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    GameObject* c = Rect("Content", view, {0, 0}, {400, 1200});
    content = c->rectTransform();
    // Anchors and pivot at the top make the content's y 0 when its top shows. It grows as the
    // content moves up, to 1200 - 400 = 800 at the bottom.
    content->anchorMin({0.5f, 1});
    content->anchorMax({0.5f, 1});
    content->pivot({0.5f, 1});
    scroll = go->AddComponent<ScrollRect>();
    scroll->content(content);
    scroll->viewport(view->rectTransform());
    scroll->horizontal = false;
    driver.Step();
  }
  float Y() const { return content->anchoredPosition().y; }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

// The normalized position runs the other way from y: 1 is the top and 0 the bottom, so 0.25 puts y
// at 0.75 * 800 = 600.
TEST_F(ScrollTest, NormalizedPositionReadsAndMovesTheContent) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "the top shows";
  scroll->verticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(Y(), 800);
  scroll->verticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(Y(), 600);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.25f);
  std::vector<Vector2> changes;
  // Added after the moves, yet the next frame still reports them: the content went to 800 and then
  // 600 since the last frame, and one event gives the final place.
  scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
  driver.Step();
  ASSERT_EQ(changes.size(), 1u) << "the late step reports a moved content once";
  EXPECT_FLOAT_EQ(changes[0].y, 0.25f);
  driver.Step();
  EXPECT_EQ(changes.size(), 1u);
}

// Inertia is off, so what is measured is the drag alone. The second drag is 1100 px long, well
// over the 800 available, so it reaches the end even with the drag threshold taken off.
TEST_F(ScrollTest, ClampedStopsAtTheEdges) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->inertia = false;
  input.Drag({540, 960}, {540, 700}, 5);  // pulls the content down past its top
  EXPECT_FLOAT_EQ(Y(), 0);
  input.Drag({540, 800}, {540, 1900}, 11);  // far up: stops with the bottom showing
  EXPECT_FLOAT_EQ(Y(), 800);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(ScrollTest, ElasticPullsLessThanTheFingerAndSpringsBack) {
  scroll->inertia = false;
  int finger = input.Press({540, 960});
  input.Step();
  for (int y = 900; y >= 700; y -= 50) {
    input.MoveTo({540, static_cast<float>(y)}, finger);
    input.Step();
  }
  // The drag began at the first move, 60 px down (past the threshold): 200 px of pull, rubber-banded.
  float pulled = -Y();
  EXPECT_GT(pulled, 0);
  EXPECT_LT(pulled, 200);
  // The pull flattens out as it grows and never reaches the view's 400 px: 200 * 0.55 / 400 =
  // 0.275, and (1 - 1 / 1.275) * 400 is about 86 px.
  float rubber = (1 - 1 / (200 * 0.55f / 400 + 1)) * 400;
  EXPECT_NEAR(pulled, rubber, 0.01f);

  input.Release(finger);
  std::vector<float> ys;
  for (int i = 0; i < 30; ++i) {
    input.Step();
    ys.push_back(Y());
  }
  // The content returns from about -86 up to 0, so y may only rise; swinging past 0 and back would
  // show as a fall.
  for (size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i], ys[i - 1]) << "no overshoot on the way back, frame " << i;
  EXPECT_NEAR(Y(), 0, 0.5f) << "back within a second (elasticity 0.1)";
  EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
}

TEST_F(ScrollTest, InertiaDecaysByTheDecelerationRatePerSecond) {
  input.Drag({540, 800}, {540, 1000}, 5);    // 40 px a frame upward at 30 frames a second
  float v1 = scroll->velocity().y;
  float y1 = Y();
  EXPECT_GT(v1, 100) << "it glides on after the finger lifts";
  for (int i = 0; i < 15; ++i) input.Step();
  float v2 = scroll->velocity().y;
  // Fifteen frames make half a second, so the speed falls to the square root of 0.135, about 0.37
  // of what it was. Even at the finger's full 1200 px a second the glide covers about 380 px,
  // which keeps the content short of its end, where the spring would disturb the decay.
  EXPECT_NEAR(v2, v1 * std::pow(0.135f, 0.5f), v1 * 1e-3f);
  EXPECT_GT(Y(), y1);

  scroll->StopMovement();
  float y2 = Y();
  input.Step(5);
  EXPECT_FLOAT_EQ(Y(), y2);

  scroll->inertia = false;
  input.Drag({540, 800}, {540, 900}, 5);
  float y3 = Y();
  input.Step(5);
  EXPECT_FLOAT_EQ(Y(), y3) << "without inertia it stops with the finger";
}

TEST_F(ScrollTest, ScrollWheelMovesByTheSensitivity) {
  // Starts halfway, at y 400, so that neither end can cut the move short.
  scroll->verticalNormalizedPosition(0.5f);
  float y0 = Y();
  scroll->scrollSensitivity = 10;
  // The pointer is placed over the view first, so the wheel acts on this scroll rect. Three
  // notches down at 10 each move the content up by 30, towards its lower part.
  InputDevice::MouseMove({540, 960});
  InputDevice::Scroll({0, -3});  // wheel down
  input.Step();
  EXPECT_FLOAT_EQ(Y(), y0 + 30);
}

}  // namespace
}  // namespace uicontrols_test
