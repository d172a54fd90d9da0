// Small UI components: the hover colours of a gradient text, the size-change callback, the canvas group
// reset on disable, the screenshot's place in the data folder and the battle effects by position.
#include <filesystem>

#include "engine/object/transform.h"
#include "engine/platform/app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/widgets/canvas_group_alpha_auto_to_zero_on_disable.h"
#include "ui/widgets/capture_screen.h"
#include "ui/widgets/content_callback.h"
#include "ui/widgets/enter_ui_text_rect.h"
#include "ui/widgets/mesh_gradients.h"
#include "ui/widgets/pos_effects.h"

namespace varel::testing {
namespace {

using namespace varel::game;

class SmallComponentsTest : public UiScreen<GameTest> {};

TEST_F(SmallComponentsTest, HoverTextTakesTheWarmColoursThenTheLeaveColours) {
  engine::GameObject* go = At("Label", {540, 960}, {300, 80});
  go->AddComponent<engine::Text>()->text("Play");
  auto* gradient = go->AddComponent<UICustomTextGradient>();
  auto* hover = go->AddComponent<EnterUITextRect>();
  // The hover component picks up the gradient on its own object, so the gradient is added first.
  ASSERT_EQ(hover->gradient.get(), gradient);
  // Odd colours to begin with, so that the warm ones can come from nowhere but the hover.
  gradient->topColor = {1, 2, 3, 4};
  gradient->bottomColor = {5, 6, 7, 8};
  driver.Step();
  // The pointer lands on the label's centre, which counts as entering it. Moving to (100, 100),
  // well outside the 300x80 label, then brings the leave colours, not the ones the gradient had
  // before.
  input.Press({540, 960}, 0);
  driver.Step();
  EXPECT_EQ(gradient->topColor, (engine::Color32{255, 242, 204, 255}));
  EXPECT_EQ(gradient->bottomColor, (engine::Color32{245, 203, 133, 255}));
  input.MoveTo({100, 100});
  driver.Step();
  EXPECT_EQ(gradient->topColor, (engine::Color32{200, 199, 215, 255}));
  EXPECT_EQ(gradient->bottomColor, (engine::Color32{195, 185, 192, 255}));
}

TEST_F(SmallComponentsTest, ContentCallbackRunsOnEachSizeChange) {
  engine::GameObject* go = Rect("Comment", canvas, {0, 0}, {300, 100});
  auto* content = go->AddComponent<ContentCallback>();
  driver.Step();
  // A change made while no callback is set is used up: assigning the callback afterwards does not
  // bring a late call for the step from 100 to 140.
  go->rectTransform()->sizeDelta({300, 140});
  driver.Step();  // without a callback the change is only noted
  int calls = 0;
  content->sizeChangeCallBack = [&calls] { ++calls; };
  driver.Step(2);
  EXPECT_EQ(calls, 0);
  go->rectTransform()->sizeDelta({300, 180});
  // Two frames are stepped for one change, so a callback that ran on every frame after it would be
  // counted twice.
  driver.Step(2);
  EXPECT_EQ(calls, 1);
  go->rectTransform()->anchoredPosition({50, 0});
  driver.Step();
  EXPECT_EQ(calls, 1) << "a move is no size change";
}

TEST_F(SmallComponentsTest, DisablingSetsTheGroupAlpha) {
  engine::GameObject* go = Rect("Panel", canvas);
  auto* group = go->AddComponent<engine::CanvasGroup>();
  auto* reset = go->AddComponent<CanvasGroupAlphaAutoToZeroOnDisable>();
  group->alpha(1);
  // Without a set value the alpha goes to 0. Deactivating the whole object is enough to trigger
  // it.
  go->SetActive(false);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  go->SetActive(true);
  group->alpha(1);
  // The target is read at the moment of disabling, so it can be changed at run time. Here just the
  // component is switched off while the panel stays active.
  reset->OnDisableSetAlphaTo = 0.4f;
  reset->enabled(false);
  EXPECT_FLOAT_EQ(group->alpha(), 0.4f);
}

TEST_F(SmallComponentsTest, TheScreenshotIsWrittenToTheDataFolderNotTheStreamingAssets) {
  auto* capture = Rect("Capture", canvas)->AddComponent<CaptureScreen>();
  capture->CapruerScreen();
  // The file is looked for after one more frame, so the capture may finish after the call has
  // returned.
  driver.Step();
  const std::filesystem::path written = CaptureScreen::ScreenShotPath();
  EXPECT_EQ(written.parent_path(), std::filesystem::path(engine::app::PersistentDataPath()));
  EXPECT_TRUE(std::filesystem::exists(written));
  // The second folder is checked by file name, so a leftover ScreenShot.png there would also fail
  // the test.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(engine::app::StreamingAssetsPath()) / "ScreenShot.png"));
}

TEST_F(SmallComponentsTest, BattlePositionsOneToSixUseTheSlotsInOrder) {
  // Positions count from 1 and slots from 0, so position 6 reads Effects[5]. Just the two end
  // slots are filled: an empty slot such as position 3 gives null, and so do 0 and 7, which lie
  // just outside the range.
  PosEffects effects;
  engine::GameObject* first = engine::GameObject::Create("Hit1");
  engine::GameObject* sixth = engine::GameObject::Create("Hit6");
  effects.Effects[0] = first;
  effects.Effects[5] = sixth;
  EXPECT_EQ(effects.EffectAt(1), first);
  EXPECT_EQ(effects.EffectAt(6), sixth);
  EXPECT_EQ(effects.EffectAt(3), nullptr);
  EXPECT_EQ(effects.EffectAt(0), nullptr);
  EXPECT_EQ(effects.EffectAt(7), nullptr);
}

}  // namespace
}  // namespace varel::testing
