// The collection book: suits and standalone clothes from the tables, owned counts, the server's node
// states, red dots and the claim.
#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/tables/text_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "game/collection/collection_service.h"
#include "game/items/inventory_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class CollectionTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    TextDB::Create();
    // Name columns hold ids of this table. Suit 2 is named by text 2 and item 6001 by text 9, so
    // the two sources of a part's name can be told apart.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 1}, {"Text", "春"}}, {{"Id", 2}, {"Text", "夏"}}, {{"Id", 9}, {"Text", "裙"}}}}});
    EquipSuitDB::Create();
    // Type 1 suits land in My_SingleSuits and type 2 in My_MultiSuits. RolePic holds role_icon
    // pairs: 2_p2 gives role 2 the icon p2, x_p has no readable role, and 3 has no icon.
    EquipSuitDB::gi()->Init(json{{"EquipSuit",
                                  {{{"Id", 1}, {"Name", 1}, {"Type", 1}},
                                   {{"Id", 2}, {"Name", 2}, {"Type", 2}, {"RolePic", "2_p2|4_p4|x_p|3"}},
                                   {{"Id", 3}, {"Name", 1}, {"Type", 1}}}}});
    ItemEquipDB::Create();
    // Suit 1's clothes are listed as 5003, 5002, 5001. Sorting by position and then id gives 5002,
    // 5003, 5001, which differs from both table order and plain id order. Rows with SuitId 0 are
    // the standalone candidates.
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", 5003}, {"RoleId", 2}, {"Position", 3}, {"SuitId", 1}},
                                   {{"Id", 5002}, {"RoleId", 2}, {"Position", 3}, {"SuitId", 1}},
                                   {{"Id", 5001}, {"RoleId", 2}, {"Position", 5}, {"SuitId", 1}},
                                   {{"Id", 6001}, {"RoleId", 2}, {"Position", 3}, {"SuitId", 2}},
                                   {{"Id", 6002}, {"RoleId", 3}, {"Position", 1}, {"SuitId", 2}},
                                   {{"Id", 7001}, {"RoleId", 2}, {"SuitId", 0}},
                                   {{"Id", 7002}, {"RoleId", 2}, {"SuitId", 0}},
                                   {{"Id", 7003}, {"RoleId", 2}, {"SuitId", 0}},
                                   {{"Id", 7004}, {"RoleId", 0}, {"SuitId", 0}},
                                   {{"Id", 7005}, {"RoleId", 2}, {"SuitId", -1}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item",
                             {{{"Id", 6001}, {"Name", 9}},
                              {{"Id", 7001}, {"Quality", 2}},
                              {{"Id", 7002}, {"Quality", 4}},
                              {{"Id", 7003}, {"Quality", 5}}}}});
    EquipSuitRewardDB::Create();
    EquipSuitRewardDB::gi()->Init(json{{"EquipSuitReward",
                                        {{{"Id", 101}, {"SuitId", 1}, {"Sort", 1}, {"Type", 2}, {"Target", 2}},
                                         {{"Id", 102}, {"SuitId", 1}, {"Sort", 2}, {"Type", 1}},
                                         {{"Id", 201}, {"SuitId", 2}, {"Sort", 1}, {"Type", 2}, {"Target", 2}},
                                         {{"Id", 901}, {"SuitId", 99}, {"Sort", 1}}}}});
    // The fourth argument tells the three apart: it is 1 for 5002 and 6002 and 0 for 5001, so
    // being in the inventory is not enough to count as owned.
    InventoryService::EquipItemInventory.Set(5002, std::make_shared<EquipItem>(5002, 1, 0, 1, 0, 1));
    InventoryService::EquipItemInventory.Set(5001, std::make_shared<EquipItem>(5001, 1, 0, 0, 0, 1));  // none left
    InventoryService::EquipItemInventory.Set(6002, std::make_shared<EquipItem>(6002, 1, 0, 1, 0, 1));
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    CollectionService::Create();
    service = CollectionService::gi();
    // Each listener captures name by value. It points to a string literal, so it stays valid after
    // the loop ends.
    for (const char* name : {"MODULE_INIT_FINISHED", "NEW_COLLECTION_RECEIVED", "COLLECTION_RED_DOT", "COLLECTION_GET_REWARD_SUCCESS"})
      Messenger::AddEventListener(name, CallBack<>([this, name] { events.push_back(name); }));
  }

  // Builds one suit's server state: nodes are the reward nodes already received, actives those
  // whose goal is reached. A node in actives but not in nodes is claimable.
  static EquipSuitInfo Info(int suit, std::vector<int> nodes, std::vector<int> actives) {
    EquipSuitInfo info;
    info.set_suit_id(suit);
    for (int n : nodes) info.add_nodes(n);
    for (int a : actives) info.add_actives(a);
    return info;
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<CollectionService> service;
  std::vector<std::string> events;
};

TEST_F(CollectionTest, TheModelFromTheTables) {
  // Builds the model from tables and inventory alone, without a server reply, so the received and
  // active states are still at their start values.
  service->InitModel();
  auto single = *service->My_SingleSuits.Find(1);
  EXPECT_EQ(single->EquipIDs, (std::vector<int>{5002, 5003, 5001}));  // by position, then id
  EXPECT_EQ(single->BelongingRoleID, 2);
  EXPECT_EQ(single->TotalCount, 3);
  EXPECT_EQ(single->curHave, 1);  // 5001 is held with amount 0
  // No clothes row names suit 3, so there is no role to take and the id stays 0.
  EXPECT_EQ((*service->My_SingleSuits.Find(3))->BelongingRoleID, 0);
  auto multi = *service->My_MultiSuits.Find(2);
  // RolePic also names role 4, but parts come from the clothes rows, which give suit 2 just roles
  // 2 and 3.
  ASSERT_EQ(multi->RoleEquips.size(), 2u);
  EXPECT_EQ((*multi->RoleEquips.Find(2))->Name, std::optional<std::string>("裙"));  // its suit piece's name
  EXPECT_EQ((*multi->RoleEquips.Find(3))->Name, std::optional<std::string>("夏"));  // the suit's
  EXPECT_EQ((*multi->RoleEquips.Find(2))->Icon, std::optional<std::string>("p2"));
  // The piece "3" carries no icon, so the optional stays empty.
  EXPECT_FALSE((*multi->RoleEquips.Find(3))->Icon);
  EXPECT_EQ(multi->TotalCount, 2);
  EXPECT_EQ(multi->curHave, 1);
  EXPECT_EQ(*service->StandaloneEquips.Find(2), (std::vector<int>{7002, 7001}));  // quality 4 first; 5 dropped
  // Far fewer roles than eight have standalone rows in the table, so a key being present does not
  // mean that its list holds clothes.
  EXPECT_EQ(service->StandaloneEquips.size(), 8u);
  // One entry per reward row, 101, 102, 201 and 901, even though 901 names suit 99, which the suit
  // table lacks.
  EXPECT_EQ(service->SortRewardReceived.size(), 4u);
  EXPECT_FALSE(service->NeedShowOverAllRedDot());
}

TEST_F(CollectionTest, ServerStatesRaiseRedDotsAndCountForTheBonus) {
  service->InitializeData();
  l2c_suit_init reply;
  *reply.add_suits() = Info(1, {1}, {1, 2});
  *reply.add_suits() = Info(77, {}, {1});  // unknown suit: only a red-dot entry
  net->Receive(LOGIC_MSG_L2C_SUIT_INIT, reply.SerializeAsString());
  driver.Step();
  // The finish notice comes last, so whoever waits for it can already read the saved states and
  // dots. The bonus event comes once for the whole reply, not once per suit.
  EXPECT_EQ(events, (std::vector<std::string>{"NEW_COLLECTION_RECEIVED", "COLLECTION_RED_DOT", "MODULE_INIT_FINISHED"}));
  auto& rewards = (*service->My_SingleSuits.Find(1))->Rewards;
  EXPECT_TRUE((*rewards.Find(1))->Received);
  EXPECT_TRUE((*rewards.Find(2))->Actived);
  // The key is the reward row's Id, here suit 1's node 2. That node is active but not yet
  // received, and being active is enough to count.
  EXPECT_TRUE(*service->SortRewardReceived.Find(102));
  EXPECT_TRUE(service->NeedShowOverAllRedDot());
  EXPECT_TRUE(service->SingleSuitRedDot());
  EXPECT_TRUE(service->RoleSingleSuitRedDot(2));
  EXPECT_FALSE(service->MultiSuitRedDot());
  // Suit 77 has an active node in the message but no node in the model, so its entry exists and is
  // false. Dereferencing Find relies on the entry being there.
  EXPECT_FALSE(*service->RedDot.Find(77));

  // A push that names no active node: the red dot goes, the bonus stays until the next login.
  events.clear();
  l2c_suit_upd push;
  *push.mutable_suit() = Info(1, {1}, {});
  net->Receive(LOGIC_MSG_L2C_SUIT_UPD, push.SerializeAsString());
  driver.Step();
  // A push raises neither the bonus event nor the finish notice; those belong to the initial load
  // checked above.
  EXPECT_EQ(events, std::vector<std::string>{"COLLECTION_RED_DOT"});
  EXPECT_FALSE(service->NeedShowOverAllRedDot());
  EXPECT_TRUE(*service->SortRewardReceived.Find(102));
}

TEST_F(CollectionTest, AFailedLoginStillReports) {
  service->InitializeData();
  // The error is keyed by the request's id, not the reply's. The finish notice must still come, or
  // a login that waits for it would never go on.
  net->ReceiveError(LOGIC_MSG_C2L_SUIT_INIT);
  driver.Step();
  EXPECT_EQ(events, std::vector<std::string>{"MODULE_INIT_FINISHED"});
}

TEST_F(CollectionTest, AClaimMarksTheActiveNodesAndShowsWhatWasGranted) {
  service->InitModel();
  // Sets node 2 active and not received without going through the network, which makes it the one
  // node the claim can take.
  service->SaveEquipSuitInfo(Info(1, {}, {2}));
  int done = 0;
  service->GetSuitReward(1, CallBack<>([&] { ++done; }));
  l2c_suit_reward reply;
  // The reply filled in here carries the granted coins but no suit or node, so marking node 2
  // received rests on what the service knew when it sent the claim.
  auto* ele = reply.add_eles();
  ele->set_etype(GAME_ELE_T_COIN);
  ele->set_ncount(500);
  net->Receive(LOGIC_MSG_L2C_SUIT_REWARD, reply.SerializeAsString());
  driver.Step();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"NEW_COLLECTION_RECEIVED", "COLLECTION_GET_REWARD_SUCCESS"}));
  EXPECT_TRUE((*(*service->My_SingleSuits.Find(1))->Rewards.Find(2))->Received);
  EXPECT_FALSE(service->NeedShowOverAllRedDot());
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);

  // Nothing active: no bonus event, no popup for an empty grant, still success.
  events.clear();
  // needShows is shared static state; without clearing it, the first claim's popup would still be
  // counted below.
  PopupMessageManager::needShows.clear();
  // Suit 3 has no reward rows, and the claim is sent without a callback, which is optional.
  service->GetSuitReward(3);
  net->Receive(LOGIC_MSG_L2C_SUIT_REWARD, l2c_suit_reward().SerializeAsString());
  driver.Step();
  EXPECT_EQ(events, std::vector<std::string>{"COLLECTION_GET_REWARD_SUCCESS"});
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

}  // namespace
}  // namespace varel::game
