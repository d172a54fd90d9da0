// Friends over the network manager's receive path: the paged lists, the pushes, requests and their
// results, the own profile's likes and packages, titles and badges.
#include <chrono>
#include <climits>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "config/tables/friend_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"
#include "game/friends/friend_service.h"
#include "engine/platform/host.h"
#include "net/auth_processor.h"
#include "net/http_service.h"
#include "net/network_manager.h"
#include "core/notif.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "tools/waits.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Plays the server for FriendService: a test calls the service, reads the held request where it
// matters, then feeds a reply or a push through NetworkManager and checks the model, the events
// and the tips.
class FriendsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2290}, {"Text", "not found"}}, {{"Id", 2297}, {"Text", "liked"}},
                                      {{"Id", 2699}, {"Text", "got <p1>"}}, {{"Id", 9001}, {"Text", "Star"}},
                                      {{"Id", 9002}, {"Text", "Bright"}}, {{"Id", 9003}, {"Text", "Lady"}},
                                      {{"Id", 2264}, {"Text", "online"}}, {{"Id", 2319}, {"Text", "m"}},
                                      {{"Id", 2316}, {"Text", "h"}}, {{"Id", 2263}, {"Text", "d"}},
                                      {{"Id", 2262}, {"Text", "mo"}}}}});
    TitleDB::Create();
    // Name points into the text table above. Type gives the part, 1 prefix, 3 midfix and 2
    // postfix, so ids 1, 2 and 3 in that order read StarBrightLady.
    TitleDB::gi()->Init(json{{"Title", {{{"Id", 1}, {"Type", 1}, {"Name", 9001}}, {{"Id", 2}, {"Type", 3}, {"Name", 9002}},
                                        {{"Id", 3}, {"Type", 2}, {"Name", 9003}}}}});
    BadgeDB::Create();
    // Badge 5 borrows text 9001, which is why gaining it shows a tip with the word Star.
    BadgeDB::gi()->Init(json{{"Badge", {{{"Id", 5}, {"Name", 9001}}}}});
    FriendService::Create();
    service = FriendService::gi();
    // The queue is static and outlives a test, so tips left by an earlier one are dropped here.
    PopupMessageManager::needShows.clear();
  }
  // The step after Receive gives the service its turn to handle the message, so the caller can
  // check the outcome on the next line. A message with nothing set serializes to an empty body,
  // which several tests send on purpose.
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Sets only the time, the account and the name; a test that needs a level, an activity mark or a
  // picture adds it to the message afterwards.
  static FriendRelationMsgData Relation(uint32_t account, int64_t time, const std::string& name = "") {
    FriendRelationMsgData relation;
    relation.set_add_relation_time(time);
    relation.mutable_data()->set_account_id(account);
    relation.mutable_data()->set_name(name);
    return relation;
  }
  // Reading also empties the queue, so each call returns just the tips shown since the previous
  // call.
  std::vector<std::string> Tips() {
    std::vector<std::string> tips;
    for (const auto& shown : PopupMessageManager::needShows) tips.push_back(shown->Text());
    PopupMessageManager::needShows.clear();
    return tips;
  }
  // Works for friends and applications alike, since both records carry data. The list's order is
  // kept, so comparing the result checks the order as well.
  template <class Entry>
  static std::vector<uint32_t> Accounts(const std::vector<std::shared_ptr<Entry>>& list) {
    std::vector<uint32_t> ids;
    for (const auto& entry : list) ids.push_back(entry->data->account_id());
    return ids;
  }
  // Null when the account is not a friend; the tests dereference it only for accounts they have
  // pushed as friends.
  std::shared_ptr<Friend_FriendData> FriendOf(uint32_t id) { return service->model->GetDataFromFriendList(id); }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<FriendService> service;
};

TEST_F(FriendsTest, TheLoginSendsItsFourLoadsAndMergesTheListPages) {
  service->Init();
  const auto sent = varel::testing::HeldSends();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].id, LOGIC_MSG_C2L_FRIEND_PERSONAL_DATA_INIT);
  EXPECT_EQ(sent[1].id, LOGIC_MSG_C2L_FRIEND_INIT);
  EXPECT_EQ(sent[2].id, LOGIC_MSG_C2L_TITLE_INIT);
  EXPECT_EQ(sent[3].id, LOGIC_MSG_C2L_BADGE_INIT);

  l2c_friend_init page;
  page.set_total_page(2);
  page.set_page_num(5);
  *page.add_friend_data() = Relation(3000000000u, 1, "old");  // above 2^31 stays unsigned
  *page.add_friend_data() = Relation(7, 2);
  *page.add_apply_data() = Relation(8, 10);
  Push(LOGIC_MSG_L2C_FRIEND_INIT, page);
  // Two pages were announced and one has come, so nothing reaches the model yet: a half-loaded
  // list is never shown as the whole one.
  EXPECT_TRUE(service->model->friendList.empty());
  page.Clear();
  page.set_page_num(1);
  *page.add_friend_data() = Relation(3000000000u, 1, "new");  // the later page's record, at its place
  *page.add_apply_data() = Relation(8, 30);  // applications are not tested for repeats
  *page.add_apply_data() = Relation(9, 20);
  // Clear also dropped total_page, so this page announces no total of its own and still completes
  // the list.
  Push(LOGIC_MSG_L2C_FRIEND_INIT, page);
  // Account 3000000000 came on both pages and is listed once, in its first place but with the
  // later name. The order is that of arrival, not of the add time: its time is 1 and that of
  // account 7 is 2.
  EXPECT_EQ(Accounts(service->model->friendList), (std::vector<uint32_t>{3000000000u, 7}));
  EXPECT_EQ(service->model->friendList[0]->data->name(), "new");
  // The times are 10 and 30 for account 8 and 20 for account 9. Sorted downwards that is 30, 20,
  // 10, hence 8, 9, 8.
  EXPECT_EQ(Accounts(service->model->friendApplyList), (std::vector<uint32_t>{8, 9, 8}));  // largest time first
  EXPECT_FALSE(service->applyViewed);
}

TEST_F(FriendsTest, PushesChangeTheListsAndPushesWithoutTheirRecordAreSkipped) {
  service->Init();
  l2c_friend_init page;
  *page.add_friend_data() = Relation(7, 2);
  Push(LOGIC_MSG_L2C_FRIEND_INIT, page);
  std::vector<std::string> events;
  // The name is captured by value because the loop variable is gone by the time an event arrives;
  // events is a reference shared by both listeners.
  for (const char* name : {"FRIENDUPDATE", "APPLYUPDATE"})
    Messenger::AddEventListener(name, CallBack<>([&events, name] { events.push_back(name); }));
  std::vector<uint32_t> removed;
  Messenger::AddEventListener("FRIENDREMOVE", CallBack<uint32_t>([&](uint32_t id) { removed.push_back(id); }));

  engine::LogCapture log;
  Push(LOGIC_MSG_L2C_FRIEND_DATA_UPD, l2c_friend_data_upd());
  Push(LOGIC_MSG_L2C_FRIEND_APPLY_UPD, l2c_friend_apply_upd());
  Push(LOGIC_MSG_L2C_FRIEND_RELATION_UPD, l2c_friend_relation_upd());
  // One error for each of the three pushes whose data field is not set. The checks below make sure
  // that they leave no trace in the lists and raise no event.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
  EXPECT_TRUE(service->model->friendApplyList.empty());  // never a default entry
  EXPECT_EQ(service->model->friendList.size(), 1u);
  EXPECT_TRUE(events.empty());

  l2c_friend_apply_upd apply;
  *apply.mutable_data() = Relation(8, 5, "a");
  Push(LOGIC_MSG_L2C_FRIEND_APPLY_UPD, apply);
  *apply.mutable_data() = Relation(8, 99, "b");
  Push(LOGIC_MSG_L2C_FRIEND_APPLY_UPD, apply);  // the profile changes, the time stays
  ASSERT_EQ(service->model->friendApplyList.size(), 1u);
  EXPECT_EQ(service->model->friendApplyList[0]->data->name(), "b");
  // The second push carried time 99. Keeping 5 means that a repeated application does not move up
  // in a list sorted by time.
  EXPECT_EQ(service->model->friendApplyList[0]->applyTime, 5);

  l2c_friend_relation_upd added;
  *added.mutable_data() = Relation(7, 50);
  Push(LOGIC_MSG_L2C_FRIEND_RELATION_UPD, added);  // a friend already
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "该好友已经存在：7"));
  *added.mutable_data() = Relation(8, 50);
  Push(LOGIC_MSG_L2C_FRIEND_RELATION_UPD, added);
  // The new friend goes to the end, and the refused repeat of account 7 has not added a second
  // entry.
  EXPECT_EQ(Accounts(service->model->friendList), (std::vector<uint32_t>{7, 8}));

  l2c_friend_del_upd gone;
  gone.set_account_id(99);
  Push(LOGIC_MSG_L2C_FRIEND_DEL_UPD, gone);  // not a friend: still announced
  gone.set_account_id(7);
  Push(LOGIC_MSG_L2C_FRIEND_DEL_UPD, gone);
  EXPECT_EQ(removed, (std::vector<uint32_t>{99, 7}));
  EXPECT_EQ(Accounts(service->model->friendList), (std::vector<uint32_t>{8}));
  // The comparison covers order and number: two reports for the applications, then two for the
  // friends. The three pushes without a record and the removal listener add nothing here.
  EXPECT_EQ(events, (std::vector<std::string>{"APPLYUPDATE", "APPLYUPDATE", "FRIENDUPDATE", "FRIENDUPDATE"}));
}

TEST_F(FriendsTest, SearchesStoreTheFoundPlayerOrShowTheirTextAndResultsShowTheirTip) {
  std::vector<std::string> found;
  Messenger::AddEventListener("FINDFRIEND", CallBack<>([&] { found.push_back("found"); }));
  // The largest unsigned 32-bit id. It would turn into -1 if it passed through a signed field on
  // the way out or back.
  service->FindFriend(4294967295u);
  c2l_friend_find find;
  ASSERT_TRUE(find.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_FRIEND_FIND)));
  EXPECT_EQ(find.account_id(), 4294967295u);
  l2c_friend_find hit;
  hit.mutable_friend_data()->set_account_id(4294967295u);
  Push(LOGIC_MSG_L2C_FRIEND_FIND, hit);
  ASSERT_TRUE(service->model->searchData);
  EXPECT_EQ(found.size(), 1u);
  service->FindFriend(6);
  // A reply without friend_data means that no one was found. It shows the text, leaves searchData
  // null in place of the earlier hit and does not raise FINDFRIEND, so the count stays at 1.
  Push(LOGIC_MSG_L2C_FRIEND_FIND, l2c_friend_find());
  EXPECT_EQ(Tips(), (std::vector<std::string>{"not found"}));
  EXPECT_FALSE(service->model->searchData);
  EXPECT_EQ(found.size(), 1u);

  // Results: a text per value, the number for the rest.
  service->AddFriend(5);
  Push(LOGIC_MSG_L2C_FRIEND_ADD, l2c_friend_add());  // empty body: success
  for (int type : {1, 72}) {
    service->AddFriend(5);
    l2c_friend_add reply;
    reply.set_type(static_cast<FriendRetType>(type));
    Push(LOGIC_MSG_L2C_FRIEND_ADD, reply);
  }
  service->AddFriend(5);
  // Errors are reported under the id of the request, while replies arrive under the id of the
  // answer.
  net->ReceiveError(LOGIC_MSG_C2L_FRIEND_ADD);  // an error body shows nothing
  driver.Step();
  const auto tips = Tips();
  // Four requests were made but three gave a tip: the success, the 1 and the 72. The success text
  // itself is not compared, because the fixture's text table has no entry made for it.
  ASSERT_EQ(tips.size(), 3u);
  EXPECT_EQ(tips[1], "1");
  EXPECT_EQ(tips[2], "72");
}

// Every request that changes something goes once until its answer: a double tap is one request; the
// answer or a refusal lets the next one through.
TEST_F(FriendsTest, EachChangeIsAwaitedOnceAndItsAnswerOrRefusalLetsTheNextGo) {
  service->Init();
  // One row per kind of change. The tap is run by the helper, which needs the request id to count
  // what was sent and the reply id to answer it.
  struct Case {
    const char* what;
    int request, reply;
    std::function<void()> tap;
  };
  // Differs from the empty set worn after Init; an equal set would finish at once without a
  // request. It is passed by pointer because ChangeBadge sorts the caller's list.
  std::vector<int> badges{3};
  // The counter makes the postfix alternate: 3 + 0 % 2 = 3, then 3 + 1 % 2 = 4, then 3 again.
  int titles = 0;  // a title other than the one worn each time: the same one would send nothing
  const Case cases[] = {
      {"request", LOGIC_MSG_C2L_FRIEND_ADD, LOGIC_MSG_L2C_FRIEND_ADD, [this] { service->AddFriend(5); }},
      {"deletion", LOGIC_MSG_C2L_FRIEND_DELETE, LOGIC_MSG_L2C_FRIEND_DELETE, [this] { service->DeleteFriend(5); }},
      {"answer", LOGIC_MSG_C2L_FRIEND_OPT_APPLY, LOGIC_MSG_L2C_FRIEND_OPT_APPLY,
       [this] { service->ReplyFriend(true, 5); }},
      {"like", LOGIC_MSG_C2L_FRIEND_THUMB, LOGIC_MSG_L2C_FRIEND_THUMB, [this] { service->LikeFriend(5, {}); }},
      {"package", LOGIC_MSG_C2L_FRIEND_REQ_PACKAGE, LOGIC_MSG_L2C_FRIEND_REQ_PACKAGE,
       [this] { service->CollectSinglePackage(5); }},
      {"like package", LOGIC_MSG_C2L_FRIEND_THUMB_PACKAGE_REQ, LOGIC_MSG_L2C_FRIEND_THUMB_PACKAGE_REQ,
       [this] { service->CollectLikePackage(); }},
      {"title", LOGIC_MSG_C2L_CHANGE_TITLE, LOGIC_MSG_L2C_CHANGE_TITLE, [this, &titles] { service->ChangeTitle(1, 2, 3 + titles++ % 2); }},
      {"badges", LOGIC_MSG_C2L_BADGE_CHANGED, LOGIC_MSG_L2C_BADGE_CHANGED,
       [this, &badges] { service->ChangeBadge(&badges, {}); }},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since all rows fail at the same place in the loop.
    SCOPED_TRACE(c.what);
    varel::testing::ExpectOneRequestUntilAnswered(*net, [this] { driver.Step(); }, c.request, c.reply, c.tap);
  }
}

TEST_F(FriendsTest, LikesPackagesAndTheLikePackageOffer) {
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "FriendActiveRewardMaxNum"}, {"Value", 2}}}}});
  service->Init();
  l2c_friend_personal_data_init self;
  // Four likes, with 3 as the collected mark and 5 as the next one. The offer needs the likes to
  // reach the next mark, and 4 does not. The push below makes it 5, and since 5 is also above 3
  // the package is offered.
  self.mutable_data()->set_thumb_num(4);
  self.set_recved_thumb_num(3);
  self.set_next_thumb_num(5);
  Push(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT, self);
  EXPECT_FALSE(service->canCollectLikePackage());
  Push(LOGIC_MSG_L2C_FRIEND_THUMB_UPD, l2c_friend_thumb_upd());  // an empty body is one like
  EXPECT_TRUE(service->canCollectLikePackage());
  service->CollectLikePackage();
  l2c_friend_thumb_package_req none;
  none.set_type(ENM_REQ_FRIEND_THUMB_NO_CAN_RECV);
  none.set_next_thumb_num(3);  // taken whatever the result
  Push(LOGIC_MSG_L2C_FRIEND_THUMB_PACKAGE_REQ, none);
  EXPECT_FALSE(service->canCollectLikePackage());  // next equals collected: no offer

  l2c_friend_init page;
  *page.add_friend_data() = Relation(7, 1);
  *page.add_friend_data() = Relation(8, 1);
  // Relation leaves the activity mark unset, so both friends get it here; without it they would
  // have no active package to give.
  page.mutable_friend_data(0)->mutable_data()->set_today_active(true);
  page.mutable_friend_data(1)->mutable_data()->set_today_active(true);
  Push(LOGIC_MSG_L2C_FRIEND_INIT, page);
  EXPECT_TRUE(service->canCollectAllActivePackage());

  std::vector<bool> liked;
  service->LikeFriend(7, CallBack<bool>([&](bool ok) { liked.push_back(ok); }));
  l2c_friend_thumb thumb;
  thumb.set_type(ENM_THUMB_FRIEND_SUCCESS);
  Push(LOGIC_MSG_L2C_FRIEND_THUMB, thumb);
  service->LikeFriend(7, CallBack<bool>([&](bool ok) { liked.push_back(ok); }));
  net->ReceiveError(LOGIC_MSG_C2L_FRIEND_THUMB);
  driver.Step();
  // The success raises the count from 0 to 1 and marks the friend as liked today. The network
  // error reports false and leaves both as they are.
  EXPECT_EQ(liked, (std::vector<bool>{true, false}));
  EXPECT_EQ(FriendOf(7)->data->thumb_num(), 1);
  EXPECT_TRUE(FriendOf(7)->todayLiked);
  // A like on top of a count already at the top (a server's garbage) leaves it there, for a friend and for
  // the player's own record.
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  // One more like on this value would overflow a signed 32-bit integer, which is undefined
  // behaviour in C++.
  FriendOf(7)->data->set_thumb_num(kTop);
  service->LikeFriend(7, CallBack<bool>([&](bool ok) { liked.push_back(ok); }));
  Push(LOGIC_MSG_L2C_FRIEND_THUMB, thumb);
  EXPECT_EQ(FriendOf(7)->data->thumb_num(), kTop);
  FriendOf(7)->data->set_thumb_num(1);

  service->CollectSinglePackage(7);
  l2c_friend_req_package package;
  package.set_type(ENM_GIFT_FRIEND_SUCCESS);
  package.set_recved_active_num(1);
  Push(LOGIC_MSG_L2C_FRIEND_REQ_PACKAGE, package);
  // The reply carries a result and a count but no account. That only friend 7 is marked shows that
  // the service applies it to the account it had asked for.
  EXPECT_TRUE(FriendOf(7)->RecvActivePackage);
  EXPECT_FALSE(FriendOf(8)->RecvActivePackage);
  // One package of the allowed two is collected, and friend 8 still has one to give.
  EXPECT_TRUE(service->canCollectAllActivePackage());
  service->CollectAllPackage();
  EXPECT_EQ(varel::testing::LastHeld(LOGIC_MSG_C2L_FRIEND_REQ_PACKAGE), "");  // ALL: an empty body
  package.set_type(ENM_GIFT_FRIEND_ERR_UP_LIMIT);
  package.set_recved_active_num(2);
  Push(LOGIC_MSG_L2C_FRIEND_REQ_PACKAGE, package);
  // Hitting the limit marks the remaining friend as collected too, although the result is an error
  // value.
  EXPECT_TRUE(FriendOf(8)->RecvActivePackage);
  // Nothing is left on either count: both friends are marked, and the 2 collected packages equal
  // the limit in the constant table.
  EXPECT_FALSE(service->canCollectAllActivePackage());

  // The player's own likes arrive by a push instead of a reply, so the upper bound is checked on
  // that path as well.
  service->model->selfData->data->set_thumb_num(kTop);
  Push(LOGIC_MSG_L2C_FRIEND_THUMB_UPD, l2c_friend_thumb_upd());
  EXPECT_EQ(service->model->selfData->data->thumb_num(), kTop);
}

// The red dot sums its reasons: the like package (1), the first friend with an active package (10), and
// applications not looked at since the last one came (100); nothing while the feature is closed.
TEST_F(FriendsTest, TheRedDotSumsItsReasonsWhileTheFeatureIsOpen) {
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "FriendActiveRewardMaxNum"}, {"Value", 1}}}}});
  service->Init();
  // Without a function service the feature cannot be known to be open, so no reason is counted.
  EXPECT_EQ(service->GetFriendRedDot(), FriendService::FriendRedDotType::None);  // no function service yet
  FunctionService::Create();
  EXPECT_FALSE(service->canCollectLikePackage());  // no own record yet
  l2c_friend_personal_data_init self;
  // Five likes reach the next mark of 5, which lies above the collected 3: the like package is
  // offered and gives the 1.
  self.mutable_data()->set_thumb_num(5);
  self.set_recved_thumb_num(3);
  self.set_next_thumb_num(5);
  Push(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT, self);
  EXPECT_EQ(service->GetFriendRedDot(), 1);
  l2c_friend_init page;
  *page.add_friend_data() = Relation(7, 1);
  *page.add_friend_data() = Relation(8, 1);
  // Friend 7 is active but already collected, so the 10 has to come from friend 8. The search for
  // a reason must not stop at the first active friend.
  page.mutable_friend_data(0)->set_recv_active_package(true);
  page.mutable_friend_data(0)->mutable_data()->set_today_active(true);
  page.mutable_friend_data(1)->mutable_data()->set_today_active(true);
  *page.add_apply_data() = Relation(9, 1);
  Push(LOGIC_MSG_L2C_FRIEND_INIT, page);
  // 1 for the like package, 10 for friend 8 and 100 for applicant 9 make 111.
  EXPECT_EQ(service->GetFriendRedDot(), FriendService::FriendRedDotType::All);
  EXPECT_FALSE(service->canCollectActivePackage(7));
  EXPECT_TRUE(service->canCollectActivePackage(8));
  EXPECT_FALSE(service->canCollectActivePackage(9));  // an applicant, not a friend
  // The screen sets this when its applications tab is opened. It takes away the 100 and leaves 11.
  service->applyViewed = true;
  EXPECT_EQ(service->GetFriendRedDot(), 11);
  l2c_friend_apply_upd apply;
  *apply.mutable_data() = Relation(10, 2);
  Push(LOGIC_MSG_L2C_FRIEND_APPLY_UPD, apply);
  // An applicant who was not listed yet clears applyViewed again, so the 100 is back.
  EXPECT_EQ(service->GetFriendRedDot(), 111);
  *apply.mutable_data() = Relation(10, 3);  // the same applicant again: still new to the player
  service->applyViewed = true;
  Push(LOGIC_MSG_L2C_FRIEND_APPLY_UPD, apply);
  // A push for an applicant already listed leaves applyViewed true, so the 100 stays away and 1 +
  // 10 = 11 remains.
  EXPECT_EQ(service->GetFriendRedDot(), 11);
}

TEST_F(FriendsTest, TheListSortsByTheChosenOrderAndDirection) {
  service->Init();
  l2c_friend_init page;
  auto add = [&](uint32_t id, int64_t time, int level, bool online, int64_t lastOnline, bool active) {
    auto* entry = page.add_friend_data();
    *entry = Relation(id, time);
    entry->mutable_data()->set_level(level);
    entry->mutable_data()->set_is_online(online);
    entry->mutable_data()->set_last_online_time(lastOnline);
    entry->mutable_data()->set_today_active(active);
  };
  // Accounts 1, 2 and 4 share level 5, and 2 and 4 are both active, so the orders by level and
  // activity depend on their tie-breaks.
  add(1, 30, 5, false, 100, false);
  add(2, 10, 5, true, 50, true);
  add(3, 20, 9, false, 300, false);
  add(4, 40, 5, false, 200, true);
  Push(LOGIC_MSG_L2C_FRIEND_INIT, page);
  using O = FriendService::SortOrder;
  struct Case {
    O order;
    bool increase;
    std::vector<uint32_t> ids;
  };
  // Ties fall back to the last login, with an online friend ahead of all others. Level downwards
  // gives 3 with level 9, then among the fives 2 because it is online, 4 with time 200 and 1 with
  // time 100. Sorting upwards turns the ties round as well: 1, 4, 2, then 3.
  const Case cases[] = {
      {O::AddTime, false, {4, 1, 3, 2}},   {O::AddTime, true, {2, 3, 1, 4}},
      {O::LastLogin, false, {2, 3, 4, 1}}, {O::Level, false, {3, 2, 4, 1}},
      {O::Level, true, {1, 4, 2, 3}},      {O::activity, false, {2, 4, 3, 1}},
  };
  for (const Case& c : cases) {
    service->SortFriendList(c.order, c.increase);
    EXPECT_EQ(Accounts(service->model->friendList), c.ids) << static_cast<int>(c.order) << c.increase;
  }
  service->SortFriendList(static_cast<O>(7), true);  // no such order: unchanged
  EXPECT_EQ(Accounts(service->model->friendList), (std::vector<uint32_t>{2, 4, 3, 1}));
  // Subtracting 1 from INT32_MIN would not fit the type, so the operands have to be compared. A
  // result of -1 puts the first operand in front: the smaller one when increasing, the larger one
  // when decreasing.
  EXPECT_EQ(FriendService::CompareInt(INT32_MIN, 1, true), -1);  // by sign: no overflow
  EXPECT_EQ(FriendService::CompareLong(INT64_MAX, -1, false), -1);

  // The sorts above went through SortFriendList, which leaves the chosen order alone: it is still
  // AddTime, decreasing. That is why this call flips the direction instead of choosing a new
  // order.
  service->ChangeSortOrder(O::AddTime);  // the current order: flips
  EXPECT_TRUE(service->IsSortingIncrease());
  service->ChangeSortOrder(O::Level);  // another: decreasing
  EXPECT_EQ(service->CurrentSortOrder(), O::Level);
  EXPECT_FALSE(service->IsSortingIncrease());
}

TEST_F(FriendsTest, TheLastLoginReadsInItsLargestUnit) {
  const int64_t now = 1767225600;
  // A fixed clock makes the age of each time exact. The setting is global, so the last line of the
  // test takes it off again.
  Utils::SetDeviceClockForTesting([now] { return std::chrono::system_clock::from_time_t(now); });
  // Remainders are cut off: 23 hours 59 minutes reads 23h, and 743 hours, which is 30 days and 23
  // hours, reads 30d. At 744 hours, 31 full days, the months begin. A time ahead of the clock
  // gives a negative age, and its unit is still chosen by size: -5h, -30m.
  const std::pair<int64_t, std::string> cases[] = {
      {59 * 60, "59m"}, {23 * 3600 + 59 * 60, "23h"}, {743 * 3600, "30d"}, {744 * 3600, "1mo"},
      {90 * 86400, "3mo"}, {-5 * 3600, "-5h"}, {-30 * 60, "-30m"}};
  for (const auto& [ago, text] : cases) EXPECT_EQ(FriendService::BuildTimeText(now - ago, false), text) << ago;
  // A last-online time of 0 reads as online even with the flag off; in the next line the flag wins
  // over a time one hour back.
  EXPECT_EQ(FriendService::BuildTimeText(0, false), "online");
  EXPECT_EQ(FriendService::BuildTimeText(now - 3600, true), "online");
  Utils::SetDeviceClockForTesting({});
}

TEST_F(FriendsTest, TitlesAndBadgesChangeOnlyWhenTheyDiffer) {
  service->Init();
  l2c_title_init titles;
  titles.add_own_title_id(1);
  // The midfix and postfix stay unset, so the worn triple is 1, 0, 0.
  titles.set_prefix(1);
  Push(LOGIC_MSG_L2C_TITLE_INIT, titles);
  FriendMsgData someone;
  someone.set_title_prefix(1);
  someone.set_title_midfix(2);
  EXPECT_EQ(FriendService::GetTitleFromFriendData(someone), "");  // a part is 0
  someone.set_title_postfix(3);
  EXPECT_EQ(FriendService::GetTitleFromFriendData(someone), "StarBrightLady");

  const int before = varel::testing::HeldCount(LOGIC_MSG_C2L_CHANGE_TITLE);
  service->ChangeTitle(1, 0, 0);  // the worn triple: nothing sent
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_CHANGE_TITLE), before);
  service->ChangeTitle(1, 2, 3);
  Push(LOGIC_MSG_L2C_CHANGE_TITLE, l2c_change_title());  // an empty body is success
  // The reply is empty, so the new parts can only come from the request that the service
  // remembered.
  EXPECT_EQ(service->model->midfix, 2);
  service->ChangeTitle(1, 2, 0);
  engine::LogCapture log;
  net->ReceiveError(LOGIC_MSG_C2L_CHANGE_TITLE);
  driver.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "change title network error"));
  // The refused change asked for postfix 0. The model still holds 3, because it takes a new title
  // only on success, not when the request is sent.
  EXPECT_EQ(service->model->endfix, 3);

  l2c_unlock_title_upd unlock;
  // The title table ends at id 3, so this unlock names nothing and is logged as an error.
  unlock.set_title_id(77);
  Push(LOGIC_MSG_L2C_UNLOCK_TITLE_UPD, unlock);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "解锁了不存在的称号，id:77"));

  l2c_badge_init badges;
  // Sent out of order: the model keeps the badges ascending, so that two sets can be compared
  // element by element whatever order they came in.
  badges.add_cur_badge_ids(9);
  badges.add_cur_badge_ids(4);
  Push(LOGIC_MSG_L2C_BADGE_INIT, badges);
  EXPECT_EQ(service->model->curBadges, (std::vector<int>{4, 9}));
  bool done = false;
  std::vector<int> same{9, 4};
  service->ChangeBadge(&same, CallBack<>([&] { done = true; }));  // the same set: done at once
  EXPECT_TRUE(done);
  EXPECT_EQ(same, (std::vector<int>{4, 9}));  // the caller's list, sorted
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_BADGE_CHANGED), 0);
  // An empty list differs from the worn 4 and 9, so taking off all badges is a real change and is
  // sent.
  std::vector<int> none;
  done = false;
  service->ChangeBadge(&none, CallBack<>([&] { done = true; }));
  // Unlike a title change, where an empty reply means success, an empty reply here leaves the worn
  // badges alone and shows the network error tip.
  Push(LOGIC_MSG_L2C_BADGE_CHANGED, l2c_badge_changed());  // empty: a refusal
  EXPECT_EQ(service->model->curBadges, (std::vector<int>{4, 9}));
  EXPECT_EQ(Tips().back(), "网络错误");
  EXPECT_TRUE(done);  // a refusal still calls back
  l2c_badge_upd gained;
  gained.set_id(5);
  Push(LOGIC_MSG_L2C_BADGE_UPD, gained);
  Push(LOGIC_MSG_L2C_BADGE_UPD, gained);
  // Two pushes for the same badge leave one entry.
  EXPECT_EQ(service->model->ownedBadges, (std::vector<int>{5}));
  EXPECT_EQ(Tips(), (std::vector<std::string>{"got Star"}));  // the queue holds an equal tip once
}

TEST_F(FriendsTest, AvatarsTheClipboardAndTheSettingsEventsReachTheRecords) {
  // Gives the test a clipboard it can read back; the last line of the test uninstalls the host for
  // the tests that follow.
  auto host = engine::host::InstallTestHost();
  service->CopyUID("4000000001");
  EXPECT_EQ(host->ClipboardText(), "4000000001");
  EXPECT_EQ(Tips().size(), 1u);

  service->Init();
  service->Init();  // a second login: the listeners are still there once
  Messenger::DispatchEvent<int>(Notif::SETTING_AVATAR_SELECT, 8);  // no own record yet: nothing to write
  l2c_friend_personal_data_init self;
  self.mutable_data()->set_account_id(1);
  Push(LOGIC_MSG_L2C_FRIEND_PERSONAL_DATA_INIT, self);
  Messenger::DispatchEvent<int>(Notif::SETTING_AVATAR_SELECT, 8);
  Messenger::DispatchEvent<int>(Notif::SETTING_AVATAR_FRAME_SELECT, 3);
  // The values chosen in the settings go straight into the own record, without a new load from the
  // server.
  EXPECT_EQ(service->model->selfData->data->profile(), 8);
  EXPECT_EQ(service->model->selfData->data->profile_circle(), 3);

  // A fetched picture (here the fallback of an unreachable host) marks the friend's record as cached.
  l2c_friend_init page;
  *page.add_friend_data() = Relation(7, 1);
  page.mutable_friend_data(0)->mutable_data()->set_profile(9999);
  *page.add_apply_data() = Relation(9, 1);
  page.mutable_apply_data(0)->mutable_data()->set_profile(9999);
  Push(LOGIC_MSG_L2C_FRIEND_INIT, page);
  AuthProcessor::Create();
  // Nothing answers at this address, so each download fails quickly and the service falls back to
  // a picture of its own.
  AuthProcessor::gi()->http_download = "127.0.0.1:1/avatars";
  HttpService::Create(true);
  int pictures = 0;
  // One account of each kind: 7 is a friend, 9 an applicant and 5 is in neither list.
  for (uint32_t uid : {7u, 9u, 5u}) service->GetHeadSprite(uid, CallBack<engine::Sprite*>([&](engine::Sprite*) { ++pictures; }), true);
  // The download runs in real time, outside the driver, so the loop keeps stepping until all three
  // callbacks have come or the deadline passes. The count is asserted afterwards, so a timeout
  // fails the test instead of hanging it.
  const auto end = std::chrono::steady_clock::now() + varel::testing::kMustCome;
  while (pictures < 3 && std::chrono::steady_clock::now() < end) {
    driver.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(pictures, 3);
  // The profile was 9999 before the fetch. Friends and applicants are both marked by setting it to
  // 0.
  EXPECT_EQ(service->model->GetDataFromFriendList(7)->data->profile(), 0);
  EXPECT_EQ(service->model->GetDataFromApplyList(9)->data->profile(), 0);
  EXPECT_EQ(service->headDic.size(), 3u) << "a stranger's picture is kept too";
  engine::host::Install(nullptr);
}

TEST_F(FriendsTest, TitleUnlocksNameTheirPartAndRefusalsOfATitleChangeCallNothing) {
  FunctionService::Create();
  // The fixture has already filled these tables. This test needs the unlock texts and other title
  // types, so the text and title tables are dropped and built anew.
  TextDB::gi()->Reset();
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", {{{"Id", 2345}, {"Text", "new <p1>: <p2>"}}, {{"Id", 2347}, {"Text", "prefix"}},
                                    {{"Id", 2348}, {"Text", "midfix"}}, {{"Id", 2349}, {"Text", "postfix"}},
                                    {{"Id", 9001}, {"Text", "Star"}}, {{"Id", 2344}, {"Text", "incomplete"}}}}});
  TitleDB::gi()->Reset();
  TitleDB::Create();
  // Types differ from the fixture's: here id 2 is a postfix and id 3 a midfix, which is why
  // ChangeTitle below gets 1, 3, 2. Type 9 stands for no part at all.
  TitleDB::gi()->Init(json{{"Title", {{{"Id", 1}, {"Type", 1}, {"Name", 9001}}, {{"Id", 2}, {"Type", 2}, {"Name", 9001}},
                                      {{"Id", 3}, {"Type", 3}, {"Name", 9001}}, {{"Id", 4}, {"Type", 9}, {"Name", 9001}}}}});
  service->Init();
  for (int id : {1, 2, 3, 4}) {
    l2c_unlock_title_upd unlock;
    unlock.set_title_id(id);
    Push(LOGIC_MSG_L2C_UNLOCK_TITLE_UPD, unlock);
  }
  // The type picks the word for <p1>. Type 9 has none, so the placeholder stays in the tip, yet
  // title 4 is still added to the owned ones.
  EXPECT_EQ(Tips(), (std::vector<std::string>{"new prefix: Star", "new postfix: Star", "new midfix: Star", "new <p1>: Star"}));
  EXPECT_EQ(service->model->ownedTitle, (std::vector<int>{1, 2, 3, 4}));

  int called = 0;
  for (TitleRetType ret : {TITLE_CHANGE_ERR_NO_PREFIX, TITLE_CHANGE_ERR_NO_MIDFIX}) {
    // The triple differs from the worn 0, 0, 0, so a request goes out both times, as the refusal
    // before left the model unchanged.
    service->ChangeTitle(1, 3, 2, CallBack<>([&] { ++called; }));
    l2c_change_title reply;
    reply.set_ret(ret);
    Push(LOGIC_MSG_L2C_CHANGE_TITLE, reply);
  }
  // A refused title change does not call back, whereas a refused badge change does; a caller
  // cannot wait on this callback to learn of a refusal.
  EXPECT_EQ(called, 0);
  EXPECT_EQ(Tips(), (std::vector<std::string>{"incomplete"})) << "a missing midfix has no tip";
  EXPECT_EQ(service->model->prefix, 0);

  l2c_badge_upd unknown;
  unknown.set_id(77);  // no row: kept, but nothing to tell
  Push(LOGIC_MSG_L2C_BADGE_UPD, unknown);
  EXPECT_TRUE(Tips().empty());
  EXPECT_EQ(service->model->ownedBadges, (std::vector<int>{77}));
}

}  // namespace
}  // namespace varel::game
