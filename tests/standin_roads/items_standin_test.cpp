// Items, memory-power cards and suits changed through the client's services on the stand-in: the server keeps
// each change in the account and pushes it, and the client's counts, slots and bonuses follow the pushes.
#include <nlohmann/json.hpp>

#include "config/constant_db.h"
#include "config/role_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/memory_power_tables.h"
#include "config/tables/workshop_tables.h"
#include "game/shop/resource_purchase_service.h"
#include "proto/logic.pb.h"
#include "tests/standin_roads/roster_login_support.h"
#include "tools/waits.h"

namespace varel::game {
namespace {

using nlohmann::json;

class ItemsStandInTest : public testing::RosterLoginTest {
 protected:
  // Tables and account are in place before the login on the last line, so whatever the login loads
  // finds them. A failed assertion in here is fatal, and the test body is then not run.
  void SetUp() override {
    RosterLoginTest::SetUp();
    ResourcePurchaseService::Create();
    RoleAttributeDB::Create();
    RoleAttributeDB::gi()->Init(json{{"RoleAttribute",
                                      {{{"Id", 1}, {"RoleId", 1}, {"Level", 1}, {"Attribute", "1_100|2_10|3_5|4_3|5_50"}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 190002}, {"Type", 19}}, {{"Id", 104002}, {"Type", 1}}, {{"Id", 10001}, {"Type", 1}}}}});
    ConstantDB::Create();
    // UseVitalityItems is given a count and no item id; the tests see it take item 10001, the id
    // held here.
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "VitalityItemId"}, {"Value", "10001"}}}}});
    EquipSuitDB::Create();
    EquipSuitDB::gi()->Init(json{{"EquipSuit", {{{"Id", 1}, {"Type", 1}}}}});
    EquipSuitRewardDB::Create();
    // Attr reads role, attribute, amount: node 1 gives role 1 three of attribute 2, node 2 gives
    // it 40 of attribute 1.
    EquipSuitRewardDB::gi()->Init(json{{"EquipSuitReward", {{{"Id", 11}, {"SuitId", 1}, {"Sort", 1}, {"Attr", "1_2_3"}},
                                                            {{"Id", 12}, {"SuitId", 1}, {"Sort", 2}, {"Attr", "1_1_40"}}}}});
    MemoryPowerDB::Create();
    MemoryPowerDB::gi()->Init(json{{"MemoryPower", {{{"Id", 11}, {"RoleId", 1}, {"MaxLevel", 3}, {"CostRatio", 1}, {"Attr1", "1_10"}},
                                                    {{"Id", 12}, {"RoleId", 1}, {"MaxLevel", 3}, {"CostRatio", 1}, {"Attr1", "1_10"}}}}});
    MemoryPowerLeverInfoDB::Create();
    MemoryPowerLeverInfoDB::gi()->Init(json{{"MemoryPowerLeverInfo", {{{"Id", 1}, {"Exp", 100}, {"Attr", "1_2"}}}}});
    MemoryPowerPositionDB::Create();
    // The ids 201 to 203 are role 1's positions 1 to 3. EquipMF takes the id, while Slot() takes
    // the position.
    MemoryPowerPositionDB::gi()->Init(json{{"MemoryPowerPosition", {{{"Id", 201}, {"RoleId", 1}, {"Position", 1}},
                                                                    {{"Id", 202}, {"RoleId", 1}, {"Position", 2}},
                                                                    {{"Id", 203}, {"RoleId", 1}, {"Position", 3}}}}});
    // The tests' numbers come from here. Card 12 sits in slot 201, 202 is unlocked and empty, and
    // 203 has no unlock. Suit node 2 is active but not among the claimed nodes. The tests index
    // items, posInfos and suits by place, so the order of these arrays matters.
    ASSERT_TRUE(AddAccount("cal", R"({
      "initialize": {"name": "Cal", "money": "100", "diamond": 40, "freeDiamond": 10, "vitality": 5},
      "resourcePurchase": {"vitality": {"left": 1, "cost": 30, "gain": 60}},
      "vitalityItems": {"10001": 20},
      "characters": [{"id": 1, "level": 1, "relation": "CHARACTER_RELATION_BOSOM", "inphalanx": true}],
      "items": [{"id": 190002, "count": 3}, {"id": 104002, "count": 1}, {"id": 10001, "count": 4}],
      "memory": {"cgInfos": [{"cgid": 11}, {"cgid": 12}],
                 "posInfos": [{"positionId": 201, "unlock": true, "cgid": 12, "powerType": 1},
                              {"positionId": 202, "unlock": true}, {"positionId": 203}]},
      "suits": [{"suitId": 1, "nodes": [1], "actives": [1, 2]}]})"));
    ASSERT_TRUE(LogIn("cal", [&] { return completed == 1; }));
  }

  // Parsed anew on each call, so it shows the account as the server holds it at that moment.
  json Player() const { return json::parse(standIn->accounts.Find("cal")->player); }
  // Both lookups are dereferenced unchecked: role 1 and the position must exist, which holds for
  // positions 1 to 3 after the login.
  std::shared_ptr<MemoryForceSlot> Slot(int position) const {
    return *MemoryForceService::gi()->RoleMemoryForceSlots.Find(1)->Find(position);
  }

};

TEST_F(ItemsStandInTest, AChoicePackageGivesTheChosenItemAndBothCountsArePushed) {
  auto inventory = InventoryService::gi();
  ASSERT_EQ(inventory->GetItemNum(190002), 3);
  PTGameElement chosen;
  chosen.set_etype(GAME_ELE_T_ITEM);
  chosen.set_nid(104002);
  chosen.set_ncount(2);
  std::vector<PTGameElement> given;
  int errors = 0;
  ResourcePurchaseService::gi()->UsePackageItem(190002, 2, &chosen, CallBack<std::vector<PTGameElement>>([&](auto g) { given = g; }),
                                                CallBack<>([&] { ++errors; }));
  ASSERT_TRUE(Pump([&] { return !given.empty(); }));
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].nid(), 104002);
  // Two packages opened at two of the chosen item each give 4, so the held count goes from 1 to 5
  // while the packages go from 3 to 1.
  EXPECT_EQ(given[0].ncount(), 4);
  // The pushes came before the reply.
  EXPECT_EQ(inventory->GetItemNum(190002), 1);
  EXPECT_EQ(inventory->GetItemNum(104002), 5);
  EXPECT_EQ(Player()["items"][0], json::parse(R"({"id": 190002, "count": 1})"));
  EXPECT_EQ(Player()["items"][1], json::parse(R"({"id": 104002, "count": 5})"));

  // More than are held: refused, nothing changes.
  ResourcePurchaseService::gi()->UsePackageItem(190002, 2, &chosen, CallBack<std::vector<PTGameElement>>(),
                                                CallBack<>([&] { ++errors; }));
  ASSERT_TRUE(Pump([&] { return errors == 1; }));
  EXPECT_EQ(inventory->GetItemNum(190002), 1);
  EXPECT_EQ(inventory->GetItemNum(104002), 5);
}

TEST_F(ItemsStandInTest, ACardSetIntoASlotLeavesTheSlotItHeldAndThePushMovesIt) {
  ASSERT_EQ(Slot(1)->selectMemoryForceID, 12);
  int equipped = 0;
  std::string refused;
  // Arguments are the position id, the card and the chosen attribute option, which comes back as
  // selectMemoryForceAttrID.
  MemoryForceService::gi()->EquipMF(202, 12, 2, CallBack<>([&] { ++equipped; }),
                                    CallBack<std::string>([&](std::string why) { refused = why; }));
  ASSERT_TRUE(Pump([&] { return equipped == 1; }));
  // A card sits in one slot at a time, and 0 stands for an empty slot on both the client and the
  // server.
  EXPECT_EQ(Slot(1)->selectMemoryForceID, 0);
  EXPECT_EQ(Slot(2)->selectMemoryForceID, 12);
  EXPECT_EQ(Slot(2)->selectMemoryForceAttrID, 2);
  EXPECT_EQ(Player()["memory"]["posInfos"][1]["cgid"], 12);
  EXPECT_EQ(Player()["memory"]["posInfos"][0]["cgid"], 0);

  // A locked slot refuses the card with the server's code; the client's slots stay as they are.
  MemoryForceService::gi()->EquipMF(203, 11, 1, CallBack<>([&] { ++equipped; }),
                                    CallBack<std::string>([&](std::string why) { refused = why; }));
  ASSERT_TRUE(Pump([&] { return !refused.empty(); }));
  // The counter is shared with the first call, so 1 means the refused card did not also run the
  // success callback.
  EXPECT_EQ(equipped, 1);
  EXPECT_EQ(Slot(3)->selectMemoryForceID, 0);
}

TEST_F(ItemsStandInTest, ClaimingASuitMarksItsNodesAndKeepsTheBonus) {
  auto collection = CollectionService::gi();
  // This refers into the suit object itself, so the check after the claim sees the update only
  // because that same object is changed in place.
  auto& rewards = (*collection->My_SingleSuits.Find(1))->Rewards;
  ASSERT_FALSE((*rewards.Find(2))->Received);
  // The red dot is lit while an active node is unclaimed, here node 2, and goes out with the
  // claim.
  EXPECT_TRUE(*collection->RedDot.Find(1));
  int claimed = 0;
  collection->GetSuitReward(1, CallBack<>([&] { ++claimed; }));
  ASSERT_TRUE(Pump([&] { return claimed == 1; }));
  EXPECT_TRUE((*rewards.Find(2))->Received);
  EXPECT_FALSE(*collection->RedDot.Find(1));
  EXPECT_EQ(Player()["suits"][0]["nodes"], json::parse("[1, 2]"));
  // Both nodes' attributes count for role 1.
  EXPECT_EQ(attr->roleCollectionAttr[1][2], 3);
  EXPECT_EQ(attr->roleCollectionAttr[1][1], 40);
  // 100 is the role's base from RoleAttribute, 40 comes from suit node 2.
  EXPECT_EQ(attr->roleAttr[1][1], 100 + 40 + 20);  // with card 12's option in slot 201

  // Nothing is left to claim: the server refuses, the success does not run again.
  standIn->logic.ClearReceived();
  // The received list was cleared first, so the wait below can only be met by this second request.
  // The pump after it has a condition that never holds, which leaves a late success time to show
  // up in the counter.
  collection->GetSuitReward(1, CallBack<>([&] { ++claimed; }));
  ASSERT_TRUE(standIn->logic.WaitForReceived(LOGIC_MSG_C2L_SUIT_REWARD, 1, varel::testing::kMustCome));
  (void)Pump([] { return false; }, 100);
  EXPECT_EQ(claimed, 1);
}

TEST_F(ItemsStandInTest, UsingItemsAndBuyingVitalityChangeTheAccountThroughItsPushes) {
  auto inventory = InventoryService::gi();
  auto purchases = ResourcePurchaseService::gi();
  const auto vitality = [] { return AccountDataService::gi()->getAccountData().vitality; };
  ASSERT_EQ(vitality(), 5);

  purchases->UseItem(104002, 1);
  ASSERT_TRUE(Pump([&] { return inventory->GetItemNum(104002) == 0; }));
  purchases->UseVitalityItems(3);
  // The item push comes before the player's: wait for both.
  ASSERT_TRUE(Pump([&] { return inventory->GetItemNum(10001) == 1 && vitality() == 5 + 3 * 20; }));

  // Paid from the free diamonds first; the one purchase left is spent.
  purchases->ConfirmBuy(ResourcePurchaseService::kVitality);
  // Vitality goes from 65 to 125 with the gain of 60. Diamond() counts both kinds: 40 + 10 - 30 =
  // 20, with 10 paid from the free ones and 20 from the others.
  ASSERT_TRUE(Pump([&] { return vitality() == 125 && inventory->Diamond() == 20; }));
  EXPECT_EQ(Player()["initialize"]["freeDiamond"], 0);
  EXPECT_EQ(Player()["resourcePurchase"]["vitality"]["left"], 0);

  // Nothing left to buy, more items than held: refused, nothing changes.
  standIn->logic.ClearReceived();
  // By now no purchase is left, one 10001 is held against the two asked for, and no 104002
  // remains.
  purchases->ConfirmBuy(ResourcePurchaseService::kVitality);
  purchases->UseVitalityItems(2);
  purchases->UseItem(104002, 1);
  ASSERT_TRUE(standIn->logic.WaitForReceived(LOGIC_MSG_C2L_USE_ITEM, 1, varel::testing::kMustCome));
  (void)Pump([] { return false; }, 100);
  EXPECT_EQ(vitality(), 125);
  EXPECT_EQ(inventory->Diamond(), 20);
  EXPECT_EQ(inventory->GetItemNum(10001), 1);
  // An item used up keeps its row with a count of 0, so index 1 still means 104002.
  EXPECT_EQ(Player()["items"][1]["count"], 0);
}

}  // namespace
}  // namespace varel::game
