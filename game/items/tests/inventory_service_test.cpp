// The inventory: the login load with its three parts in any order, the join, the pushes and the lookups.
#include "game/items/inventory_service.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "frame/frame_joins.h"
#include "game/items/items_joins.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_view.h"

namespace varel::game {
namespace {

// Only kCloth2 has an ItemEquip row, for role 2 at position 3; kCloth has none. kStone and kGem
// differ in Type, 4 and 5, which the lookup by type relies on.
constexpr int kCloth = 30101, kCloth2 = 30102, kStone = 5001, kGem = 5002;

// Plays the server: the helpers serialize real protocol messages, hand them to the test network
// and run a frame so that they are handled. Listeners count or keep the events raised, and tests
// compare these with the static maps and the record list of InventoryService.
class InventoryTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ItemDB::Create();
    ItemDB::gi()->Init(nlohmann::json{{"Item",
                                       {{{"Id", kCloth}, {"Type", 1}},
                                        {{"Id", kCloth2}, {"Type", 1}},
                                        {{"Id", kStone}, {"Type", 4}},
                                        {{"Id", kGem}, {"Type", 5}}}}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(nlohmann::json{{"ItemEquip", {{{"Id", kCloth2}, {"RoleId", 2}, {"Position", 3}}}}});
    InventoryService::Create();
    inventory = InventoryService::gi();
    // A static switch, so TearDown turns it off again for the tests that follow.
    Logger::Enable = true;
    Messenger::AddEventListener("GOLD_UPDATE", CallBack<>([this] { ++goldEvents; }));
    Messenger::AddEventListener(
        "EQUIPMENT_INFO_UPDATED",
        CallBack<std::shared_ptr<EquipItem>, std::shared_ptr<EquipItem>>([this](auto before, auto now) {
          equipEvents.emplace_back(before, now);
        }));
    Messenger::AddEventListener(
        "ITEM_INFO_UPDATED", CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>([this](auto b, auto n) {
          itemEvents.emplace_back(b, n);
        }));
  }
  void TearDown() override {
    Logger::Enable = false;
    NetTest::TearDown();
  }
  // Starts the load, which the cloth and item pages then complete in whatever order a test sends
  // them. The callback counts in finished, so a join that ran twice would show as 2.
  void Login(int money = 500, int diamond = 20, int freeDiamond = 5) {
    l2c_initialize init;
    init.set_money(money);
    init.set_diamond(diamond);
    init.set_free_diamond(freeDiamond);
    inventory->InitializeData(init, CallBack<>([this] { ++finished; }));
  }
  // Sends one page of the cloth snapshot. Pages are numbered from 1, and total is the number of
  // pages the inventory has to wait for.
  void ClothPage(int num, int total, std::vector<int> ids, int level = 1) {
    l2c_initialize_equip page;
    page.set_page_num(num);
    page.set_total_page(total);
    for (int id : ids) {
      auto* e = page.add_equipments();
      e->set_id(id);
      e->set_level(level);
      e->set_stars(2);
      e->set_exp(30);
      e->set_stage(1);
      e->set_count(1);
    }
    net->Receive(LOGIC_MSG_L2C_INITIALIZE_EQUIP, page.SerializeAsString());
    driver.Step();
  }
  void ItemPage(int num, int total, std::vector<std::pair<int, int>> items) {
    l2c_initialize_item page;
    page.set_page_num(num);
    page.set_total_page(total);
    for (auto [id, count] : items) {
      auto* i = page.add_items();
      i->set_id(id);
      i->set_count(count);
    }
    net->Receive(LOGIC_MSG_L2C_INITIALIZE_ITEM, page.SerializeAsString());
    driver.Step();
  }
  // A push carries the new state of the record, not a difference: level 5 means the cloth now has
  // level 5.
  void PushCloth(int id, int level, int count = 1) {
    l2c_upd_equipment push;
    push.set_id(id);
    push.set_level(level);
    push.set_count(count);
    push.set_stage(2);
    net->Receive(LOGIC_MSG_L2C_UPD_EQUIPMENT, push.SerializeAsString());
    driver.Step();
  }
  // The count is the new total: PushItem(kStone, 0) after a stock of 3 leaves 0.
  void PushItem(int id, int count) {
    l2c_upd_item push;
    push.set_id(id);
    push.set_count(count);
    net->Receive(LOGIC_MSG_L2C_UPD_ITEM, push.SerializeAsString());
    driver.Step();
  }

  std::shared_ptr<InventoryService> inventory;
  int finished = 0, goldEvents = 0;
  // The inventory alone: no character or outfit facts from above it.
  varel::testing::ReplaceJoin<decltype(ItemsJoins::roleCanBattle)> noBattlers{
      ItemsJoins::Get().roleCanBattle, nullptr};
  varel::testing::ReplaceJoin<decltype(PopupJoins::outfitSlotFilled)> noSlots{
      PopupJoins::Get().outfitSlotFilled, nullptr};
  varel::testing::ReplaceJoin<decltype(ItemsJoins::repointWorn)> noWorn{
      ItemsJoins::Get().repointWorn, nullptr};
  varel::testing::ReplaceJoin<decltype(ItemsJoins::showFastEquip)> noPrompt{
      ItemsJoins::Get().showFastEquip, nullptr};
  // Pairs of the record before the push and the one after it; the first is null for a cloth that
  // was not owned.
  std::vector<std::pair<std::shared_ptr<EquipItem>, std::shared_ptr<EquipItem>>> equipEvents;
  std::vector<std::pair<std::shared_ptr<Materials>, std::shared_ptr<Materials>>> itemEvents;
};

TEST_F(InventoryTest, TheJoinWaitsForBothSnapshotsInAnyOrderAndRunsOnce) {
  Login();
  EXPECT_EQ(InventoryService::Gold(), 500);
  // Paid and free diamonds are added up: 20 and 5 give 25.
  EXPECT_EQ(InventoryService::Diamond(), 25);
  EXPECT_EQ(goldEvents, 1);
  ClothPage(1, 3, {kCloth});
  // The last page comes before the second, so completion must depend on having all pages and not
  // on having seen the last number.
  ClothPage(3, 3, {kCloth2});
  EXPECT_EQ(finished, 0);
  ClothPage(2, 3, {kCloth});  // a duplicate id: the first record stays
  EXPECT_EQ(finished, 0) << "nothing is published before the items are in";
  // The cloths are complete by now, but the map stays empty until the items are too, so nobody
  // sees half an inventory.
  EXPECT_TRUE(InventoryService::EquipItemInventory.empty());
  ItemPage(2, 2, {{kStone, 3}});
  // Page 1 comes after page 2, and its 7 for kStone replaces the earlier 3: the order of arrival
  // decides, not the page number. Cloths go the other way and keep the first record.
  ItemPage(1, 2, {{kGem, 4}, {kStone, 7}});
  ASSERT_EQ(finished, 1);
  EXPECT_EQ(InventoryService::EquipItemInventory.Keys(), (std::vector<int>{kCloth, kCloth2}));
  // A comparison of pointers: right after the join the map and the list share the same record.
  EXPECT_EQ(InventoryService::EquipItemInventory[kCloth], InventoryService::Inventory->items.equipments[0]);
  EXPECT_EQ(InventoryService::MaterialInventory[kStone], 7) << "the last count of an id wins";
  // The log line reports that the server sent the same item id twice.
  EXPECT_TRUE(log.Contains("服务器发来重复物品数据id:5001"));
  EXPECT_EQ(InventoryService::GetItemNum(kGem), 4);
  ASSERT_EQ(InventoryService::Inventory->items.assets.size(), 3u);
  EXPECT_EQ(InventoryService::Inventory->items.assets[1]->resourcetype, 5);
  EXPECT_EQ(FrameJoins::Get().ItemNum(kGem), 4) << "the lower layers read the same counts";
  EXPECT_EQ(FrameJoins::Get().Diamond(), 25);
}

TEST_F(InventoryTest, AFailedSnapshotReturnsToLoginWithAMessage) {
  Login();
  // The error comes under the id of the client's request, not under that of the page message.
  net->ReceiveError(LOGIC_MSG_C2L_INITIALIZE_ITEM);
  driver.Step();
  // The cloths arrive in full afterwards, but the failed item half keeps the join from running.
  ClothPage(1, 1, {kCloth});
  EXPECT_EQ(finished, 0);
  ASSERT_EQ(dialogs.size(), 1u) << "the login does not hang on a lost inventory";
  // The text says that loading the data failed and asks the player to log in again.
  EXPECT_EQ(dialogs[0].text, "数据加载失败，请重新登陆");
  EXPECT_TRUE(log.Contains("物品初始化错误"));
}

TEST_F(InventoryTest, ClothPushesReplaceTheMapsRecordAndKeepTheList) {
  Login();
  ClothPage(1, 1, {kCloth});
  // An empty page with a total of 1 still counts as a complete snapshot and lets the join run.
  ItemPage(1, 1, {});
  // Held here so that the old record can be compared by pointer after the push.
  auto earlier = InventoryService::EquipItemInventory[kCloth];
  PushCloth(kCloth, 5);
  ASSERT_EQ(equipEvents.size(), 1u);
  EXPECT_EQ(equipEvents[0].first, earlier);
  EXPECT_EQ(equipEvents[0].second->level, 5);
  EXPECT_EQ(InventoryService::EquipItemInventory[kCloth]->level, 5);
  EXPECT_EQ(InventoryService::Inventory->items.equipments.size(), 1u);
  // The push puts a new record into the map and leaves the list with the old one. From then on the
  // two differ, and the current state has to be read from the map.
  EXPECT_EQ(InventoryService::Inventory->items.equipments[0], earlier);

  PushCloth(kCloth2, 1);
  PushCloth(kCloth2, 2);
  ASSERT_EQ(equipEvents.size(), 3u);
  EXPECT_EQ(equipEvents[1].first, nullptr) << "new to the inventory";
  // The previous record is handed over as the very object the event before had announced, not as a
  // copy.
  EXPECT_EQ(equipEvents[2].first, equipEvents[1].second);
  EXPECT_EQ(InventoryService::GetItemNum(kCloth2), 1) << "a cloth answers its record's amount";
}

TEST_F(InventoryTest, ANewClothPromptsQuickEquipOnlyForAFreeSlotOfABattleRole) {
  varel::testing::JoinReplacements replaced;
  std::vector<int> prompted;
  bool slotEmpty = true;
  auto& hooks = ItemsJoins::Get();
  // These replace the fixture's null hooks for this test: only role 2 can battle, and each slot
  // counts as filled except position 3 of role 2 while slotEmpty holds.
  replaced.Replace(hooks.roleCanBattle, [](int role) { return role == 2; });
  replaced.Replace(PopupJoins::Get().outfitSlotFilled,
                   [&](int role, int position) { return !(role == 2 && position == 3 && slotEmpty); });
  replaced.Replace(hooks.showFastEquip,
                   [&](std::shared_ptr<EquipItem> record) { prompted.push_back(record->id); });
  Login();
  ClothPage(1, 1, {});
  ItemPage(1, 1, {});
  PushCloth(kCloth2, 1);
  PushCloth(kCloth, 1);  // no ItemEquip row: no prompt
  // From here the slot counts as filled, so the next push of kCloth2 must not add a second prompt.
  slotEmpty = false;
  PushCloth(kCloth2, 2);
  EXPECT_EQ(prompted, (std::vector<int>{kCloth2}));
}

TEST_F(InventoryTest, ItemAndPlayerPushesUpdateCountsAndCurrencies) {
  Login();
  ClothPage(1, 1, {});
  ItemPage(1, 1, {{kStone, 3}});
  PushItem(kStone, 0);
  ASSERT_EQ(itemEvents.size(), 1u);
  EXPECT_EQ(itemEvents[0].first->amount, 3);
  EXPECT_EQ(itemEvents[0].second->amount, 0);
  // An item used up keeps its key with a count of 0, so a key in the map does not mean that the
  // item is owned.
  EXPECT_TRUE(InventoryService::MaterialInventory.Contains(kStone));
  EXPECT_EQ(InventoryService::GetItemNum(kStone), 0);
  PushItem(9999, 2);  // no Item row: kept, but reads 0
  // The raw map and the lookup differ for an id without an Item row: the map holds 2, while
  // GetItemNum answers 0.
  EXPECT_EQ(InventoryService::MaterialInventory[9999], 2);
  EXPECT_EQ(InventoryService::GetItemNum(9999), 0);

  l2c_upd_player player;
  player.set_money(42);
  // Adding 10 free diamonds to the largest int would overflow a plain int sum, so the total has to
  // stop at the maximum.
  player.set_diamond(INT32_MAX);
  player.set_free_diamond(10);
  net->Receive(LOGIC_MSG_L2C_UPD_PLAYER, player.SerializeAsString());
  driver.Step();
  EXPECT_EQ(InventoryService::Gold(), 42);
  EXPECT_EQ(InventoryService::Diamond(), INT32_MAX) << "the sum saturates";
  // The first asset entry follows the gold, so a push must update the list of assets along with
  // the currency itself.
  EXPECT_EQ(InventoryService::Inventory->items.assets[0]->amount, 42);

  const int before = goldEvents;
  // With an argument Gold sets the value. The value is the same 42, and the event still comes
  // exactly once.
  InventoryService::Gold(42);
  EXPECT_EQ(goldEvents, before + 1) << "an unchanged value still raises the event";
}

TEST_F(InventoryTest, ItemsOfATypeListOwnedCountsInMapOrder) {
  // The maps are filled directly, as the lookup needs no login. kStone falls out by its Type 4,
  // kStone + 100 for want of an Item row, and kGem + 100 has neither a count nor a row, which
  // leaves kGem alone.
  InventoryService::MaterialInventory[kGem] = 2;
  InventoryService::MaterialInventory[kStone] = 1;
  InventoryService::MaterialInventory[kStone + 100] = 5;  // no row
  InventoryService::MaterialInventory[kGem + 100] = 0;
  auto gems = InventoryService::GetItemWithType(5);
  ASSERT_EQ(gems.size(), 1u);
  EXPECT_EQ(gems[0]->id, kGem);
  EXPECT_EQ(gems[0]->amount, 2);
  EXPECT_EQ(static_cast<int>(gems[0]->type), 5);
}

TEST_F(InventoryTest, WornOutfitsArePointedAtTheCurrentRecords) {
  // Same id but two objects, so the comparison at the end can tell the stale record from the
  // current one.
  auto old = std::make_shared<EquipItem>(kCloth, 1, 0, 1, 0, 1);
  auto current = std::make_shared<EquipItem>(kCloth, 4, 0, 1, 0, 1);
  InventoryService::EquipItemInventory[kCloth] = current;
  std::vector<std::shared_ptr<EquipItem>> worn = {old, std::make_shared<EquipItem>(kCloth2, 1, 0, 1, 0, 1)};
  // Takes the place of the fixture's null hook. The hook's side walks the worn slots, and the
  // inventory supplies currentOf, which gives the record now held for an id or null when there is
  // none; a null leaves the slot as it was.
  varel::testing::ReplaceJoin repoint(ItemsJoins::Get().repointWorn,
                                      [&](const auto& currentOf) {
                                        for (auto& slot : worn)
                                          if (auto now = currentOf(slot->id)) slot = now;
                                      });
  InventoryService::UpdateRoleEquipingItem();
  EXPECT_EQ(worn[0], current);
  EXPECT_EQ(worn[1]->id, kCloth2) << "a record the inventory lacks stays";
}

}  // namespace
}  // namespace varel::game
