// Dates over the network manager's receive path: the login's role-by-role load, the records, a date's end
// with its gifts and exclusions, choices and fates.
#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>

#include "config/tables/character_tables.h"
#include "config/tables/engagement_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/items/resource.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_service.h"
#include "game/engagement/tests/engagement_test_support.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "tests/support/sent_frames.h"
#include "tools/waits.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Dates 101 and 102 belong to role 2 and 301 to role 3, with one fate for each role. The tests
// read requests back from the held frames and feed answers through Push, which also steps the
// driver, so the handlers have run before the next check. A test that needs the EngagementManager
// makes it itself.
class EngagementTest : public EngagementNetTest {
 protected:
  void SetUp() override {
    EngagementNetTest::SetUp();
    EngagementDB::gi()->Init(json{{"Engagement",
                                   {{{"Id", 101}, {"RoleId", 2}, {"Type", 1}, {"ItemCost", "1_30_2"}},
                                    {{"Id", 102}, {"RoleId", 2}, {"Type", 2}},
                                    {{"Id", 301}, {"RoleId", 3}, {"Type", 2}}}}});
    DestinyDB::Create();
    DestinyDB::gi()->Init(json{{"Destiny", {{{"Id", 1}, {"RoleID", 2}, {"Engagement", "101|102"}},
                                           {{"Id", 2}, {"RoleID", 3}, {"Engagement", "301"}}}}});
    EngagementService::Create();
    service = EngagementService::gi();
  }
  static l2c_engagement_upd Record(int id, EngagementState state, std::vector<int> nodes = {}) {
    l2c_engagement_upd record;
    record.set_id(id);
    record.set_state(state);
    for (int node : nodes) record.add_nodes(node);
    return record;
  }
  static l2c_engagement_init Page(int page, int total, std::vector<l2c_engagement_upd> records) {
    l2c_engagement_init msg;
    msg.set_page_num(page);
    msg.set_total_page(total);
    for (auto& record : records) *msg.add_engagement() = record;
    return msg;
  }
  // Reads the newest held request, so it tells which role was asked last but not how often.
  int LastRoleAsked() {
    c2l_engagement_init req;
    req.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_ENGAGEMENT_INIT));
    return req.role();
  }

  std::shared_ptr<EngagementService> service;
};

// Roles load one after another from 2 to 8, and an answer, good or failed, lets the next request
// go out. The final count of updates is 1 for the first ask plus one for each of the seven roles,
// the failed one included.
TEST_F(EngagementTest, TheLoginAsksRoleAfterRoleAndAFailedRoleIsLoggedWhileTheNextIsStillAsked) {
  auto manager = EngagementManager::Create(true);
  int updates = 0;
  // Registered before InitializeData because the first update is expected by the time that call
  // returns.
  Messenger::AddEventListener("ENGAGEMENT_UPDATE", CallBack<>([&] { ++updates; }));
  service->InitializeData();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_DESTINY_REWARD_STATUS), 1);
  EXPECT_EQ(LastRoleAsked(), 2);
  EXPECT_EQ(updates, 1) << "once the first role is asked";
  engine::LogCapture log;
  // Page 1 of 2 comes before page 0 to show that a high page number does not end the role by
  // itself. The repeated node 5 is there to be dropped.
  Push(LOGIC_MSG_L2C_ENGAGEMENT_INIT, Page(1, 2, {Record(101, ENGA_FINISHED, {5, 5, 6})}));
  EXPECT_EQ(LastRoleAsked(), 2);  // waits for the second page
  Push(LOGIC_MSG_L2C_ENGAGEMENT_INIT, Page(0, 2, {Record(999, ENGA_NULL), Record(102, ENGA_ACCESSED)}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到ID为999的配置"));
  EXPECT_EQ(manager->GetInfo(999), nullptr);
  EXPECT_EQ(manager->GetInfo(101)->SerData->nodeList, (std::vector<int>{5, 6})) << "the entry holds the record, repeats dropped";
  EXPECT_TRUE(manager->GetInfo(102)->SerData->Enterd());
  EXPECT_EQ(service->rolesLoaded, 2);
  EXPECT_EQ(LastRoleAsked(), 3);
  // An error answer carries the id of the request, not of the reply. It must still close role 3,
  // or the chain would stop here and roles 4 to 8 would not be asked for.
  net->ReceiveError(LOGIC_MSG_C2L_ENGAGEMENT_INIT);
  driver.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the dates of role 3 did not load"));
  EXPECT_EQ(LastRoleAsked(), 4) << "the next role is still asked";
  for (int role = 4; role <= 8; ++role) {
    EXPECT_EQ(LastRoleAsked(), role);
    Push(LOGIC_MSG_L2C_ENGAGEMENT_INIT, Page(0, 1, {}));
  }
  EXPECT_EQ(updates, 8);
  EXPECT_FALSE(manager->GetInfo(301)->SerData->unlocked());  // no record: locked
}

// Both dates get their first record here, so a first record is not what counts: 102 arrives as
// ENGA_ACCESSED and stays quiet, while 301 arrives as ENGA_NULL, held as state 0, and is
// announced.
TEST_F(EngagementTest, OnlyAPushOfANewDateAnnouncesIt) {
  auto manager = EngagementManager::Create(true);
  service->InitializeData();
  std::vector<int> unlocked;
  Messenger::AddEventListener("ENGAGEMENT_UPDATEUNLOCK", CallBack<int>([&](int id) { unlocked.push_back(id); }));
  Push(LOGIC_MSG_L2C_ENGAGEMENT_UPD, Record(102, ENGA_ACCESSED));
  Push(LOGIC_MSG_L2C_ENGAGEMENT_UPD, Record(301, ENGA_NULL));
  EXPECT_EQ(unlocked, (std::vector<int>{301}));
  EXPECT_EQ(manager->GetInfo(301)->SerData->state, 0);
}

// The end request is put together from three sources: the nodes already in the date's record, the
// nodes played in this run, and the gifts the manager has summed up.
TEST_F(EngagementTest, ADatesEndCarriesItsNodesExclusionsAndEveryGiftUnit) {
  auto manager = EngagementManager::Create(true);
  service->InitializeData();
  Push(LOGIC_MSG_L2C_ENGAGEMENT_UPD, Record(101, ENGA_ACCESSED, {7, 8}));
  manager->SelectEngagementID = 101;
  manager->SelectRoleID = 2;
  service->StartEngagement(101);
  auto owned50 = std::make_shared<Resource>(50, 10), owned51 = std::make_shared<Resource>(51, 1);
  // Two gifts of item 50 merge into one entry of 2 + 3 = 5, and the owned stock drops from 10 to 5
  // on sending, without waiting for an answer.
  manager->SendGift(owned50, 2);
  manager->SendGift(owned50, 3);
  manager->SendGift(owned51, 1);
  c2l_engagement_present present;
  ASSERT_TRUE(present.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_ENGAGEMENT_PRESENT)));
  EXPECT_EQ(present.engagement_id(), 101);
  EXPECT_EQ(present.charater_id(), 2);
  EXPECT_EQ(owned50->Amount, 5);
  ASSERT_EQ(manager->curSendGiftResource->size(), 2u);
  EXPECT_EQ(manager->curSendGiftResource->front()->Amount, 5) << "a later gift never overwrites the sum";
  // A played node lists its exclusions as {node, group id}. The record has 7 and 8, so 8 is not
  // added twice, 0 is dropped, and 9 and 10 follow. Group 102 collects 20 and 22 across two played
  // nodes, with the second 20 dropped, and -1 forms a group of its own.
  std::vector<PlayedNode> played = {{8, {}}, {9, {{20, 102}, {21, -1}}}, {0, {}}, {10, {{22, 102}, {20, 102}}}};
  service->RequesStoryAccountReward(101, 4, played);
  c2l_ends_engagement sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_ENDS_ENGAGEMENT)));
  EXPECT_EQ(std::vector<uint32_t>(sent.choosed_nodes().begin(), sent.choosed_nodes().end()),
            (std::vector<uint32_t>{7, 8, 9, 10}));
  ASSERT_EQ(sent.mutex_nodes_size(), 2);
  EXPECT_EQ(sent.mutex_nodes(0).id(), 102);
  EXPECT_EQ(std::vector<int>(sent.mutex_nodes(0).nodes().begin(), sent.mutex_nodes(0).nodes().end()),
            (std::vector<int>{20, 22}));
  EXPECT_EQ(sent.mutex_nodes(1).id(), -1);
  EXPECT_EQ(sent.mutex_nodes(0).type(), MUTEX_NODE_TYPE_ENGAGEMENT);
  ASSERT_EQ(sent.gifts_size(), 6);  // 2 + 3 units of 50, 1 of 51, each of count 1
  EXPECT_EQ(sent.gifts(4).id(), 50);
  EXPECT_EQ(sent.gifts(5).id(), 51);
  EXPECT_EQ(sent.gifts(5).count(), 1);
  // No reply to the end has come, so it is the sending that empties the list.
  EXPECT_TRUE(manager->curSendGiftResource->empty());
}

// Three gifts meet three outcomes: a readable answer, an error answer and an answer that does not
// parse. The event fires for all three, but a failed gift is taken back out of the sent record,
// which leaves 2 units of 50 for the end request.
TEST_F(EngagementTest, AFailedGiftLeavesTheSentRecordAndStillMovesTheWindowOn) {
  auto manager = EngagementManager::Create(true);
  service->InitializeData();
  manager->SelectEngagementID = 101;
  service->StartEngagement(101);
  std::vector<int> announced;  // the gift's item, 0 without one
  // On failure the event carries a null gift and an empty reward list, so a listener has to test
  // the gift before reading its id.
  Messenger::AddEventListener("ENGAGEMENT_SENDGIFT",
                              CallBack<std::shared_ptr<Resource>, std::shared_ptr<l2c_return_present>,
                                       std::vector<std::shared_ptr<Resource>>>(
                                  [&](std::shared_ptr<Resource> gift, auto, std::vector<std::shared_ptr<Resource>> got) {
                                    announced.push_back(gift ? gift->id : 0);
                                    EXPECT_EQ(got.size(), gift ? 1u : 0u);
                                  }));
  auto owned = std::make_shared<Resource>(50, 10), other = std::make_shared<Resource>(51, 4);
  manager->SendGift(owned, 2);
  l2c_return_present back;
  auto* reward = back.add_rewards();
  reward->set_etype(GAME_ELE_T_ITEM);
  reward->set_nid(60);
  reward->set_ncount(1);
  Push(LOGIC_MSG_L2C_RETURN_PRESENT, back);
  manager->SendGift(owned, 3);
  net->ReceiveError(LOGIC_MSG_C2L_ENGAGEMENT_PRESENT);
  driver.Step();
  manager->SendGift(other, 4);
  // Push serialises a real message, so broken bytes have to go to Receive directly, with the
  // driver step taken by hand.
  net->Receive(LOGIC_MSG_L2C_RETURN_PRESENT, "\xff\xff");  // unreadable
  driver.Step();
  EXPECT_EQ(announced, (std::vector<int>{50, 0, 0}));
  EXPECT_EQ(service->curStoryRecieveGiftsList.size(), 1u);
  service->RequesStoryAccountReward(101, 1, {});
  c2l_ends_engagement sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_ENDS_ENGAGEMENT)));
  ASSERT_EQ(sent.gifts_size(), 2) << "only the gift the server took";
  EXPECT_EQ(sent.gifts(1).id(), 50);
}

// The size is checked on the client: the failure callback must have run when the call returns, as
// no driver step follows, and the number of held end requests must not rise.
TEST_F(EngagementTest, AnEndTooLargeForOneFrameIsRefusedBeforeSendingAndFails) {
  service->InitializeData();
  auto manager = EngagementManager::Create(true);
  service->StartEngagement(101);
  // 2000 gift entries pass the 4096-byte frame; a count the server let the player own (and give) may be any
  // int, and building its entries stops past what a frame could hold.
  for (int count : {2000, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(count);
    manager->curSendGiftResource = std::make_shared<std::vector<std::shared_ptr<Resource>>>(
        1, std::make_shared<Resource>(50, count));
    const int before = varel::testing::HeldCount(LOGIC_MSG_C2L_ENDS_ENGAGEMENT);
    bool failed = false, settled = false;
    engine::LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    service->RequesStoryAccountReward(101, 1, {},
                                      CallBack<std::shared_ptr<l2c_ends_engagement>>([&](auto) { settled = true; }),
                                      CallBack<>([&] { failed = true; }));
    // Building one entry per unit for the largest int would run far past this limit, so the time
    // check catches a loop that does not stop near the frame size.
    EXPECT_LT(std::chrono::steady_clock::now() - started, varel::testing::kMustCome) << "the refusal waited";
    EXPECT_TRUE(failed);
    EXPECT_FALSE(settled);
    EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_ENDS_ENGAGEMENT), before);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not sent"));
  }
}

TEST_F(EngagementTest, ErrorAnswersAndRefusalsChangeNothing) {
  auto manager = EngagementManager::Create(true);
  service->InitializeData();
  Push(LOGIC_MSG_L2C_ENGAGEMENT_UPD, Record(301, ENGA_FINISHED));
  int started = 0, unlocked = 0;
  service->StartEngagement(301, CallBack<>([&] { ++started; }));
  Push(LOGIC_MSG_L2C_START_ENGAGEMENT, l2c_start_engagement());  // result false
  service->StartEngagement(301, CallBack<>([&] { ++started; }));
  net->ReceiveError(LOGIC_MSG_C2L_START_ENGAGEMENT);
  driver.Step();
  EXPECT_EQ(started, 0);

  std::vector<int> storyTold;
  {
    varel::testing::ReplaceJoin telling(EngagementJoins::Get().choiceUnlocked,
                                        [&](int node) { storyTold.push_back(node); });
    // The codes ask for nodes 42, 41 and 40 in that order. Code 2 refuses while 1 and 0 both
    // grant, so 41 and 40 are recorded in the order of their answers. The reply sets no node id
    // here, so the service has to know the node from its own request.
    for (int retcode : {2, 1, 0}) {
      service->AskUnlockStoryChoice(301, 40 + retcode, CallBack<>([&] { ++unlocked; }));
      l2c_unlock_engagement_node reply;
      reply.set_retcode(retcode);
      Push(LOGIC_MSG_L2C_UNLOCK_ENGAGEMENT_NODE, reply);
    }
  }
  EXPECT_EQ(unlocked, 2);
  EXPECT_EQ(manager->GetInfo(301)->SerData->unlockNodeList, (std::vector<int>{41, 40}));
  EXPECT_EQ(storyTold, (std::vector<int>{41, 40})) << "the running story's choice opens on each granted unlock";
}

// A second tap before the answer sends nothing; the answer, granted or refused, lets the next one through.
TEST_F(EngagementTest, AStartAndTheUnlocksGoOnceUntilTheirAnswer) {
  auto manager = EngagementManager::Create(true);
  service->InitializeData();
  using varel::testing::HeldCount;
  service->StartEngagement(301);
  service->StartEngagement(301);
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_START_ENGAGEMENT), 1);
  Push(LOGIC_MSG_L2C_START_ENGAGEMENT, l2c_start_engagement());  // refused: result false
  service->StartEngagement(301);
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_START_ENGAGEMENT), 2);
  net->ReceiveError(LOGIC_MSG_C2L_START_ENGAGEMENT);
  driver.Step();
  service->StartEngagement(301);
  service->StartEngagement(301);
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_START_ENGAGEMENT), 3) << "an error answer opens it too";

  // The item unlock is a plain send that nothing answers when it is refused: it is not held, or a refused
  // unlock would leave the date locked until the next login (its confirmation takes one tap anyway).
  service->AskUnlockFromItem(101);
  service->AskUnlockFromItem(101);
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_ENGAGEMENT_UNLOCK), 2);

  // The repeated 40 is dropped while 41 goes out, which makes two requests. Two refusals then
  // release both choices, and the next ask for 40 brings the total to 3.
  service->AskUnlockStoryChoice(301, 40);
  service->AskUnlockStoryChoice(301, 40);
  service->AskUnlockStoryChoice(301, 41);
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_UNLOCK_ENGAGEMENT_NODE), 2) << "each choice on its own";
  l2c_unlock_engagement_node refused;
  refused.set_retcode(2);
  Push(LOGIC_MSG_L2C_UNLOCK_ENGAGEMENT_NODE, refused);
  Push(LOGIC_MSG_L2C_UNLOCK_ENGAGEMENT_NODE, refused);
  service->AskUnlockStoryChoice(301, 40);
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_UNLOCK_ENGAGEMENT_NODE), 3);
  EXPECT_TRUE(manager->GetInfo(301)->SerData->unlockNodeList.empty());
}

// The rows stand with level 2 first, so the result must not rest on their order. Level 1 takes 100
// and level 2 takes 50: a total of 149 leaves 149 - 100 = 49, and 150 fills both and shows 0. A
// total past the last level, such as 500, shows 0 as well.
TEST_F(EngagementTest, TheExpShownIsTheExpWithinTheLevel) {
  FavorabilityExpDB::Create();
  FavorabilityExpDB::gi()->Init(json{{"FavorabilityExp", {{{"Id", 2}, {"Level", 2}, {"Exp", 50}}, {{"Id", 1}, {"Level", 1}, {"Exp", 100}}}}});
  const std::pair<int, int> cases[] = {{0, 0}, {99, 99}, {100, 0}, {149, 49}, {150, 0}, {500, 0}};
  for (auto [total, shown] : cases) EXPECT_EQ(EngagementService::ExpWithinLevel(total), shown) << total;
}

}  // namespace
}  // namespace varel::game
