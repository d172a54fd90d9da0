// The page indicator: dots made once and reused, the filled mark and arrows following the page, and the
// arrows' direction reports.
#include "ui/widgets/change_page.h"

#include <vector>

#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
namespace {

using game::ChangePage;

// Builds by hand the hierarchy the pager works on: two nested scroll views of the same name, a dot
// with its filled mark, an empty Content and the two arrows. Each direction the pager reports is
// appended to a list, so the tests can check order as well as number.
class ChangePageTest : public UiScreen<GameTest> {
 protected:
  void SetUp() override {
    UiScreen<GameTest>::SetUp();
    root = Rect("Pager", canvas);
    engine::GameObject* outer = Rect("Scroll View_Dot", root);
    engine::GameObject* inner = Rect("Scroll View_Dot", outer);
    engine::GameObject* viewport = Rect("Viewport", inner);
    engine::GameObject* dot = Rect("Dot", viewport);
    Rect("DotFull", dot);
    // The dot under Viewport is an inactive pattern. The dots the pager counts are expected under
    // Content instead.
    dot->SetActive(false);
    Rect("Content", viewport);
    Rect("LeftBtn", root)->AddComponent<engine::Button>();
    Rect("RightBtn", root)->AddComponent<engine::Button>();
    // The pager is added after its children, so they exist by the time it could look for them.
    pager = root->AddComponent<ChangePage>();
    pager->pageDirect = [this](int d) { directions.push_back(d); };
  }

  // Reads the object's own active flag, which a hidden parent does not change.
  bool Shown(const char* path) const { return root->transform()->Find(path)->gameObject()->activeSelf(); }
  std::vector<bool> DotsShown() const {
    std::vector<bool> shown;
    for (auto& dot : pager->dots) shown.push_back(dot->gameObject()->activeSelf());
    return shown;
  }
  // Returns the index of the filled dot, or -1 when none is filled. The scan covers hidden dots
  // too, so a mark left on an unused dot would count as a second one.
  int FullDot() const {
    int full = -1;
    for (int i = 0; i < static_cast<int>(pager->dots.size()); ++i)
      if (pager->dots[i]->Find("DotFull")->gameObject()->activeSelf()) {
        EXPECT_EQ(full, -1) << "one filled dot";
        full = i;
      }
    return full;
  }

  engine::GameObject* root = nullptr;
  ChangePage* pager = nullptr;
  std::vector<int> directions;
};

TEST_F(ChangePageTest, DotsArrowsAndDirectionsFollowThePage) {
  pager->pageCount(3);
  ASSERT_EQ(pager->dots.size(), 3u);
  EXPECT_EQ(pager->dots[0]->parent()->gameObject()->name(), "Content");
  EXPECT_EQ(DotsShown(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(FullDot(), 0);
  EXPECT_FALSE(Shown("LeftBtn"));
  EXPECT_TRUE(Shown("RightBtn"));

  // The first step goes through the button, which proves that the arrow is wired to the pager;
  // later steps call the handlers directly.
  root->transform()->Find("RightBtn")->gameObject()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(pager->pageIndex(), 1);
  EXPECT_EQ(FullDot(), 1);
  EXPECT_TRUE(Shown("LeftBtn"));
  EXPECT_TRUE(Shown("RightBtn"));
  pager->ClickRightBtn();
  EXPECT_FALSE(Shown("RightBtn"));
  // At the last page the arrow still reports its direction.
  pager->ClickRightBtn();
  EXPECT_EQ(pager->pageIndex(), 2);
  pager->ClickLeftBtn();
  // Three steps right and one left. The third step right was made on page 2, the last of three,
  // and moved nothing, yet it is in the list.
  EXPECT_EQ(directions, (std::vector<int>{1, 1, 1, -1}));

  // The index is 1 here, still valid with two pages, but a new count starts again at 0. The third
  // dot is hidden and kept for reuse.
  pager->pageCount(2);
  EXPECT_EQ(pager->dots.size(), 3u);
  EXPECT_EQ(DotsShown(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(pager->pageIndex(), 0);
  EXPECT_EQ(FullDot(), 0);
}

TEST_F(ChangePageTest, ASinglePageShowsNoArrowsAndAJumpIsClamped) {
  pager->pageCount(1);
  EXPECT_FALSE(Shown("LeftBtn"));
  EXPECT_FALSE(Shown("RightBtn"));
  pager->pageCount(4);
  EXPECT_EQ(pager->dots.size(), 4u);
  // With four pages the valid indices are 0 to 3, so 9 lands on 3 and -2 on 0.
  pager->RefreshPageStage(9);
  EXPECT_EQ(pager->pageIndex(), 3);
  EXPECT_EQ(FullDot(), 3);
  pager->RefreshPageStage(-2);
  EXPECT_EQ(pager->pageIndex(), 0);
}

}  // namespace
}  // namespace varel::testing
