// The shared item cell: stars, rarity labels, name truncation, tag marks and the single selection.
#include "game/items/item_btn.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/text_db.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Builds an item cell by hand from bare game objects and calls its display methods one at a time,
// checking which parts are switched on and what name is written. The rarity and tag checks depend
// on order: set the id, look its rows up, then draw. One cell shows several outfits in turn, so
// whatever a step leaves untouched is still visible in the next check. The starting state of the
// parts matters for the same reason.
class ItemBtnTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    TextDB::Create();
    // Nine characters and ten lie on either side of the length at which a name is cut.
    TextDB::gi()->Init(nlohmann::json{
        {"Text", {{{"Id", 1}, {"Text", "123456789"}}, {{"Id", 2}, {"Text", "一二三四五六七八九十"}}}}});
    ItemDB::Create();
    // Item 33 names text 9, which has no row, to reach the missing-text path.
    ItemDB::gi()->Init(nlohmann::json{{"Item", {{{"Id", 31}, {"Name", 1}}, {{"Id", 32}, {"Name", 2}}, {{"Id", 33}, {"Name", 9}}}}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(nlohmann::json{{"ItemEquip",
                                            {{{"Id", 31}, {"Quality", 1}, {"TagAttr", "3_1|3_2|0_5|7"}},
                                             {{"Id", 32}, {"Quality", 3}, {"TagAttr", ""}},
                                             {{"Id", 33}, {"Quality", 4}, {"TagAttr", "9_1|x_2|2_y"}}}}});
    list = engine::GameObject::Create("List");
  }
  // Parts start off unless asked otherwise, so one that is found on was switched on by the cell.
  engine::GameObject* Part(engine::GameObject* cell, const char* name, bool on = false) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(cell->transform());
    go->SetActive(on);
    return go;
  }
  ItemBtn* Cell() {
    auto* go = engine::GameObject::Create("Cell");
    go->transform()->SetParent(list->transform());
    auto* cell = go->AddComponent<ItemBtn>();
    cell->_itemSelected = Part(go, "Selected");
    cell->star1 = Part(go, "1");
    cell->star2 = Part(go, "2");
    cell->star3 = Part(go, "3");
    cell->star4 = Part(go, "4");
    cell->star5 = Part(go, "5");
    // N starts on so that a rarity call which touched it would be noticed.
    cell->NLabel = Part(go, "N", true);
    cell->RLabel = Part(go, "R");
    cell->SRLabel = Part(go, "SR");
    cell->SSRLabel = Part(go, "SSR");
    cell->TagLayout = Part(go, "Tags");
    // The first mark starts on to show that drawing tags also switches off marks the outfit does
    // not have.
    for (int i = 0; i < 4; ++i) cell->m_Tag.push_back(Part(go, "Tag", i == 0));
    cell->_itemName = Part(go, "Name")->AddComponent<engine::Text>();
    return cell;
  }
  // Entry i of the result is the mark for tag i + 1.
  static std::vector<bool> Shown(const std::vector<engine::Ref<engine::GameObject>>& parts) {
    std::vector<bool> out;
    for (const auto& p : parts) out.push_back(p->activeSelf());
    return out;
  }
  engine::GameObject* list = nullptr;
};

TEST_F(ItemBtnTest, StarsFollowTheCountClamped) {
  auto* cell = Cell();
  for (auto [n, expected] : std::vector<std::pair<int, int>>{{0, 0}, {-2, 0}, {3, 3}, {5, 5}, {8, 5}}) {
    cell->showStars(n);
    // Adds up the five flags, so the check is on how many stars are lit, not on which ones.
    const int shown = cell->star1->activeSelf() + cell->star2->activeSelf() + cell->star3->activeSelf() +
                      cell->star4->activeSelf() + cell->star5->activeSelf();
    EXPECT_EQ(shown, expected) << n;
  }
}

TEST_F(ItemBtnTest, NameRarityAndTagsOfTheShownCloth) {
  auto* cell = Cell();
  cell->_itemID = 31;
  cell->findTargetItemInfo();
  cell->loadItemName();
  cell->showRarity();
  cell->showTags();
  EXPECT_EQ(cell->gameObject()->name(), "31");
  EXPECT_EQ(cell->_itemName->text(), "123456789") << "nine characters stay whole";
  EXPECT_FALSE(cell->RLabel->activeSelf() || cell->SRLabel->activeSelf() || cell->SSRLabel->activeSelf());
  EXPECT_TRUE(cell->NLabel->activeSelf()) << "N is left as it was";
  // Tag numbers count from one: both pieces starting with 3 light the third mark, at index 2.
  // Neither 0_5 nor the bare 7 lights anything.
  EXPECT_EQ(Shown(cell->m_Tag), (std::vector<bool>{false, false, true, false}));

  cell->_itemID = 32;
  cell->findTargetItemInfo();
  cell->loadItemName();
  cell->showRarity();
  cell->showTags();
  // Ten characters are cut to the first eight plus three dots. The count goes by characters, not
  // bytes, as each of these takes three bytes in UTF-8.
  EXPECT_EQ(cell->_itemName->text(), "一二三四五六七八...");
  EXPECT_TRUE(cell->SRLabel->activeSelf());
  EXPECT_EQ(Shown(cell->m_Tag), (std::vector<bool>{false, false, true, false})) << "an empty TagAttr changes no mark";

  cell->_itemID = 33;  // a tag past the marks is logged; pieces that do not parse read 0 or are skipped
  cell->findTargetItemInfo();
  cell->loadItemName();
  cell->showTags();
  // The piece 2_y lights the second mark although what follows the underscore is no number, and
  // the third mark from the earlier outfit goes off.
  EXPECT_EQ(Shown(cell->m_Tag), (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(log.Contains("names tag 9"));
  EXPECT_TRUE(log.Contains("文本字段ID为9未配置正确"));
  EXPECT_EQ(cell->_itemName->text(), "一二三四五六七八...") << "a missing text leaves the name";

  cell->_itemID = 99;
  // findTargetItemInfo is not run for 99, yet the log names it, so loadItemName goes by _itemID
  // itself.
  cell->loadItemName();
  EXPECT_TRUE(log.Contains("ID为99的时装道具,未在道具表配置"));
}

TEST_F(ItemBtnTest, SelectingOneCellUnselectsItsSiblings) {
  std::vector<ItemBtn*> cells;
  for (int i = 0; i < 10; ++i) cells.push_back(Cell());
  cells[3]->SelectAmongSiblings();
  // The second selection has to switch cell 3 off as well as cell 7 on; a method that only
  // switched its own frame on would leave two showing.
  cells[7]->SelectAmongSiblings();
  int shown = 0;
  for (auto* c : cells) shown += c->_itemSelected->activeSelf();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(cells[7]->_itemSelected->activeSelf());
}

}  // namespace
}  // namespace varel::game
