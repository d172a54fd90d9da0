/*
 * Runs the components that fit UI elements to the device, over a table of screen sizes and UI root
 * sizes, and compares the resulting scales, rect sizes and edges with worked values. Some tests
 * set the device resolution, others build a root and publish it through ViewMgr::uiRoot, and the
 * background stretch test does both. The resolution or root has to be in place before the
 * component starts, because the fit is worked out on enable or in the next stepped frame. The root
 * pointer is shared static state, so the fixture clears it after each test.
 */
#include <string>
#include <vector>

#include "core/logger.h"
#include "frame/view/view_mgr.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/back_ground_size_check.h"
#include "ui/widgets/background_processor.h"
#include "ui/widgets/input_field_adapter.h"
#include "ui/widgets/notch_fitler.h"
#include "ui/widgets/notch_fitler_bottom.h"
#include "ui/widgets/rect_transform_scale.h"
#include "ui/widgets/scale_bg_with_screen.h"
#include "ui/widgets/scale_rect_trans_with_screen.h"
#include "ui/widgets/screen_adapter.h"

namespace varel::game::ui {
namespace {

struct Screen {
  int w, h;
};
// The first entry has the 1080x1920 design shape, the next two are taller in proportion and the
// last is squatter. Expected values in the tests below are matched to these by index, so a new
// screen needs a new entry in each of those lists.
const std::vector<Screen> kScreens = {{1080, 1920}, {1080, 2340}, {1125, 2436}, {1536, 2048}};

class ScreenAdaptersTest : public varel::testing::GameTest {
 protected:
  void TearDown() override {
    // Cleared before the base fixture tears down, so the static does not keep pointing at an
    // object of the finished test.
    ViewMgr::uiRoot = nullptr;
    GameTest::TearDown();
  }
  // A UI root sized as the canvas scaler would for a 1080-wide design.
  engine::RectTransform* Root(float w, float h) {
    // Each call makes a fresh root and repoints the static at it; roots from earlier calls are
    // left in the scene.
    auto* go = engine::GameObject::Create("UIRoot", true);
    go->rectTransform()->sizeDelta({w, h});
    ViewMgr::uiRoot = go->transform();
    return go->rectTransform();
  }
};

TEST_F(ScreenAdaptersTest, InputFieldsKeepTheKeyboardTextLine) {
  auto* go = engine::GameObject::Create("Input", true);
  auto* field = go->AddComponent<engine::InputField>();
  // Set to true first, so the false read after adding the adapter is the adapter's doing.
  field->shouldHideMobileInput(true);
  go->AddComponent<InputFieldAdapter>();
  EXPECT_FALSE(field->shouldHideMobileInput());
  EXPECT_NE(engine::GameObject::Create("Plain", true)->AddComponent<InputFieldAdapter>(), nullptr)
      << "an adapter without a field does nothing";
}

TEST_F(ScreenAdaptersTest, ElementsScaleByAspectOnEachScreen) {
  // The factor is the screen's height over width, times 0.5625 (1080/1920), and not below 1. For
  // 1080x2340 that is 2.16667 * 0.5625 = 1.21875; for 1536x2048 it would be 0.75, so 1 is
  // expected.
  const std::vector<float> expected = {1.0f, 1.21875f, 2436.0f / 1125.0f * 0.5625f, 1.0f};
  for (size_t i = 0; i < kScreens.size(); ++i) {
    SCOPED_TRACE(std::to_string(kScreens[i].w) + "x" + std::to_string(kScreens[i].h));
    engine::device::SetResolution(kScreens[i].w, kScreens[i].h, true);
    auto* go = engine::GameObject::Create("Scaled", true);
    go->SetActive(false);
    // A starting scale other than 1 shows that the component multiplies the scale it finds instead
    // of overwriting it. Depth takes part too: z goes from 1 to the bare factor.
    go->transform()->localScale({2, 2, 1});
    auto* scale = go->AddComponent<RectTransformScale>();
    scale->isDevelopMode = true;
    go->SetActive(true);
    driver.Step(1);
    EXPECT_NEAR(go->transform()->localScale().x, 2 * expected[i], 1e-4);
    EXPECT_NEAR(go->transform()->localScale().z, expected[i], 1e-4);
  }
}

TEST_F(ScreenAdaptersTest, FullScreenElementsFitScreensTallerThanTheTallestLayout) {
  // UI root sizes for a 1080-wide match: taller screens give taller roots.
  struct Case {
    float rootW, rootH;
    engine::Vector2 size;
  };
  // The tallest layout is 1125x2436, which at a width of 1080 is 1080 * 2436 / 1125 = 2338.56
  // high. A root of 2337.6 falls just short and leaves the 500x500 element alone, while 2340 and
  // 2600 both give the element that layout's size, not the root's.
  const std::vector<Case> cases = {
      {1080, 1920, {500, 500}}, {1080, 2340, {1080, 2338.56f}}, {1080, 2337.6f, {500, 500}}, {1080, 2600, {1080, 2338.56f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rootH);
    Root(c.rootW, c.rootH);
    auto* go = engine::GameObject::Create("Full", true);
    go->rectTransform()->sizeDelta({500, 500});
    go->AddComponent<ScaleRectTransWithScreen>();
    driver.Step(1);
    EXPECT_NEAR(go->rectTransform()->sizeDelta().x, c.size.x, 1e-2);
    EXPECT_NEAR(go->rectTransform()->sizeDelta().y, c.size.y, 1e-2);
  }
}

// A design-size background on each screen, under the UI root a 1080-wide match gives it: only screens
// taller than the design stretch it to the root's height.
TEST_F(ScreenAdaptersTest, BackgroundsStretchToTheRootOnScreensTallerThanTheDesign) {
  // Root height over the design's 1920. The third screen's root is 2338.56 high, so its factor is
  // 1.218; the fourth's is 1080 * 2048 / 1536 = 1440, lower than the design, so the background
  // stays at 1.
  const std::vector<float> stretch = {1.0f, 2340.0f / 1920, 1080.0f * 2436 / 1125 / 1920, 1.0f};
  for (size_t i = 0; i < kScreens.size(); ++i) {
    SCOPED_TRACE(std::to_string(kScreens[i].w) + "x" + std::to_string(kScreens[i].h));
    engine::device::SetResolution(kScreens[i].w, kScreens[i].h, true);
    Root(1080, 1080.0f * static_cast<float>(kScreens[i].h) / static_cast<float>(kScreens[i].w));
    // The same stretch is applied in one of two ways: with ChangeRect both sides of the rect grow,
    // without it the local scale grows and the rect keeps its 1080x1920. No frame is stepped, so
    // the result has to be there as soon as activation returns.
    for (bool changeRect : {false, true}) {
      auto* go = engine::GameObject::Create("Bg", true);
      go->SetActive(false);
      go->rectTransform()->sizeDelta({1080, 1920});
      go->AddComponent<ScaleBgWithScreen>()->ChangeRect = changeRect;
      go->SetActive(true);
      const float d = stretch[i];
      if (changeRect) {
        EXPECT_NEAR(go->rectTransform()->sizeDelta().y, 1920 * d, 1e-2);
        EXPECT_NEAR(go->rectTransform()->sizeDelta().x, 1080 * d, 1e-2);
      } else {
        EXPECT_NEAR(go->transform()->localScale().y, d, 1e-4);
        EXPECT_EQ(go->rectTransform()->sizeDelta(), (engine::Vector2{1080, 1920}));
      }
    }
  }
}

TEST_F(ScreenAdaptersTest, ABackgroundGrowsToARootTallerThanTheTallestLayout) {
  struct Case {
    float rootH;
    engine::Vector2 size;
  };
  // A root up to the background's own height of 2436 changes nothing, equality included. At 2600
  // both sides grow by 2600 / 2436, which makes the width about 1152.7 and keeps the proportions.
  const std::vector<Case> cases = {{2340, {1080, 2436}}, {2436, {1080, 2436}}, {2600, {2600.0f / 2436 * 1080, 2600}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rootH);
    Root(1080, c.rootH);
    auto* go = engine::GameObject::Create("Bg", true);
    go->rectTransform()->sizeDelta({1080, 2436});
    go->AddComponent<BackGroundSizeCheck>();
    driver.Step(1);
    EXPECT_NEAR(go->rectTransform()->sizeDelta().x, c.size.x, 1e-2);
    EXPECT_NEAR(go->rectTransform()->sizeDelta().y, c.size.y, 1e-2);
  }
  // With no root to measure against, the component reports an error. Logger::Enable is switched on
  // around the step for that message and off again afterwards.
  ViewMgr::uiRoot = nullptr;
  Logger::Enable = true;
  engine::GameObject::Create("Lost", true)->AddComponent<BackGroundSizeCheck>();
  driver.Step(1);
  Logger::Enable = false;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "root no found"));
}

TEST_F(ScreenAdaptersTest, BackgroundCoversTheScreen) {
  auto* texture = engine::Object::New<engine::Texture2D>(2048, 1024);
  auto* sprite = engine::Sprite::Create(texture, {0, 0, 2048, 1024});
  // The sprite is twice as wide as high. Its height is set to the screen's and the width follows
  // from the sprite's shape, so 1125x2436 gives 4872x2436 and the sides run past the screen.
  const std::vector<engine::Vector2> sizes = {{3840, 1920}, {4680, 2340}, {4872, 2436}, {4096, 2048}};
  for (size_t i = 0; i < kScreens.size(); ++i) {
    engine::device::SetResolution(kScreens[i].w, kScreens[i].h, true);
    auto* go = engine::GameObject::Create("Bg", true);
    go->AddComponent<engine::Image>()->sprite(sprite);
    go->AddComponent<BackgroundProcessor>();
    driver.Step(1);
    EXPECT_EQ(go->rectTransform()->sizeDelta(), sizes[i]) << kScreens[i].h;
  }
}

TEST_F(ScreenAdaptersTest, NotchAndBottomFittersMoveTheirEdgeOnceAndSideMasksFillTheWidth) {
  // The offset is static, so it is set before the component is added.
  NotchFitler::offsetY = 90;
  auto* panel = engine::GameObject::Create("Panel", true);
  const float top = panel->rectTransform()->offsetMax().y;
  auto* notch = panel->AddComponent<NotchFitler>();
  notch->TopFixedOffset(90);
  // Adding the component and calling TopFixedOffset both ask for 90, yet the top edge is 90 lower
  // in total, not 180.
  EXPECT_FLOAT_EQ(panel->rectTransform()->offsetMax().y, top - 90) << "calls do not add up";
  auto* low = engine::GameObject::Create("Low", true);
  const float bottom = low->rectTransform()->offsetMin().y;
  low->AddComponent<NotchFitlerBottom>();
  EXPECT_FLOAT_EQ(low->rectTransform()->offsetMin().y, bottom + 100);

  auto* holder = engine::GameObject::Create("Oversize", true);
  holder->SetActive(false);
  auto* sides = engine::GameObject::Create("Sides", true);
  for (int i = 0; i < 2; ++i) engine::GameObject::Create("Side", true)->transform()->SetParent(sides->transform(), false);
  auto* btm = engine::GameObject::Create("Btm", true);
  btm->AddComponent<engine::Image>();
  auto* canvas = btm->AddComponent<engine::Canvas>();
  auto* adapter = holder->AddComponent<ScreenAdapter>();
  adapter->horiMask = sides->rectTransform();
  adapter->btmMask = btm->rectTransform();
  // The root is 200 wider than the 1080 design, so each side mask gets half of that, 100. It is
  // set before the holder is activated because the adapter measures it then.
  Root(1280, 1920);
  holder->SetActive(true);
  EXPECT_EQ(dynamic_cast<engine::RectTransform*>(sides->transform()->GetChild(1))->sizeDelta(), (engine::Vector2{100, 0}));
  Root(1080, 1920);
  // Replacing the root does not reach the masks by itself; this call measures again, and at the
  // design width the masks shrink to nothing.
  adapter->AdapteSize();
  EXPECT_EQ(dynamic_cast<engine::RectTransform*>(sides->transform()->GetChild(0))->sizeDelta(), (engine::Vector2{0, 0}));
  // Type 0 hides the bottom mask, but the sorting order is still written to its canvas.
  adapter->SetBtmMaskType(0, 41);
  EXPECT_FALSE(btm->activeSelf());
  EXPECT_EQ(canvas->sortingOrder(), 41);
}

}  // namespace
}  // namespace varel::game::ui
