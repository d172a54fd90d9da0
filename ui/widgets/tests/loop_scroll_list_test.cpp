// The recycling list: a fixed set of cells for any number of rows, each told the row it shows.
#include "ui/widgets/loop_scroll_list.h"

#include <vector>

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "tests/support/game_fixture.h"

namespace varel::game::ui {

// Cell component that keeps the last row it was told; -1 means it has not been told any.
class RowProbe : public engine::Component {
 public:
  int row = -1;
  int told = 0;
  void ShowRow(int index) {
    row = index;
    ++told;
  }
};

}  // namespace varel::game::ui

// ShowRow is registered by name because the list reaches it through the string in cellMessage.
ENGINE_REGISTER(varel::game::ui::RowProbe, engine::Component) { t.Method("ShowRow", &varel::game::ui::RowProbe::ShowRow); }

namespace varel::game::ui {
namespace {

class LoopScrollListTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* root = engine::GameObject::Create("List", true);
    auto* content = engine::GameObject::Create("Content", true);
    content->transform()->SetParent(root->transform(), false);
    auto* cell = engine::GameObject::Create("Cell", true);
    cell->AddComponent<RowProbe>();
    cell->SetActive(false);
    list = root->AddComponent<LoopScrollList>();
    list->cellTemplate = cell;
    list->content = content->transform();
    list->cellsPerPage = 4;
    list->cellMessage = "ShowRow";
  }
  // Reads shown cells only, so a hidden spare with an old row number does not appear.
  std::vector<int> Rows() const {
    std::vector<int> rows;
    for (auto* cell : list->ShownCells()) rows.push_back(cell->GetComponent<RowProbe>()->row);
    return rows;
  }
  LoopScrollList* list = nullptr;
};

TEST_F(LoopScrollListTest, ShowsAWindowOfRowsThroughAFixedSetOfCells) {
  list->totalCount = 10;
  list->RefillCells(0);
  EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2, 3}));
  list->RefillCells(5);
  EXPECT_EQ(Rows(), (std::vector<int>{5, 6, 7, 8}));
  // The window stays within the list.
  list->RefillCells(9);
  // The last possible window starts at 10 - 4 = 6, so a request for row 9 is moved back to 6; a
  // negative start becomes 0.
  EXPECT_EQ(Rows(), (std::vector<int>{6, 7, 8, 9}));
  list->RefillCells(-3);
  EXPECT_EQ(list->FirstRow(), 0);
  EXPECT_EQ(list->content->childCount(), 4);

  // Fewer rows hide the spare cells; none hides all; more rows reuse them.
  list->totalCount = 2;
  list->RefillCells(3);
  // Two rows do not fill a window of four, so the start falls back to 0 whatever was asked.
  EXPECT_EQ(Rows(), (std::vector<int>{0, 1}));
  list->totalCount = 0;
  list->RefillCells(0);
  EXPECT_TRUE(Rows().empty());
  list->totalCount = 30;
  // RefreshCells takes no start row: the window begins at 0, where the empty list left it, and the
  // same four cells are used again.
  list->RefreshCells();
  EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list->content->childCount(), 4);
}

TEST_F(LoopScrollListTest, ACellWithoutTheMessageIsLogged) {
  // No method is registered under this name, so the failed delivery has to appear in the log.
  list->cellMessage = "NoSuchRoutine";
  list->totalCount = 1;
  list->RefillCells(0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no receiver"));
}

}  // namespace
}  // namespace varel::game::ui
