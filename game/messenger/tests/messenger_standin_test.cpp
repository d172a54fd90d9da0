// The messenger against the stand-in logic server: the login answer with its interleaved pages, and the
// reports the server keeps, which the next login's answer carries back.
#include <fstream>
#include <iterator>

#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/reward_tables.h"
#include "core/audio_manager.h"
#include "frame/view/view_mgr.h"
#include "game/messenger/ui_sound_call.h"
#include "game/messenger/we_chat_manager.h"
#include "game/messenger/wechat_service.h"
#include "game/stages/tests/stage_test_support.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"
#include "resources/resource_downloader_manager.h"
#include "tests/support/view_holders.h"
#include "net/net_joins.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::game {
namespace {

std::string ConfigText(const std::string& name) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MessengerStandInTest : public varel::testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // The repository's own tables: the stand-in's fixture names their rows.
    WeChatMessageDB::Create();
    WeChatMessageDB::gi()->Init(ConfigText("WeChatMessage"));
    WeChatVoiceDB::Create();
    WeChatVoiceDB::gi()->Init(ConfigText("WeChatVoice"));
    WeChatOfficialAccountsDB::Create();
    WeChatOfficialAccountsDB::gi()->Init(ConfigText("WeChatOfficialAccounts"));
    WeChatListDB::Create();
    WeChatListDB::gi()->Init(ConfigText("WeChatList"));
    ASSERT_TRUE(AddAccount("ada"));
    joins.Replace(NetJoins::Get().startAccountServices, [this](const void*, CallBack<>) { loggedIn = true; });
    ASSERT_TRUE(LogIn("ada", [&] { return loggedIn; }));
    WechatService::Create();
    service = WechatService::gi();
  }
  bool Load() {
    bool done = false;
    service->Init();
    service->InitializeData(CallBack<>([&] { done = true; }));
    return Pump([&] { return done; });
  }
  bool loggedIn = false;
  std::shared_ptr<WechatService> service;
};

// The fixture's state: chats 1 (completed), 2 and 7 of contact 101 and chat 4 of contact 105, call 1 played once
// and call 3 new, article 1 read with one liked comment, a nickname for contact 1.
TEST_F(MessengerStandInTest, ReportsComeBackWithTheNextLogin) {
  ASSERT_TRUE(Load());
  ASSERT_EQ(service->unlockedMessageData->unlockedtextmessages.size(), 2u);
  EXPECT_TRUE(service->CheckMsgIsComplete(101, 1));
  EXPECT_FALSE(service->CheckMsgIsComplete(101, 2));
  EXPECT_FALSE(service->CheckMsgIsComplete(105, 4));
  EXPECT_EQ(service->GetUsername(1, true), "小七");
  ASSERT_TRUE(service->GetNewestVoiceCall());
  EXPECT_EQ(service->GetNewestVoiceCall()->id, 3);
  EXPECT_EQ(service->redDotState, 11);

  service->FinishTextMessage(101, 2, {1}, {7});
  service->VoiceCallFinish(1, {5}, {3}, true);
  service->MarkArticleAsRead(1);  // read already: nothing sent
  service->ThumbUpArticle(1, 2);  // a comment the article's state lacks: sent all the same
  bool renamed = false;
  service->SetUsername(101, "阿林", CallBack<int>([&](int result) { renamed = result == 1; }));
  ASSERT_TRUE(Pump([&] { return renamed; }));

  ASSERT_TRUE(Load());
  auto chats = service->GetUnlockedMsg(101);
  ASSERT_TRUE(chats);
  ASSERT_EQ(chats->children.size(), 3u);
  EXPECT_TRUE(chats->children[1]->iscompleted);
  EXPECT_EQ(chats->children[1]->choices, (std::vector<int>{1}));
  EXPECT_EQ(chats->children[1]->nodes, (std::vector<int>{7}));
  auto calls = service->GetSortedVoiceCallList();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0]->id, 3);  // the new call first
  EXPECT_EQ(calls[1]->state, 2);
  EXPECT_EQ(calls[1]->nodes, (std::vector<int>{3}));
  EXPECT_EQ(calls[1]->choices, (std::vector<int>{5}));
  auto article = service->GetArticleByArticleId(1);
  ASSERT_TRUE(article);
  ASSERT_EQ(article->Comments.size(), 2u);
  EXPECT_EQ(article->Comments[0].tapCount, 12);
  EXPECT_EQ(article->Comments[1].id, 2);
  EXPECT_EQ(article->Comments[1].tapCount, 1);
  EXPECT_TRUE(article->Comments[1].hasTapped);
  EXPECT_EQ(service->GetUsername(101, true), "阿林");
  EXPECT_EQ(service->GetUsername(1, true), "小七");
  EXPECT_EQ(service->redDotState, 11);  // chat 4 still open, call 3 still new
}

// The new call rings from the home screen's entry, passes the downloader's check, is answered, played on
// auto with one choice, and comes back finished with its choice and node at the next login.
TEST_F(MessengerStandInTest, TheNewCallRingsPlaysOnAutoAndComesBackFinished) {
  UseGameResources();
  varel::testing::MakeViewHolders();
  StoryDB::Create();
  StoryDB::gi()->Init(ConfigText("Story"));
  RewardDB::Create();
  RewardDB::gi()->Init(ConfigText("Reward"));
  AudioManager::Create(true);
  GameStoryManager::Create();
  ResourceDownloaderManager::Create(true)->Init();
  auto manager = WeChatManager::Create(true);
  ASSERT_TRUE(Load());
  auto newest = service->GetNewestVoiceCall();
  ASSERT_TRUE(newest);
  manager->OpenWithResCheck(WechatItem::Voice, newest->id, WeChatManager::EnterMode::Mainview);
  UISoundCall* call = nullptr;
  ASSERT_TRUE(Pump([&] { return (call = ViewMgr::GetView<UISoundCall>()) != nullptr; }));
  EXPECT_EQ(call->soundcallId, 3);
  EXPECT_EQ(call->callState, UISoundCall::CallState::Calling);

  engine::Ref<UISoundCall> alive(call);
  call->OnCallingConfirm();
  call->SetAuto();
  for (int i = 0; i < 200 && call->currentAction->actionType != StoryActionType::ClickChoice; ++i) Seconds(0.5f);
  ASSERT_EQ(call->currentAction->actionType, StoryActionType::ClickChoice);
  call->btnChoice1->Press();
  for (int i = 0; i < 200 && alive && !call->shouldCurtainClose; ++i) Seconds(0.5f);
  ASSERT_TRUE(alive);
  EXPECT_TRUE(call->shouldCurtainClose) << "auto ends the call after its last line";
  Seconds(1);
  Pump([] { return false; }, 300);  // the report goes out

  ASSERT_TRUE(Load());
  std::shared_ptr<WechatService::VoiceCallItemServerData> record;
  for (const auto& c : service->unlockedMessageData->unlockedvoicecalls)
    if (c->id == 3) record = c;
  ASSERT_TRUE(record);
  EXPECT_EQ(record->state, 2);
  EXPECT_EQ(record->choices, (std::vector<int>{4}));
  EXPECT_EQ(record->nodes, (std::vector<int>{5}));
  EXPECT_FALSE(service->GetNewestVoiceCall());
}

}  // namespace
}  // namespace varel::game
