// The messenger's records over the network manager's receive path: the four-id login answer, the orders, the
// red dot, pushes, reports, renames, auto-completion and the bounded script walk.
#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/local/native_data_manager.h"
#include "game/guide/player_guide_manager.h"
#include "game/story/graph/script_walk.h"
#include "game/messenger/msg_detailed_model.h"
#include "game/messenger/wechat_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "game/story/graph/story_types.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Calls = std::vector<std::shared_ptr<WechatService::VoiceCallItemServerData>>;

// Keeps the list's own order, so comparing the result with a vector checks the sort as well as the
// members.
std::vector<int> Ids(const std::vector<std::shared_ptr<MsgChildren>>& list) {
  std::vector<int> ids;
  for (const auto& c : list) ids.push_back(c->id);
  return ids;
}

// Gives each test its own network manager, tables and WechatService. Tests drive the service from
// both ends: Push feeds it server messages through the network manager, and the support helpers
// LastHeld, HeldCount and HeldSends show what it sent. The tables are tiny and every row stands
// for one case, so changing a row usually changes what several tests expect.
class MessengerTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    UseGameResources();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    ChapterService::Create();
    stages = StageMapManager::Create(true);
    StageDataDB::Create();
    // Both stages exist but just 501 is filed as finished. An AutoComplete of "1_501" therefore
    // counts as passed and "1_502" does not, until a test files 502 as well.
    StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 501}, {"Chapter", 1}}, {{"Id", 502}, {"Chapter", 1}}}}});
    FileMainRecord(501, StageState::Finish);
    StoryDB::Create();
    // Script "chat_loop" can be loaded and runs back into itself. Script "gone" cannot be loaded,
    // which gives the missing-script case.
    StoryDB::gi()->Init(json{{"Story", {{{"Id", 900}, {"StoryFile", "chat_loop"}}, {{"Id", 901}, {"StoryFile", "gone"}}}}});
    WeChatMessageDB::Create();
    // Contact 10 holds a message with a high Sort (1) and a direct topic with a low one (2), so
    // completion and Sort pull in opposite directions. Contact 11 pairs a plain message with a
    // hidden one. Contact 12 has a passed stage, an unpassed stage and a malformed AutoComplete.
    // Message 8 has a passed stage but no loadable script.
    WeChatMessageDB::gi()->Init(json{{"WeChatMessage",
                                      {{{"Id", 1}, {"ListId", 10}, {"Sort", 3}, {"Time", 100}},
                                       {{"Id", 2}, {"ListId", 10}, {"StartType", 1}, {"Sort", 1}, {"Time", 300}},
                                       {{"Id", 3}, {"ListId", 11}},
                                       {{"Id", 4}, {"ListId", 11}, {"IsHidden", 1}},
                                       {{"Id", 5}, {"ListId", 12}, {"StoryId", 900}, {"AutoComplete", "1_501"}},
                                       {{"Id", 6}, {"ListId", 12}, {"StoryId", 900}, {"AutoComplete", "1_502"}},
                                       {{"Id", 7}, {"ListId", 12}, {"StoryId", 901}, {"AutoComplete", "1"}},
                                       {{"Id", 8}, {"ListId", 13}, {"StoryId", 901}, {"AutoComplete", "1_501"}}}}});
    WeChatVoiceDB::Create();
    // Rows 20 and 23 are ordinary calls. Rows 21 and 22 carry the two IsHidden values, which
    // differ in effect: 1 takes a call out of both the red dot and the newest-call lookup, 2 takes
    // it out of the dot alone.
    WeChatVoiceDB::gi()->Init(
        json{{"WeChatVoice", {{{"Id", 20}}, {{"Id", 21}, {"IsHidden", 1}}, {{"Id", 22}, {"IsHidden", 2}}, {{"Id", 23}}}}});
    WeChatOfficialAccountsDB::Create();
    // Both articles share list 40, so they land in one record as two children.
    WeChatOfficialAccountsDB::gi()->Init(
        json{{"WeChatOfficialAccounts", {{{"Id", 30}, {"ListId", 40}}, {{"Id", 31}, {"ListId", 40}}}}});
    WeChatListDB::Create();
    // One row for each way a name is resolved: 10 goes through the Role table, 11 uses its own
    // Title, 14 has a Role that cannot be parsed, and 15 has a usable Title but a LabelType for
    // which no name is given.
    WeChatListDB::gi()->Init(json{{"WeChatList",
                                   {{{"Id", 10}, {"LabelType", 1}, {"Role", "2"}},
                                    {{"Id", 11}, {"LabelType", 2}, {"Title", 71}},
                                    {{"Id", 14}, {"LabelType", 4}, {"Role", "x"}},
                                    {{"Id", 15}, {"LabelType", 9}, {"Title", 71}}}}});
    RoleDB::Create();
    RoleDB::gi()->Init(json{{"Role", {{{"Id", 2}, {"Name", 70}}}}});
    TextDB::Create();
    // Texts 70 and 71 are names. Texts 72 and 73 are time labels, with and without the "|"
    // separator that GetTimeText splits on.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 70}, {"Text", "Lin"}}, {{"Id", 71}, {"Text", "Club"}},
                                      {{"Id", 72}, {"Text", "Mon|09:00"}}, {{"Id", 73}, {"Text", "noon"}}}}});
    WechatService::Create();
    service = WechatService::gi();
    // The queue is static and outlives a test. Entries left by an earlier one would upset the size
    // checks.
    PopupMessageManager::needShows.clear();
  }
  // Receiving alone is not enough for the assertions: the step lets the message be handled before
  // the caller looks at the service.
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Init comes first because it clears the state of the previous login, the red dot included;
  // InitializeData then asks for the new records. Nothing is built until the four answers have
  // arrived.
  void Login() {
    service->Init();
    service->InitializeData();
  }
  // A login answered with the chats given (id, complete) on one page and nothing else.
  void LoginWith(std::vector<std::pair<int, bool>> chats, std::vector<std::pair<int, int>> calls = {},
                 std::vector<std::pair<int, bool>> articles = {}) {
    // Starting with a full login is what lets a test call this repeatedly: records from the
    // previous round do not carry over.
    Login();
    l2c_wechat_msg_init page;
    for (auto [id, complete] : chats) {
      auto* r = page.add_records();
      r->set_id(id);
      r->set_complete(complete);
    }
    // page_num stays at its default 0, so this is page 0 of 1 and the chat list is complete with
    // one message.
    page.set_total_page(1);
    Push(LOGIC_MSG_L2C_WECHAT_MSG_INIT, page);
    l2c_wechat_voice_init voices;
    for (auto [id, state] : calls) {
      auto* r = voices.add_records();
      r->set_id(id);
      r->set_complete(state);
      // The id doubles as the time, so of two calls the one with the higher id is the newer: 23
      // beats 20.
      r->set_time(id);
    }
    Push(LOGIC_MSG_L2C_WECHAT_VOICE_INIT, voices);
    l2c_wechat_official_account_init gzh;
    for (auto [id, read] : articles) {
      auto* r = gzh.add_records();
      r->set_id(id);
      r->set_is_read(read);
    }
    Push(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT, gzh);
    // Empty, but it must still be pushed. The login waits for all four ids, and without this one
    // the records would stay empty.
    Push(LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT, l2c_wechat_nickname_init());
  }
  // Pages count from 0, so a list of two pages consists of ChatPage(0, 2, ...) and ChatPage(1, 2,
  // ...).
  static l2c_wechat_msg_init ChatPage(int page, int total, std::vector<std::pair<int, bool>> records) {
    l2c_wechat_msg_init msg;
    msg.set_page_num(page);
    msg.set_total_page(total);
    for (auto [id, complete] : records) {
      auto* r = msg.add_records();
      r->set_id(id);
      r->set_complete(complete);
    }
    return msg;
  }
  // Takes a vector of pairs rather than a map so that a test can repeat an id and choose which
  // entry comes last.
  static l2c_wechat_nickname_init Nicknames(std::vector<std::pair<int, std::string>> names) {
    l2c_wechat_nickname_init msg;
    for (auto& [id, name] : names) {
      auto* info = msg.add_nicknames();
      info->set_id(id);
      info->set_nickname(name);
    }
    return msg;
  }
  // Decodes the latest chat report among the sent frames. It does not check that one was sent, so
  // a test that needs to know must look at HeldCount or at the id.
  static c2l_wechat_msg_upd LastChatReport() {
    c2l_wechat_msg_upd sent;
    sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_MSG_UPD));
    return sent;
  }

  engine::Ref<NetworkManager> net;
  engine::Ref<StageMapManager> stages;
  std::shared_ptr<WechatService> service;
};

TEST_F(MessengerTest, TheLoginAnswerWaitsForAllFourIdsAndBuildsOneRecordPerContact) {
  // A name from before the login. The comparison of nickNameDic at the end shows that it does not
  // survive.
  service->nickNameDic[9] = "old";
  bool succeeded = false;
  service->Init();
  service->InitializeData(CallBack<>([&] { succeeded = true; }));
  EXPECT_EQ(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_INIT), "");
  engine::LogCapture log;
  // The second page comes before the first, so completeness cannot depend on arrival order.
  // Message 99 has no table row: it has to be logged and left out without spoiling the rest of the
  // page.
  Push(LOGIC_MSG_L2C_WECHAT_MSG_INIT, ChatPage(1, 2, {{2, false}, {99, true}}));
  // The same id twice in one answer: the later entry wins.
  Push(LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT, Nicknames({{5, "first"}, {5, "later"}}));
  l2c_wechat_voice_init calls;
  // Sent in the order 23, 20 with equal times, so the check below can tell arrival order from an
  // order by id.
  for (int id : {23, 20}) {
    auto* call = calls.add_records();
    call->set_id(id);
    call->set_time(0x1'0000'0005LL);  // only the low 32 bits are kept
  }
  Push(LOGIC_MSG_L2C_WECHAT_VOICE_INIT, calls);
  l2c_wechat_official_account_init gzh;
  // Articles 30 and 31 belong to list 40, while 39 has no row. The next lines mark 31 as read and
  // give 30 a time of 50, leaving 30 unread.
  for (int id : {30, 31, 39}) gzh.add_records()->set_id(id);
  gzh.mutable_records(1)->set_is_read(true);
  gzh.mutable_records(0)->set_time(50);
  Push(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT, gzh);
  EXPECT_TRUE(service->unlockedMessageData->unlockedtextmessages.empty());  // the chats still miss a page
  EXPECT_FALSE(succeeded);
  // Page 0 is the last piece missing, so this push builds the records and runs the success
  // callback.
  Push(LOGIC_MSG_L2C_WECHAT_MSG_INIT, ChatPage(0, 2, {{1, true}, {3, false}}));
  ASSERT_TRUE(succeeded);

  const auto& data = *service->unlockedMessageData;
  // Messages 1 and 2 share contact 10 and message 3 belongs to contact 11, so three valid messages
  // give two records.
  ASSERT_EQ(data.unlockedtextmessages.size(), 2u);
  auto ten = service->GetUnlockedMsg(10);
  ASSERT_TRUE(ten);
  // Message 1 leads although its Sort is 3 against 1 for message 2, because completion is compared
  // before Sort.
  EXPECT_EQ(Ids(ten->children), (std::vector<int>{1, 2}));  // completed first, then by sort
  EXPECT_TRUE(ten->hasUnCompleted);
  // The pushed records carry no time, so this is the Time of row 2, the larger of 100 and 300.
  EXPECT_EQ(ten->timestamp, 300);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "解锁了配置中不存在的通讯器消息 99"));
  EXPECT_TRUE(service->CheckMsgIsUnlocked(3));
  EXPECT_TRUE(service->CheckMsgIsComplete(10, 1));
  EXPECT_FALSE(service->CheckMsgIsComplete(10, 2));
  EXPECT_FALSE(service->CheckMsgIsUnlocked(77, 1));  // a contact without a record reads empty

  ASSERT_EQ(data.unlockedvoicecalls.size(), 2u);
  EXPECT_EQ(data.unlockedvoicecalls[0]->id, 23);  // not sorted at login
  // 0x100000005 cut to its low 32 bits leaves 5.
  EXPECT_EQ(data.unlockedvoicecalls[0]->timestamp, 5u);

  ASSERT_EQ(data.unlockedgzh.size(), 1u);  // 39 has no row: skipped
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "公众号文章 39"));
  EXPECT_EQ(data.unlockedgzh[0]->children.size(), 2u);
  // Index 0 is then article 30, the unread one.
  EXPECT_EQ(data.unlockedgzh[0]->children[1]->Id, 31);  // read behind unread
  // Article 30 brought time 50 and article 31 none, so the record shows the later of the two.
  EXPECT_EQ(data.unlockedgzh[0]->timestamp, 50);

  EXPECT_EQ(service->nickNameDic, (std::map<int, std::string>{{5, "later"}}));
  // The state is made of two parts: 10 when a chat or an article is waiting and 1 when a call is.
  // Here chats 2 and 3 and article 30 are all open, yet together they add 10 once, and the new
  // calls add 1, giving 11.
  EXPECT_EQ(service->redDotState, 11);
  EXPECT_TRUE(service->ShouldShowRedDot());
}

// The first login succeeds and sets the dot to 10, so the 0 found after the second one must come
// from that login's Init.
TEST_F(MessengerTest, AFailedLoginLeavesTheRecordsEmptyAndTheDotUntouched) {
  LoginWith({{1, false}});
  ASSERT_EQ(service->redDotState, 10);
  bool failed = false;
  engine::LogCapture log;
  service->Init();
  service->InitializeData({}, CallBack<>([&] { failed = true; }));
  // One of the four answers does arrive before the error. It must not leave a partly built record
  // behind.
  Push(LOGIC_MSG_L2C_WECHAT_MSG_INIT, ChatPage(0, 1, {{1, false}}));
  // The error is reported under the id of the request, not under one of the four answer ids.
  net->ReceiveError(LOGIC_MSG_C2L_WECHAT_INIT);
  driver.Step();
  EXPECT_TRUE(failed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "通讯器初始化请求失败"));
  EXPECT_TRUE(service->unlockedMessageData->unlockedtextmessages.empty());
  EXPECT_EQ(service->redDotState, 0);  // reset by Init, not recomputed
  // With no calls held the lookup returns null, so callers have to test the result.
  EXPECT_FALSE(service->GetNewestVoiceCall());
}

// Runs a table of logins through both lookups at once, because a call can count for one and not
// for the other, as the IsHidden 2 case shows.
TEST_F(MessengerTest, RedDotAndNewestCall) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> chats;
    std::vector<std::pair<int, int>> calls;
    std::vector<std::pair<int, bool>> articles;
    // Expected redDotState: 10 for a waiting chat or article, 1 for a waiting call, 11 for both.
    int dot;
    // Expected id of the newest call, with 0 standing for a null result. No voice row uses id 0,
    // so the two cannot be confused.
    int newest;
  };
  const Case cases[] = {
      {"nothing", {}, {}, {}, 0, 0},
      {"chat whose stage is passed", {{5, false}}, {}, {}, 0, 0},
      {"chat whose stage is not", {{6, false}}, {}, {}, 10, 0},
      {"malformed auto-complete counts", {{7, false}}, {}, {}, 10, 0},
      {"completed chat", {{1, true}}, {}, {}, 0, 0},
      {"unread article", {}, {}, {{30, false}}, 10, 0},
      {"new call", {}, {{20, 0}}, {}, 1, 20},
      {"hidden 1: neither", {}, {{21, 0}}, {}, 0, 0},
      {"hidden 2: no dot, still newest", {}, {{22, 0}}, {}, 0, 22},
      {"newer of two", {{3, false}}, {{20, 0}, {23, 0}}, {}, 11, 23},
      {"played calls never offered", {}, {{20, 1}, {23, 2}}, {}, 0, 0},
      {"call without a row", {}, {{60, 0}}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    // Logs in anew for every case, so neither records nor the dot leak from one case into the
    // next.
    LoginWith(c.chats, c.calls, c.articles);
    EXPECT_EQ(service->redDotState, c.dot) << c.name;
    auto newest = service->GetNewestVoiceCall();
    EXPECT_EQ(newest ? newest->id : 0, c.newest) << c.name;
  }
  int heard = 0;
  // The last case left the state at 0 with nothing waiting, and CheckRedDot still sends its event.
  // Listeners must read the state themselves and not take the event as a sign that it changed.
  Messenger::AddEventListener("WECHAT_REDDOT", this, CallBack<>([&] { ++heard; }));
  service->hasEntered = true;
  service->CheckRedDot();
  // The callback refers to the local heard, so it has to be removed before this function returns.
  Messenger::ClearListener(this);
  EXPECT_EQ(heard, 1);
  // hasEntered is set, which keeps the dot hidden until something such as a newly pushed call
  // clears the flag.
  EXPECT_FALSE(service->ShouldShowRedDot());
}

TEST_F(MessengerTest, OrdersAreStrictAndEndAtAnId) {
  MsgChildren a, b, c;
  // b has the lowest Sort and the lowest id but is not completed. It must still come last, which
  // shows that completion is compared first.
  a.id = 7, a.sort = 2, a.iscompleted = true;
  b.id = 5, b.sort = 1;
  c.id = 9, c.sort = 2, c.iscompleted = true;
  // a and c agree on completion and on Sort 2, so the ids decide: 7 before 9.
  EXPECT_LT(a.CompareTo(c), 0);
  EXPECT_LT(c.CompareTo(b), 0);
  EXPECT_EQ(a.CompareTo(a), 0);
  // An id without a row counts as no direct topic. Message 2 is one through its StartType of 1.
  EXPECT_FALSE(MsgDetailedModel::isDirectTopics(404));
  EXPECT_TRUE(MsgDetailedModel::isDirectTopics(2));

  using Call = WechatService::VoiceCallItemServerData;
  auto call = [](int id, int state, uint32_t time) {
    auto c = std::make_shared<Call>();
    c->id = id, c->state = state, c->timestamp = time;
    return c;
  };
  WechatService::VoiceCallItemServerDataComparer newer;
  // Read as a signed number, 0x80000000 would be negative and sort as the oldest call.
  EXPECT_TRUE(newer(call(1, 0, 0x80000000u), call(2, 0, 5)));  // unsigned: the high bit is later
  // State outranks time: the unplayed call from time 1 goes before the played one from time 9.
  EXPECT_TRUE(newer(call(1, 0, 1), call(2, 1, 9)));
  // With equal state and time neither call goes before the other, whichever way round they are
  // given. The sort algorithms need this strictness; answering true both ways would make their
  // behaviour undefined.
  EXPECT_FALSE(newer(call(1, 0, 4), call(2, 0, 4)));
  EXPECT_FALSE(newer(call(2, 0, 4), call(1, 0, 4)));
  // Unlike the comparer, CompareTo breaks a full tie by id, so 1 goes before 2.
  EXPECT_LT(call(1, 2, 5)->CompareTo(*call(2, 2, 5)), 0);
  EXPECT_LT(call(1, 2, 5)->CompareTo(*call(2, 1, 0)), 0);
}

TEST_F(MessengerTest, PushesAddRecordsAndQueueTheUnlockPopup) {
  LoginWith({{1, true}});
  l2c_wechat_msg chat;
  chat.set_id(1);  // held: only its time changes, it stays completed; the popup still comes
  Push(LOGIC_MSG_L2C_WECHAT_MSG, chat);
  EXPECT_TRUE(service->CheckMsgIsComplete(10, 1));
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  // Cleared so that the emptiness check below covers just the next three pushes.
  PopupMessageManager::needShows.clear();
  chat.set_id(2);  // a direct topic: no popup
  Push(LOGIC_MSG_L2C_WECHAT_MSG, chat);
  chat.set_id(4);  // hidden: no popup, still counted
  Push(LOGIC_MSG_L2C_WECHAT_MSG, chat);
  chat.set_id(3);
  chat.set_complete(true);  // no popup, joins not completed
  Push(LOGIC_MSG_L2C_WECHAT_MSG, chat);
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
  // The push said complete, but a chat that is new to the records joins as not completed all the
  // same.
  EXPECT_FALSE(service->CheckMsgIsComplete(11, 3));
  chat.set_complete(false);
  chat.set_id(404);
  Push(LOGIC_MSG_L2C_WECHAT_MSG, chat);  // no row: logged, nothing added
  EXPECT_FALSE(service->CheckMsgIsUnlocked(404));
  EXPECT_EQ(Ids(service->GetUnlockedMsg(10)->children), (std::vector<int>{1, 2}));
  // Chats 2, 3 and 4 are open, the hidden one among them, and give 10 together. No call is held
  // yet, so nothing is added to that.
  EXPECT_EQ(service->redDotState, 10);

  // Set by hand so that the check further down proves a pushed call clears it, which lets the dot
  // show again.
  service->hasEntered = true;
  l2c_wechat_voice voice;
  voice.set_id(20);
  voice.set_time(9);
  Push(LOGIC_MSG_L2C_WECHAT_VOICE, voice);
  voice.set_id(23);
  voice.set_time(3);
  Push(LOGIC_MSG_L2C_WECHAT_VOICE, voice);
  // The message still holds time 3 from call 23. Since 20 is already held, neither that time nor
  // the new state is taken over.
  voice.set_id(20);
  voice.set_complete(2);  // held: kept as it is
  Push(LOGIC_MSG_L2C_WECHAT_VOICE, voice);
  voice.set_id(404);
  Push(LOGIC_MSG_L2C_WECHAT_VOICE, voice);  // no row: logged once, nothing added for every later look to miss
  const auto& calls = service->unlockedMessageData->unlockedvoicecalls;
  ASSERT_EQ(calls.size(), 2u);
  // Call 20 with time 9 stays ahead of call 23 with time 3.
  EXPECT_EQ(calls[0]->id, 20);
  EXPECT_EQ(calls[0]->state, 0);
  EXPECT_FALSE(service->hasEntered);
  // The open chats still give 10, and the two new calls add 1.
  EXPECT_EQ(service->redDotState, 11);

  l2c_wechat_official_account article;
  article.set_id(30);
  article.set_time(0xFFFFFFFFLL);  // signed 32 bits
  auto* tap = article.add_tapinfo();
  tap->set_comment(1);
  tap->set_tap_num(4);
  Push(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT, article);
  EXPECT_TRUE(NativeDataManager::gi()->GetWechatNewReport());
  // 0xFFFFFFFF read as a signed 32-bit number is -1.
  EXPECT_EQ(service->GetArticleByArticleId(30)->Stamp, -1);
  // The queue was empty before the calls were pushed, so this one entry belongs to the article:
  // pushed calls queue no popup.
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  // Lowered by hand, because otherwise the next check could not tell whether the second push
  // raised it again.
  NativeDataManager::gi()->SetWechatNewReport(false);
  article.clear_tapinfo();
  article.set_is_read(true);
  Push(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT, article);  // held: replaced, no report flag, no popup
  EXPECT_FALSE(NativeDataManager::gi()->GetWechatNewReport());
  // The whole article is replaced and not merged, so the comment from the first push disappears
  // with it.
  EXPECT_TRUE(service->GetArticleByArticleId(30)->Comments.empty());
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
}

TEST_F(MessengerTest, ReportsSendOnlyWhatChanged) {
  // Call 20 starts as new (0) and call 23 as finished (2), the two ends of the state range.
  LoginWith({}, {{20, 0}, {23, 2}});
  const auto sends = [] { return varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_VOICE_UPD); };
  auto last = [] {
    c2l_wechat_voice_upd sent;
    sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_VOICE_UPD));
    return sent;
  };
  service->VoiceCallFinish(20, {}, {}, false);  // new, left at once: state 1
  EXPECT_EQ(last().complete(), 1);
  EXPECT_EQ(service->unlockedMessageData->unlockedvoicecalls[0]->state, 1);
  // Neither the state nor the nodes nor the choices would change, so no message goes out.
  service->VoiceCallFinish(20, {}, {}, false);  // the same again: nothing
  EXPECT_EQ(sends(), 1);
  service->VoiceCallFinish(20, {4}, {1, 2}, false);
  service->VoiceCallFinish(20, {5}, {2, 3}, false);
  const c2l_wechat_voice_upd merged = last();
  // Nodes are merged over calls: {1, 2} and {2, 3} give {1, 2, 3} with the shared 2 kept once.
  // Choices are sent differently: the report carries just the latest {5}.
  EXPECT_EQ(std::vector<int>(merged.nodes().begin(), merged.nodes().end()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int>(merged.choices().begin(), merged.choices().end()), (std::vector<int>{5}));
  // Choice 4 was not in the last report, but the held record still remembers it.
  EXPECT_TRUE(service->VoiceCallCheckIsChosenChoice(20, 4));
  EXPECT_TRUE(service->VoiceCallCheckIsChosenNodes(20, 3));
  EXPECT_FALSE(service->VoiceCallCheckIsChosenNodes(77, 3));
  // Node 8 is new, so a report is due. Its state stays at 2 although this visit was left early.
  service->VoiceCallFinish(23, {}, {8}, false);  // finished stays finished
  EXPECT_EQ(last().complete(), 2);
  // The passed flag alone decides the state here, as there is no record to compare with: true is
  // reported as 2.
  service->VoiceCallFinish(77, {4}, {5}, true);  // not held: reported, no record
  EXPECT_EQ(last().complete(), 2);
  // One for the first visit, two for the merged nodes, one for call 23 and one for call 77. The
  // repeated visit adds none.
  EXPECT_EQ(sends(), 5);
  EXPECT_EQ(service->unlockedMessageData->unlockedvoicecalls.size(), 2u);

  engine::LogCapture log;
  auto guide = PlayerGuideManager::Create(true);
  service->FinishTextMessage(101, 6, {3}, {8});  // not held: logged, nothing sent, the guide step still kept
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_MSG_UPD), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "内存中没有phoneid101,messageID6的数据,上传数据失败"));
  EXPECT_EQ(guide->SavedPlayerGuideProgress[97], 97001);
}

TEST_F(MessengerTest, ArticlesAreReadAndLikedOnce) {
  LoginWith({}, {}, {{30, false}});
  l2c_wechat_official_account article;
  article.set_id(30);
  auto* tap = article.add_tapinfo();
  tap->set_comment(1);
  tap->set_tap_num(4);
  // The login record has no comments, so the held article is replaced by one with comment 1 at 4
  // likes. That gives ThumbUpArticle something to count.
  Push(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT, article);
  service->MarkArticleAsRead(30);
  service->MarkArticleAsRead(30);
  service->MarkArticleAsRead(31);  // not held
  // Just the first call sends: the second finds the article read, and the third finds no article
  // 31.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD), 1);
  EXPECT_EQ(service->redDotState, 0);
  service->ThumbUpArticle(30, 1);
  service->ThumbUpArticle(30, 1);  // liked already
  service->ThumbUpArticle(30, 2);  // absent: sent, nothing held changes
  // The read report, the like of comment 1 and the like of the absent comment 2 make three. The
  // repeated like is dropped.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD), 3);
  c2l_wechat_official_account_upd sent;
  sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD));
  // A like also carries the read state, so it does not turn the article back to unread on the
  // receiving side.
  EXPECT_TRUE(sent.is_read() && sent.tap_state());
  EXPECT_EQ(sent.comment(), 2);
  const auto& comments = service->GetArticleByArticleId(30)->Comments;
  ASSERT_EQ(comments.size(), 1u);
  // The held count goes from 4 to 5 at once, without waiting for an answer, and the repeated like
  // leaves it there.
  EXPECT_EQ(comments[0].tapCount, 5);
}

TEST_F(MessengerTest, NamesAndTimeLabels) {
  service->nickNameDic[10] = "Nick";
  EXPECT_EQ(service->GetUsername(10, true), "Nick");
  // With the flag off the nickname is passed over. Role "2" leads to role 2, whose Name 70 is the
  // text "Lin".
  EXPECT_EQ(service->GetUsername(10, false), "Lin");
  EXPECT_EQ(service->GetUsername(11, false), "Club");
  // Contact 15 has the same Title as contact 11 but gets no name, so it is LabelType that decides
  // and not the presence of a Title.
  EXPECT_EQ(service->GetUsername(15, false), "");  // another kind
  EXPECT_EQ(service->GetUsername(404, false), "");
  engine::LogCapture log;
  EXPECT_EQ(service->GetUsername(14, false), "");  // a Role that is no number: logged
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Role \"x\""));
  // "Mon|09:00" is split at the bar. True gives the part after it; false gives both parts joined
  // without the bar.
  EXPECT_EQ(WechatService::GetTimeText(72, true), "09:00");
  EXPECT_EQ(WechatService::GetTimeText(72, false), "Mon09:00");
  EXPECT_EQ(WechatService::GetTimeText(73, true), "");  // no "|": logged, the missing part empty
  EXPECT_EQ(WechatService::GetTimeText(73, false), "noon");
}

TEST_F(MessengerTest, RenamesFollowTheResult) {
  std::vector<int> results;
  // The success value 1 comes last on purpose. Once a name is stored it stays, and the check that
  // the other results store nothing would no longer hold.
  for (int result : {0, 2, -1, 1}) {
    service->SetUsername(5, "Nick", CallBack<int>([&](int r) { results.push_back(r); }));
    l2c_wechat_nickname_rename reply;
    reply.set_result(result);
    Push(LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME, reply);
    EXPECT_EQ(service->nickNameDic.count(5), result == 1 ? 1u : 0u) << result;
  }
  // The callback receives every result as the server sent it, refusals included, so the caller can
  // tell them apart.
  EXPECT_EQ(results, (std::vector<int>{0, 2, -1, 1}));
  engine::LogCapture log;
  // A reset shares the rename request with SetUsername and is answered under the same id.
  service->ResetUsername(5);
  EXPECT_EQ(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME), std::string("\x08\x05", 2));
  // Result 0 refuses the reset, so the nickname must still be there afterwards.
  Push(LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME, l2c_wechat_nickname_rename());  // result 0
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "通讯器重置名字失败"));
  EXPECT_EQ(service->nickNameDic.count(5), 1u);
  service->ResetUsername(5);
  l2c_wechat_nickname_rename done;
  done.set_result(1);
  Push(LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME, done);
  // Result 1 confirms the reset, and only then is the nickname dropped.
  EXPECT_EQ(service->GetUsername(5, true), "");
  service->SetUsername(5, "x", CallBack<int>([&](int r) { results.push_back(r); }));
  net->ReceiveError(LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME);
  driver.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "通讯器昵称改名回调错误"));
  // A network error is not a result: the result callback does not run and the count stays at four.
  EXPECT_EQ(results.size(), 4u);
  // Nothing could be sent: refused as an error is, so the caller's gate comes back.
  engine::Object::DestroyImmediate(net.get());
  ASSERT_FALSE(NetworkManager::gi());
  int refused = 0;
  // No step follows this call, so the error callback has run before SetUsername returns. Callers
  // must be ready for that.
  service->SetUsername(5, "y", CallBack<int>([&](int r) { results.push_back(r); }), CallBack<>([&] { ++refused; }));
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(results.size(), 4u);
}

TEST_F(MessengerTest, ChatsOfPassedStagesCompleteAlongTheFirstBranch) {
  // Chats 5 and 8 have their stage passed and chat 6 does not, so two reports are expected from
  // three open chats.
  LoginWith({{5, false}, {6, false}, {8, false}});
  service->CheckAutoComplete();
  // 5: its script loops back to the choice; the walk ends there with the first option recorded.
  // 8: its script is missing: completed with no choices. 6: its stage is not passed.
  ASSERT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_MSG_UPD), 2);
  std::vector<c2l_wechat_msg_upd> sent;
  // Collects the reports in the order they were sent, so that chat 5 and chat 8 can be checked
  // separately.
  for (const auto& env : varel::testing::HeldSends())
    if (env.id == LOGIC_MSG_C2L_WECHAT_MSG_UPD) sent.emplace_back().ParseFromString(env.msg);
  EXPECT_EQ(sent[0].id(), 5);
  EXPECT_EQ(std::vector<int>(sent[0].choices().begin(), sent[0].choices().end()), (std::vector<int>{3}));
  EXPECT_EQ(sent[0].nodes_size(), 0);
  EXPECT_TRUE(sent[0].complete());
  EXPECT_EQ(sent[1].id(), 8);
  EXPECT_EQ(sent[1].choices_size(), 0);
  EXPECT_TRUE(service->CheckMsgIsComplete(12, 5));
  EXPECT_FALSE(service->CheckMsgIsComplete(12, 6));
  // Chat 6 is still open and keeps the 10.
  EXPECT_EQ(service->redDotState, 10);

  // Filing the stage completes nothing by itself; the push below is what makes the service look at
  // chat 6 again.
  FileMainRecord(502, StageState::Finish);
  l2c_wechat_msg push;  // a push of a held chat with a passed stage completes it at once
  push.set_id(6);
  Push(LOGIC_MSG_L2C_WECHAT_MSG, push);
  EXPECT_EQ(LastChatReport().id(), 6);
  // With 5, 6 and 8 all completed nothing is left waiting.
  EXPECT_EQ(service->redDotState, 0);
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);  // not complete in the push: the popup still shows
}

TEST_F(MessengerTest, TheScriptWalkVisitsEachActionOnce) {
  StoryActions graph;
  // Three actions in a ring, 1 to 2 to 3 and back to 1. A walk that did not remember where it had
  // been would not end.
  for (auto [id, next] : std::vector<std::pair<int, std::vector<int>>>{{1, {2}}, {2, {3}}, {3, {1}}}) {
    StoryActionData action;
    action.actionID = id;
    action.nextIDs = next;
    graph.actionDatas.push_back(action);
  }
  std::vector<int> seen;
  // The callback both handles an action and picks the next one by returning its id, so the branch
  // taken is up to the caller.
  const int visited = WalkScript(graph, graph.GetStoryActionData(1), [&](StoryActionData& a) {
    seen.push_back(a.actionID);
    return a.nextIDs.front();
  });
  // The way back to action 1 ends the walk before it is visited again, so the count is 3 and not
  // 4.
  EXPECT_EQ(visited, 3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // A null start is allowed and visits nothing.
  EXPECT_EQ(WalkScript(graph, nullptr, [](StoryActionData&) { return 1; }), 0);
  // Action 2 is visited, then id 99 is not in the graph, which ends the walk with a count of 1.
  EXPECT_EQ(WalkScript(graph, graph.GetStoryActionData(2), [](StoryActionData&) { return 99; }), 1);
}

}  // namespace
}  // namespace varel::game
