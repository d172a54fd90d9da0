// The pager: page positions, the nearest page after a drag, steps and jumps, and the glide with its
// single arrival report.
#include "ui/widgets/ui_center_on_child.h"

#include <cmath>

#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/events/event_data.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
namespace {

class UICenterOnChildTest : public UiScreen<GameTest> {
 protected:
  // A 100-wide view over `pages` pages 100 wide each, laid side by side from the content's left edge.
  void Build(int pages, int inactive = 0) {
    view = ImageAt("View", {540, 960}, {100, 100});
    // At least one page wide even when there are no pages, so the content never has a width of 0.
    content = Rect("Content", view, {0, 0}, {100.0f * std::max(pages + inactive, 1), 100});
    // Anchored and pivoted at the left edge, so position 0 shows the first page and position 1 the
    // last.
    content->rectTransform()->anchorMin({0, 0.5f});
    content->rectTransform()->anchorMax({0, 0.5f});
    content->rectTransform()->pivot({0, 0.5f});
    for (int i = 0; i < pages + inactive; ++i) {
      engine::GameObject* page = Rect("Page" + std::to_string(i), content, {100.0f * i, 0});
      if (i >= pages) page->SetActive(false);
    }
    scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content(content->rectTransform());
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    pager = view->AddComponent<UICenterOnChild>();
    pager->UIGrid = content->transform();
    pager->isCentered = [this] { ++arrivals; };
  }
  // Puts the content somewhere and ends a drag there. No frame runs in between, so a test sees the
  // choice of page before any gliding.
  void EndDragAt(float position) {
    scroll->horizontalNormalizedPosition(position);
    engine::PointerEventData data;
    pager->OnBeginDrag(data);
    pager->OnEndDrag(data);
  }

  engine::GameObject* view = nullptr;
  engine::GameObject* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  UICenterOnChild* pager = nullptr;
  int arrivals = 0;
};

TEST_F(UICenterOnChildTest, PagePositionsSpanZeroToOneAndSkipInactiveChildren) {
  struct Case {
    int pages, inactive, delta;
    std::vector<float> positions;
  };
  // Page i of n stands at i / (n - 1): five pages give steps of 0.25. A delta of 1 takes one page
  // off, so four pages are placed like three. A single page would divide by 0 and gets 1 instead,
  // and with inactive children alone the list stays empty.
  for (const Case& c : {Case{5, 1, 0, {0, 0.25f, 0.5f, 0.75f, 1}}, Case{4, 0, 1, {0, 0.5f, 1}},
                        Case{1, 0, 0, {1}}, Case{0, 2, 0, {}}}) {
    Build(c.pages, c.inactive);
    pager->delta = c.delta;
    driver.Step();
    EXPECT_EQ(pager->pageArray, c.positions) << c.pages << " pages";
    EXPECT_EQ(pager->pageCount, c.pages - c.delta);
  }
}

TEST_F(UICenterOnChildTest, ADragEndsOnTheNearestPageTheEarlierOfATie) {
  Build(5);
  driver.Step();
  struct Case {
    float at;
    int page;
  };
  // 0.625 lies exactly between page 2 at 0.5 and page 3 at 0.75 and goes to the earlier one. The
  // last two lie outside 0 to 1 and end on the first and last page.
  for (const Case& c : {Case{0.6f, 2}, Case{0.625f, 2}, Case{0.63f, 3}, Case{-0.4f, 0}, Case{1.7f, 4}}) {
    EndDragAt(c.at);
    EXPECT_EQ(pager->currentPage, c.page) << c.at;
    EXPECT_FLOAT_EQ(pager->targetPagePosition, pager->pageArray[c.page]);
    EXPECT_TRUE(pager->postEvent);
    EXPECT_FALSE(pager->isDrag);
  }
}

TEST_F(UICenterOnChildTest, WithNoPagesADragEndChangesOnlyTheFlags) {
  Build(0);
  driver.Step();
  // Values that no layout of zero pages would produce, so any write to them would show.
  pager->currentPage = 3;
  pager->targetPagePosition = 0.4f;
  EndDragAt(0.2f);
  EXPECT_EQ(pager->currentPage, 3);
  EXPECT_FLOAT_EQ(pager->targetPagePosition, 0.4f);
  EXPECT_TRUE(pager->postEvent);
}

TEST_F(UICenterOnChildTest, StepsStopAtBothEndsWithoutAReport) {
  Build(3);
  driver.Step();
  pager->ToLeft();
  EXPECT_EQ(pager->currentPage, 0);
  EXPECT_FALSE(pager->postEvent);
  pager->ToRight();
  pager->ToRight();
  EXPECT_EQ(pager->currentPage, 2);
  EXPECT_FLOAT_EQ(pager->targetPagePosition, 1);
  // Cleared by hand because the steps above set it; a step against the end must leave it false.
  pager->postEvent = false;
  pager->ToRight();
  EXPECT_EQ(pager->currentPage, 2);
  EXPECT_FALSE(pager->postEvent);
  // Valid indexes are 0 to 2. The exception comes before any change, so the current page stays.
  EXPECT_THROW(pager->SetCurrentPageIndex(3), std::out_of_range);
  EXPECT_EQ(pager->currentPage, 2);
}

TEST_F(UICenterOnChildTest, TheContentGlidesAndReportsOnceOnTheFirstFrameWithinATenth) {
  Build(5);
  driver.StepDelta(1.0f / 60);
  scroll->horizontalNormalizedPosition(0);
  pager->SetCurrentPageIndex(4);
  // Each frame covers 8/60 of the remaining distance: within 0.1 of 1 after 17 frames.
  int frames = 0;
  float expected = 0;
  while (arrivals == 0 && frames < 100) {
    driver.StepDelta(1.0f / 60);
    expected += (1 - expected) * (8.0f / 60);
    ++frames;
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), expected, 1e-4f) << frames;
  }
  EXPECT_EQ(frames, 17);
  // Thirty frames more, still gliding closer, must not report the arrival again.
  driver.StepDelta(1.0f / 60, 30);
  EXPECT_EQ(arrivals, 1);
  // A drag holds the content still.
  engine::PointerEventData data;
  pager->OnBeginDrag(data);
  scroll->horizontalNormalizedPosition(0.3f);
  driver.StepDelta(1.0f / 60, 5);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.3f);
}

}  // namespace
}  // namespace varel::testing
