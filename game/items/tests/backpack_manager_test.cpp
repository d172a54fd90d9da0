// The backpack's lists: which tab an item goes to, the orders, the vitality items first and the cloth grid.
#include "game/items/backpack_manager.h"

#include <nlohmann/json.hpp>

#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "game/items/inventory_service.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

constexpr int kSmallVit = 900, kBigVit = 901;

class BackpackTest : public testing::GameTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, then the tables and the inventory, and the manager last,
    // so that all its data exists before a test calls InitBackpack.
    GameTest::SetUp();
    ConstantDB::Create();
    ConstantDB::gi()->Init(nlohmann::json{
        {"Constant", {{{"Id", "VitalityItemId"}, {"Value", kSmallVit}}, {{"Id", "VitalityItemIdBig"}, {"Value", kBigVit}}}}});
    nlohmann::json items = nlohmann::json::array();
    // id, ShowType, Type, Quality, IsUsed
    for (auto [id, show, type, quality, used] : std::vector<std::array<int, 5>>{
             {100, 1, 4, 1, 1}, {101, 1, 4, 4, 0}, {102, 1, 5, 4, 0}, {103, 1, 4, 4, 0}, {104, 1, 4, 2, 7},
             {kSmallVit, 1, 7, 1, 1}, {kBigVit, 1, 7, 2, 1}, {200, 2, 2, 1, 0}, {201, 2, 2, 3, 0},
             {300, 2, 4, 2, 0}, {301, 2, 3, 4, 0}, {400, 1, 1, 1, 1}})
      items.push_back({{"Id", id}, {"ShowType", show}, {"Type", type}, {"Quality", quality}, {"IsUsed", used}});
    ItemDB::Create();
    ItemDB::gi()->Init(nlohmann::json{{"Item", items}});
    ItemEquipDB::Create();
    // 3002 stands before 3001 so that a list in id order cannot come from table order alone. 9001
    // names role 12 to test a role outside the grid.
    ItemEquipDB::gi()->Init(nlohmann::json{{"ItemEquip",
                                            {{{"Id", 3002}, {"RoleId", 3}, {"Position", 2}, {"Quality", 1}},
                                             {{"Id", 3001}, {"RoleId", 3}, {"Position", 2}, {"Quality", 1}},
                                             {{"Id", 3003}, {"RoleId", 3}, {"Position", 2}, {"Quality", 4}},
                                             {{"Id", 2005}, {"RoleId", 2}, {"Position", 5}, {"Quality", 2}},
                                             {{"Id", 9001}, {"RoleId", 12}, {"Position", 1}}}}});
    InventoryService::Create();
    manager = engine::GameObject::Create("Backpack")->AddComponent<BackpackManager>();
  }
  // Drops the amounts so that a check compares only which ids are listed and in what order.
  static std::vector<int> Ids(const std::vector<BackpackManager::Entry>& list) {
    std::vector<int> ids;
    for (const auto& e : list) ids.push_back(e.first);
    return ids;
  }
  BackpackManager* manager = nullptr;
};

TEST_F(BackpackTest, ItemsSortUsableFirstThenQualityTypeAndIdWithTheVitalityItemsInFront) {
  for (int id : {104, 100, 103, 102, 101, kBigVit, kSmallVit, 200, 201, 300, 301}) InventoryService::MaterialInventory[id] = 2;
  InventoryService::MaterialInventory[400] = 0;  // a count of 0 is not shown
  InventoryService::MaterialInventory[555] = 3;  // no row
  manager->InitBackpack();
  // 100 has quality 1 yet comes before the quality 4 items because it is usable. Among the
  // unusable ones 102 leads with type 5 over type 4, 101 and 103 tie and fall back to id, and 104
  // with quality 2 is last. The small vitality item precedes the big one despite its lower
  // quality.
  EXPECT_EQ(Ids(manager->WupinList), (std::vector<int>{kSmallVit, kBigVit, 100, 102, 101, 103, 104}))
      << "IsUsed 7 ranks with the unusable items";
  EXPECT_EQ(Ids(manager->TailorCailiaoList), (std::vector<int>{201, 200}));
  EXPECT_EQ(Ids(manager->StarCailiaoList), (std::vector<int>{300})) << "type 3 with ShowType 2 is in no tab";
  // The tailoring list is the default; type 4 switches CailiaoList to the star-up list.
  EXPECT_EQ(Ids(manager->CailiaoList()), Ids(manager->TailorCailiaoList));
  manager->selectedCailiaoType = 4;
  EXPECT_EQ(Ids(manager->CailiaoList()), Ids(manager->StarCailiaoList));

  // The big vitality item must still lead when the small one is not held.
  InventoryService::MaterialInventory.Erase(kSmallVit);
  manager->InitBackpack();
  EXPECT_EQ(manager->WupinList.front().first, kBigVit);
}

TEST_F(BackpackTest, ClothesFillFourCellsOfTheGridInTheirOrder) {
  // 3001 alone gets an amount of 0, which the check on the entry's second value reads back below.
  for (int id : {3002, 2005, 3001, 3003, 9001})
    InventoryService::EquipItemInventory[id] = std::make_shared<EquipItem>(id, 1, 0, id == 3001 ? 0 : 1, 0, 1);
  manager->InitBackpack();
  // Index 0 stands for all roles or all positions. 2005 comes first although its quality 2 is
  // below the 4 of 3003, so quality is not the first key; among role 3's pieces 3003 leads by
  // quality, then 3001 and 3002 by id.
  EXPECT_EQ(Ids(manager->ClothList(0, 0)), (std::vector<int>{2005, 3003, 3001, 3002}));
  EXPECT_EQ(Ids(manager->ClothList(3, 2)), (std::vector<int>{3003, 3001, 3002}));
  EXPECT_EQ(Ids(manager->ClothList(3, 0)), Ids(manager->ClothList(3, 2)));
  EXPECT_EQ(Ids(manager->ClothList(0, 2)), Ids(manager->ClothList(3, 2)));
  // Role 2 has a piece only at position 5 and role 3 only at position 2, so the crossed pairs must
  // be empty.
  EXPECT_TRUE(manager->ClothList(2, 2).empty());
  EXPECT_TRUE(manager->ClothList(3, 5).empty());
  EXPECT_EQ(manager->ClothList(3, 2)[1].second, 0) << "an amount of 0 is listed";
  EXPECT_TRUE(log.Contains("cloth 9001 names role 12")) << "a role outside the grid is logged and skipped";
  // A role or position outside the grid must give an empty list, not an access beyond the array.
  EXPECT_TRUE(manager->ClothList(9, 0).empty());
  EXPECT_TRUE(manager->ClothList(0, -1).empty());
}

}  // namespace
}  // namespace varel::game
