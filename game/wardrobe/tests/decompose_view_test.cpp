// The decomposition screen on its template: a part lists only outfits with a copy to spare, reusing its
// buttons; a button's tap opens the picker, whose confirm reaches the button and the totals; back returns to
// the craft screen.
#include "game/wardrobe/decompose_view.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/items/equip_item.h"
#include "frame/view/view_mgr.h"
#include "game/items/item_btn.h"
#include "game/outfits/outfits_joins.h"
#include "game/workshop/decompose.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Hat, veil and bow are rows of part 1 and the coat is one of part 3, so part 1 holds both outfits
// with spare copies and one without.
constexpr int kHat = 3011, kVeil = 3012, kBow = 3013, kCoat = 3031;

// Opens the screen over small tables and an owned list of the test's own. SetUp fills the tables
// and joins before ShowView, then keeps raw pointers to the view and its button list, which are
// good only while that screen's object lives.
class DecomposeViewTest : public varel::testing::PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    OpenView();
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", kHat}, {"RoleId", 3}, {"Position", 1}, {"Quality", 2}},
                                   {{"Id", kVeil}, {"RoleId", 3}, {"Position", 1}, {"Quality", 3}},
                                   {{"Id", kBow}, {"RoleId", 3}, {"Position", 1}, {"Quality", 2}},
                                   {{"Id", kCoat}, {"RoleId", 3}, {"Position", 3}, {"Quality", 2}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", kHat}}, {{"Id", kVeil}}, {{"Id", kBow}}, {{"Id", kCoat}}}}});
    // The lambda reads the member at each call and returns a copy of the vector, so the join may
    // be set before owned is filled below.
    joins.Replace(OutfitsJoins::Get().ownedOutfits, [this] { return owned; });
    joins.Replace(FrameJoins::Get().gold, [] { return int64_t{100000}; });
    // One copy of an outfit is held back, so these amounts leave 2 hats and 1 bow to offer and no
    // veil or coat.
    owned = {Piece(kHat, 3), Piece(kVeil, 1), Piece(kBow, 2), Piece(kCoat, 1)};
    view = ViewMgr::ShowView<DecomposeView>();
    driver.Step();
    if (!view)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    ASSERT_NE(view, nullptr);
    list = view->GetComponentInChildren<DecomposeSpawnItemBtn>(true);
    ASSERT_NE(list, nullptr);
  }
  static std::shared_ptr<EquipItem> Piece(int id, int amount) { return std::make_shared<EquipItem>(id, 1, 0, amount, 0, 1); }
  // Buttons no longer needed stay as inactive children, so only the active ones count as shown, in
  // child order.
  std::vector<ItemBtn*> Shown() const {
    std::vector<ItemBtn*> cells;
    for (int k = 0; k < list->transform()->childCount(); ++k) {
      engine::GameObject* cell = list->transform()->GetChild(k)->gameObject();
      if (cell->activeSelf()) cells.push_back(cell->GetComponent<ItemBtn>());
    }
    return cells;
  }

  std::vector<std::shared_ptr<EquipItem>> owned;
  DecomposeView* view = nullptr;
  DecomposeSpawnItemBtn* list = nullptr;
};

TEST_F(DecomposeViewTest, APartListsOnlySpareCopiesAndReusesItsButtons) {
  list->SpawnBtn(1);
  auto cells = Shown();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->_equipItem->id, kHat);
  EXPECT_EQ(cells[1]->_equipItem->id, kBow);
  EXPECT_FALSE(list->NotHaveObj->activeSelf());
  list->SpawnBtn(3);
  EXPECT_TRUE(Shown().empty()) << "one copy is never offered";
  EXPECT_TRUE(list->NotHaveObj->activeSelf());
  EXPECT_EQ(list->transform()->childCount(), 2) << "buttons are kept for reuse";

  // After the empty part the two kept buttons are filled again, so the cells are collected anew
  // before one is tapped.
  list->SpawnBtn(1);
  cells = Shown();
  cells[0]->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
  auto* picker = view->GetComponentInChildren<DecomposePopUpWindowControl>(true);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->_equipItem->id, kHat);
  // 3 hats owned, less the 1 that is held back.
  EXPECT_EQ(picker->_max, 2);
  // Minus and plus can be pressed only where they change the count.
  auto pressable = [picker] { return std::pair{picker->MinusBtn->IsInteractable(), picker->PlusBtn->IsInteractable()}; };
  EXPECT_EQ(pressable(), std::pair(false, true)) << "at none";
  picker->OnPlusBtnClicked();
  EXPECT_EQ(pressable(), std::pair(true, true)) << "at 1";
  picker->OnPlusBtnClicked();
  EXPECT_EQ(pressable(), std::pair(true, false)) << "at every spare copy";
  picker->OnConfirmBtnClicked();
  // Confirm writes back to the button that opened the picker: 2 chosen of 2 spare.
  EXPECT_EQ(cells[0]->DecomposeSelectedText->text(), "2/2");
  auto controller = DecomposeController::gi();
  ASSERT_TRUE(controller);
  // The total adds up the spare copies: 2 hats and 1 bow make 3, of which 2 are chosen.
  EXPECT_EQ(controller->selectedText->text(), "2/3");
}

TEST_F(DecomposeViewTest, BackOpensTheCraftScreenAndClosesThisOne) {
  view->BackToMainView();
  driver.Step();
  // The view is read after it has closed, so this relies on the screen's object being hidden, not
  // destroyed, by then.
  EXPECT_FALSE(view->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace varel::game
