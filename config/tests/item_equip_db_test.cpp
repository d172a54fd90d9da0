/*
 * Loads a small ItemEquip table through the ItemEquipDB singleton and pins down what GetAllData
 * returns before and after Init: the order, the repeated ids, and the identity of the list and its
 * rows.
 */
#include "config/item_equip_db.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;
using ItemEquipTableTest = varel::testing::GameTest;

TEST_F(ItemEquipTableTest, AllRowsComeInFileOrderDuplicatesIncludedBuiltOnce) {
  ItemEquipDB::Create();
  EXPECT_TRUE(ItemEquipDB::gi()->GetAllData().empty());  // not loaded yet

  // The second Id is a string cell, and its row still comes out with the int 30101.
  ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 30102}}, {{"Id", "30101"}}, {{"Id", 30102}}, {{"Id", 30201}}}}});
  std::vector<int> ids;
  for (const auto& row : ItemEquipDB::gi()->GetAllData()) ids.push_back(row->Id);
  EXPECT_EQ(ids, (std::vector<int>{30102, 30101, 30102, 30201}));
  EXPECT_EQ(&ItemEquipDB::gi()->GetAllData(), &ItemEquipDB::gi()->GetAllData());  // one list, kept
  EXPECT_NE(ItemEquipDB::gi()->GetAllData()[0], ItemEquipDB::gi()->GetDataById(30102));  // not the Id cache's
}

}  // namespace
}  // namespace varel::game
