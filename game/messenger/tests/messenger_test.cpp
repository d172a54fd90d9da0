// The messenger over the network manager's receive path: the four-id login answer, pushes, reports, the
// rename, and the walks over a chat's graph.
#include <nlohmann/json.hpp>

#include "config/tables/messenger_tables.h"
#include "core/main_thread_dispatcher.h"
#include "engine/base/log.h"
#include "game/messenger/wechat_service.h"
#include "game/story/graph/story_types.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class MessengerTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    WeChatMessageDB::Create();
    WeChatMessageDB::gi()->Init(json{{"WeChatMessage", {{{"Id", 1}, {"ListId", 10}}, {{"Id", 2}, {"ListId", 10}, {"StartType", 1}},
                                                        {{"Id", 3}, {"ListId", 11}}}}});
    WeChatVoiceDB::Create();
    WeChatVoiceDB::gi()->Init(json{{"WeChatVoice", {{{"Id", 20}}}}});
    WeChatOfficialAccountsDB::Create();
    WeChatOfficialAccountsDB::gi()->Init(json{{"WeChatOfficialAccounts", {{{"Id", 30}, {"ListId", 40}}}}});
    WechatService::Create();
    service = WechatService::gi();
    PopupMessageManager::needShows.clear();
  }
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  void Login() {
    service->Init();
    service->InitializeData();
  }
  static l2c_wechat_msg_init ChatPage(int page, int total, std::vector<int> ids) {
    l2c_wechat_msg_init msg;
    msg.set_page_num(page);
    msg.set_total_page(total);
    for (int id : ids) msg.add_records()->set_id(id);
    return msg;
  }
  static l2c_wechat_nickname_init Nicknames(std::vector<std::pair<int, std::string>> names) {
    l2c_wechat_nickname_init msg;
    for (auto& [id, name] : names) {
      auto* info = msg.add_nicknames();
      info->set_id(id);
      info->set_nickname(name);
    }
    return msg;
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<WechatService> service;
};

TEST_F(MessengerTest, TheLoginAnswerWaitsForAllFourIdsInAnyOrder) {
  Login();
  EXPECT_EQ(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_INIT), "");
  engine::LogCapture log;
  Push(LOGIC_MSG_L2C_WECHAT_MSG_INIT, ChatPage(7, 2, {1, 99}));
  Push(LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT, Nicknames({{5, "first"}, {5, "later"}, {6, "six"}}));
  l2c_wechat_voice_init calls;
  auto* call = calls.add_records();
  call->set_id(21);  // no row: held, never new
  call->set_time(5);
  call = calls.add_records();
  call->set_id(20);
  call->set_time(9);
  Push(LOGIC_MSG_L2C_WECHAT_VOICE_INIT, calls);
  Push(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT, l2c_wechat_official_account_init());
  EXPECT_TRUE(service->chats.empty());  // chats still miss a page
  Push(LOGIC_MSG_L2C_WECHAT_MSG_INIT, ChatPage(0, 9, {3}));
  ASSERT_TRUE(service->FindChat(1));
  EXPECT_TRUE(service->FindChat(3));
  EXPECT_FALSE(service->FindChat(99));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "解锁了配置中不存在的通讯器消息 99"));
  EXPECT_EQ(service->nicknames.at(5), "later");  // a repeated id: the later wins
  EXPECT_EQ(service->NameOfContact(6, "std"), "six");
  ASSERT_EQ(service->voiceCalls.size(), 2u);
  EXPECT_EQ(service->voiceCalls[0]->id, 20);  // newest first
  EXPECT_TRUE(service->voiceCalls[1]->hidden);
  EXPECT_EQ(service->GetNewestVoiceCall()->id, 20);
}

TEST_F(MessengerTest, ARepeatedPageIsIgnoredAndAnErrorAnswerAppliesNothing) {
  Login();
  Push(LOGIC_MSG_L2C_WECHAT_MSG_INIT, ChatPage(0, 0, {1}));
  Push(LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT, Nicknames({{5, "a"}}));
  Push(LOGIC_MSG_L2C_WECHAT_NICKNAME_INIT, Nicknames({{5, "b"}}));  // page 0 again: ignored
  Push(LOGIC_MSG_L2C_WECHAT_VOICE_INIT, l2c_wechat_voice_init());
  Push(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT_INIT, l2c_wechat_official_account_init());
  EXPECT_EQ(service->nicknames.at(5), "a");
  EXPECT_TRUE(service->FindChat(1));

  engine::LogCapture log;
  Login();
  Push(LOGIC_MSG_L2C_WECHAT_MSG_INIT, ChatPage(0, 0, {1}));
  net->ReceiveError(LOGIC_MSG_C2L_WECHAT_INIT);
  driver.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "通讯器初始化请求失败"));
  EXPECT_TRUE(service->chats.empty());
  EXPECT_TRUE(service->nicknames.empty());
}

TEST_F(MessengerTest, PushesJoinTheListsAndTellThePlayerOfWhatIsNew) {
  Login();
  l2c_wechat_msg chat;
  chat.set_id(1);
  Push(LOGIC_MSG_L2C_WECHAT_MSG, chat);
  chat.set_id(2);  // StartType 1: no popup
  Push(LOGIC_MSG_L2C_WECHAT_MSG, chat);
  chat.set_id(3);
  chat.set_complete(true);  // complete: no popup, still joins as not finished
  Push(LOGIC_MSG_L2C_WECHAT_MSG, chat);
  EXPECT_FALSE(service->FindChat(3)->complete);
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
  l2c_wechat_official_account article;
  article.set_id(30);
  Push(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT, article);
  EXPECT_TRUE(service->hasNewReport);
  EXPECT_EQ(PopupMessageManager::needShows.size(), 2u);
  article.set_id(31);  // no row: skipped
  Push(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT, article);
  EXPECT_FALSE(service->FindArticle(31));
  EXPECT_GT(service->redDotState, 0);
}

TEST_F(MessengerTest, ReportsSendOnlyWhatChanged) {
  Login();
  l2c_wechat_voice call;
  call.set_id(20);
  call.add_nodes(1);
  Push(LOGIC_MSG_L2C_WECHAT_VOICE, call);
  const auto sends = [] { return varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_VOICE_UPD); };
  service->VoiceCallFinish(20, {1, 2}, {}, false);
  c2l_wechat_voice_upd sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_VOICE_UPD)));
  EXPECT_EQ(std::vector<int>(sent.nodes().begin(), sent.nodes().end()), (std::vector<int>{1, 2}));
  EXPECT_EQ(sent.complete(), 1);
  service->VoiceCallFinish(20, {2}, {}, false);  // nothing new: nothing sent
  EXPECT_EQ(sends(), 1);
  service->VoiceCallFinish(20, {}, {}, true);
  EXPECT_EQ(sends(), 2);
  service->VoiceCallFinish(20, {}, {}, false);  // once 2, stays 2
  EXPECT_EQ(service->FindCall(20)->state, 2);
  EXPECT_EQ(sends(), 2);
  service->VoiceCallFinish(77, {4}, {5}, false);  // not held: always sent, nothing added
  EXPECT_EQ(sends(), 3);
  EXPECT_FALSE(service->FindCall(77));

  engine::LogCapture log;
  service->FinishTextMessage(1, {8}, {3});  // not held: logged, nothing sent
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_MSG_UPD), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "上传数据失败"));

  l2c_wechat_official_account article;
  article.set_id(30);
  auto* tap = article.add_tapinfo();
  tap->set_comment(1);
  tap->set_tap_num(4);
  Push(LOGIC_MSG_L2C_WECHAT_OFFICIAL_ACCOUNT, article);
  service->MarkArticleAsRead(30);
  service->MarkArticleAsRead(30);  // already read
  EXPECT_EQ(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD), std::string("\x08\x1e\x20\x01", 4));
  service->ThumbUpArticle(30, 1);
  service->ThumbUpArticle(30, 1);  // liked already
  service->ThumbUpArticle(30, 2);  // no state held: sent, nothing held changes
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_WECHAT_OFFICIAL_ACCOUNT_UPD), 3);
  EXPECT_EQ(service->FindArticle(30)->taps.at(1).count, 5);
  EXPECT_FALSE(service->FindArticle(30)->taps.count(2));
}

TEST_F(MessengerTest, RenamesFollowTheResult) {
  std::vector<int> results;
  const std::pair<int, size_t> cases[] = {{0, 1}, {2, 1}, {-1, 1}, {9, 0}, {1, 1}};
  for (auto [result, tips] : cases) {
    PopupMessageManager::needShows.clear();
    service->SetUsername(5, "Nick", CallBack<int>([&](int r) { results.push_back(r); }));
    l2c_wechat_nickname_rename reply;
    reply.set_result(result);
    Push(LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME, reply);
    EXPECT_EQ(PopupMessageManager::needShows.size(), tips) << result;
    EXPECT_EQ(service->nicknames.count(5), result == 1 ? 1u : 0u) << result;
  }
  engine::LogCapture log;
  service->ResetUsername(5);
  EXPECT_EQ(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME), std::string("\x08\x05", 2));
  Push(LOGIC_MSG_L2C_WECHAT_NICKNAME_RENAME, l2c_wechat_nickname_rename());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "通讯器重置名字失败"));
  EXPECT_EQ(service->nicknames.count(5), 1u);
  service->SetUsername(5, "x");
  net->ReceiveError(LOGIC_MSG_C2L_WECHAT_NICKNAME_RENAME);
  driver.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "通讯器昵称改名回调错误"));
  EXPECT_EQ(results.size(), 5u);
}

// start 1 -> choice 2 {targets 3, 0} ; 3 -> 4 -> back to 2 (a loop)
StoryActions LoopedChat() {
  StoryActions graph;
  auto node = [&](int id, StoryActionType type, std::vector<int> next, std::vector<int> advance) {
    StoryActionData data;
    data.actionID = id;
    data.actionType = type;
    data.nextIDs = std::move(next);
    data.advanceIDs = std::move(advance);
    graph.actionDatas.push_back(data);
    return &graph.actionDatas.back();
  };
  graph.actionDatas.reserve(4);
  node(1, StoryActionType::None, {2}, {});
  auto* choice = node(2, StoryActionType::ClickChoice, {3}, {1, 4});
  choice->choices.resize(2);
  choice->choices[0].nextActionID = 3;
  choice->choices[1].nextActionID = 0;
  node(3, StoryActionType::None, {4}, {2});
  node(4, StoryActionType::None, {2}, {3});
  return graph;
}

TEST_F(MessengerTest, ChatGraphWalksVisitEachNodeOnce) {
  StoryActions graph = LoopedChat();
  // Choices recorded beyond the loop are never reached: the walk stops at the node met again.
  auto steps = WechatService::RebuildHistory(graph, {3, 3, 3});
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[1].actionID, 2);
  EXPECT_EQ(steps[1].choiceIndex, 0);
  EXPECT_EQ(steps[3].actionID, 4);
  auto ended = WechatService::RebuildHistory(graph, {1});  // an index: the history ends with it
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[1].choiceIndex, 1);
  auto unknown = WechatService::RebuildHistory(graph, {77});  // a target no choice has: the first choice
  EXPECT_EQ(unknown[1].choiceIndex, 0);
  EXPECT_EQ(WechatService::AutoCompleteChoices(graph), (std::vector<int>{3}));

  Login();
  Push(LOGIC_MSG_L2C_WECHAT_MSG, [] {
    l2c_wechat_msg chat;
    chat.set_id(3);
    return chat;
  }());
  service->AutoComplete(3, graph);
  c2l_wechat_msg_upd sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_WECHAT_MSG_UPD)));
  EXPECT_TRUE(sent.complete());
  EXPECT_EQ(sent.nodes_size(), 0);
  EXPECT_EQ(sent.choices_size(), 1);
  EXPECT_TRUE(service->FindChat(3)->complete);
}

}  // namespace
}  // namespace varel::game
