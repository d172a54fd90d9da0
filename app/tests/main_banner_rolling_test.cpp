// The banner roller: one advance of the carousel every five seconds, held while the player drags.
#include "app/home/main_banner_rolling.h"

#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/widgets/my_scroll_rect.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::testing {
namespace {

using game::MainBannerRolling;
using game::TailorScrollRectSnap;

// Nothing is built in SetUp: a test picks its banner count through Build, and the pointers below
// stay null until then.
class MainBannerRollingTest : public UiScreen<GameTest> {
 protected:
  // The home carousel's object: scroll rect, its extension, the carousel and the roller, with `count`
  // banners 600 apart.
  void Build(int count) {
    carousel = ImageAt("Scroll View", {540, 960}, {900, 400});
    content = Rect("Content", carousel);
    auto* scroll = carousel->AddComponent<engine::ScrollRect>();
    scroll->content(content->rectTransform());
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    carousel->AddComponent<game::MyScrollRect>();
    snap = carousel->AddComponent<TailorScrollRectSnap>();
    snap->panel = content->rectTransform();
    snap->center = Rect("Centre", carousel)->rectTransform();
    // Banners stand at x 0, 600, 1200, so with banner i in the centre the content's x, which
    // panelX reads, is -600 * i.
    for (int i = 0; i < count; ++i) snap->bttn.emplace_back(Rect("Banner" + std::to_string(i), content, {i * 600.0f, 0}));
    snap->Refresh();
    if (count >= 2) snap->refreshLength = 530;
    // The roller is never handed the carousel: it has to find it on its own object, so it goes on
    // after the snap.
    rolling = carousel->AddComponent<MainBannerRolling>();
  }

  float panelX() const { return content->rectTransform()->anchoredPosition().x; }

  engine::GameObject* carousel = nullptr;
  engine::GameObject* content = nullptr;
  TailorScrollRectSnap* snap = nullptr;
  MainBannerRolling* rolling = nullptr;
};

TEST_F(MainBannerRollingTest, AdvancesEveryFiveSeconds) {
  Build(3);
  EXPECT_EQ(rolling->tailorScrollRectSnap.get(), snap);
  EXPECT_FLOAT_EQ(rolling->countdown, 5);
  driver.StepSeconds(4.8f);
  EXPECT_FLOAT_EQ(panelX(), 0);
  // 5.2 seconds in, the slide has begun but not landed; the next second lets it finish.
  driver.StepSeconds(0.4f);
  EXPECT_TRUE(snap->isClick) << "sliding";
  driver.StepSeconds(1);
  EXPECT_FLOAT_EQ(panelX(), -600);
  driver.StepSeconds(5);
  EXPECT_FLOAT_EQ(panelX(), -1200);
  EXPECT_EQ(snap->minButtonNum, 2);
}

TEST_F(MainBannerRollingTest, ADragHoldsItAndTheNextAdvanceComesFiveSecondsAfter) {
  Build(3);
  driver.StepSeconds(4);
  snap->StartDrag();
  driver.StepSeconds(10);
  EXPECT_FLOAT_EQ(panelX(), 0);
  snap->EndDrag();
  // Had the 4 seconds before the drag still counted, the advance would come 1 second after the
  // release. Nothing moves for 4.8 seconds, so the release starts a full count.
  driver.StepSeconds(4.8f);
  EXPECT_FLOAT_EQ(panelX(), 0);
  driver.StepSeconds(1);
  EXPECT_FLOAT_EQ(panelX(), -600);
}

TEST_F(MainBannerRollingTest, ASingleBannerNeverMovesAndReactivationRestartsTheCount) {
  Build(1);
  // Twelve seconds cover two full periods, so a lone banner had two chances to move.
  driver.StepSeconds(12);
  EXPECT_FLOAT_EQ(panelX(), 0);
  EXPECT_FALSE(snap->isClick);

  carousel->SetActive(false);
  carousel->SetActive(true);
  EXPECT_FLOAT_EQ(rolling->countdown, 5);
}

TEST_F(MainBannerRollingTest, WithoutACarouselItOnlyCounts) {
  engine::GameObject* go = Rect("Alone", canvas);
  auto* alone = go->AddComponent<MainBannerRolling>();
  EXPECT_FALSE(alone->tailorScrollRectSnap);
  driver.StepSeconds(6);
  // Six seconds run past one period: without a restart the count would stand near -1, so it starts
  // over even with nothing to advance.
  EXPECT_GT(alone->countdown, 0);
}

}  // namespace
}  // namespace varel::testing
