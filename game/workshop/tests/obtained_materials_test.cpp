// The row of returned materials: cells in the map's order, staggered entrances, refills replacing the row.
#include <string>

#include "engine/object/transform.h"
#include "game/workshop/obtained_materials.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

// The cell template has two inactive children, and a spawned cell switches its children on when it
// enters. The tests can therefore tell a cell that exists from one that has appeared.
class ObtainedMaterialsTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    row = Rect("Row", canvas)->AddComponent<SpawnObtainMaterial>();
    engine::GameObject* cell = Rect("Cell", canvas);
    cell->AddComponent<ui::UIGameItem>();
    // The icon must be created first, because Entered() looks at child 0.
    Rect("Icon", cell)->SetActive(false);
    Rect("Frame", cell)->SetActive(false);
    cell->SetActive(false);
    row->_btnPrefab = cell;
  }
  engine::GameObject* Cell(int i) const { return row->transform()->GetChild(i)->gameObject(); }
  bool Entered(int i) const { return Cell(i)->transform()->GetChild(0)->gameObject()->activeSelf(); }

  SpawnObtainMaterial* row = nullptr;
};

TEST_F(ObtainedMaterialsTest, CellsEnterOneAfterAnotherAndZeroCountsMakeNone) {
  engine::OrderedMap<int, int> returns;
  returns[0] = 500;
  // The zero entry sits between the other two on purpose: it must neither make a cell nor take a
  // place in the stagger.
  returns[102001] = 0;
  returns[102002] = 3;
  row->InitObtainMaterials(returns);
  ASSERT_EQ(row->transform()->childCount(), 2);
  EXPECT_EQ(Cell(0)->GetComponent<ui::UIGameItem>()->targetAmount(), 500);
  EXPECT_EQ(Cell(1)->GetComponent<ui::UIGameItem>()->ID(), 102002);
  // The first cell is still hidden at 0.45 s and shown by 0.65 s, and the second by 0.85 s.
  driver.StepSeconds(0.45f);
  EXPECT_FALSE(Entered(0));
  driver.StepSeconds(0.2f);
  EXPECT_TRUE(Entered(0));
  EXPECT_FALSE(Entered(1)) << "the zero count delayed nothing: 0.8 s";
  driver.StepSeconds(0.2f);
  EXPECT_TRUE(Entered(1));
  driver.StepSeconds(1);
  EXPECT_FLOAT_EQ(Cell(0)->transform()->localScale().x, 1) << "bounced back";
}

TEST_F(ObtainedMaterialsTest, ARefillReplacesTheCellsAndAnEmptyMapLeavesNone) {
  engine::OrderedMap<int, int> first, second;
  first[102001] = 1;
  first[102002] = 1;
  second[102003] = 2;
  row->InitObtainMaterials(first);
  // The refill comes before any cell has entered, so entrances of the first row are still pending
  // when its cells are replaced. The row must hold one cell right after the call.
  driver.StepSeconds(0.3f);
  row->InitObtainMaterials(second);
  ASSERT_EQ(row->transform()->childCount(), 1);
  driver.StepSeconds(1);
  EXPECT_TRUE(Entered(0));
  row->InitObtainMaterials({});
  EXPECT_EQ(row->transform()->childCount(), 0);
}

}  // namespace
}  // namespace varel::game
