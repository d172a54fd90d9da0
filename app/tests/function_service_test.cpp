/*
 * Tests the gate that decides whether a game function is open, combining the player's level, a
 * finished stage and the switches sent by the server. The fixture sets up a small function table,
 * one player and one chapter, and listens for the finished and unlocked events. Tests then change
 * the level, the stage state or the server's lists and compare the answers, tips and
 * announcements. InitData comes before the event and server tests' checks, because it registers
 * the listeners, allows each table row again and asks the server for its switches. The last test
 * covers the encyclopedia tip queued by the unlock manager.
 */
#include "frame/function/function_service.h"

#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "app/entry/unlock_manager.h"
#include "config/function_open_db.h"
#include "config/stage_data_db.h"
#include "config/text_db.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "game/characters/character_service.h"
#include "game/collection/encyclopedia_service.h"
#include "game/stages/chapter_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Functions of the sample table: 1200 needs level 10; 2901 needs level 5 and stage 1005 (chapter 1);
// 1600 needs stage 2001 (chapter 2, no records held); 3801 needs stage 9999 (no stage row).
class FunctionGateTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 202}, {"Text", "通关<p1>后开放"}},
                              {{"Id", 203}, {"Text", "<p1>级开放"}},
                              {{"Id", 234}, {"Text", "功能暂未开放"}},
                              {{"Id", 238}, {"Text", "图鉴有新内容"}},
                              {{"Id", 7005}, {"Text", "第一章 第五关"}}}}});
    FunctionOpenDB::Create();
    FunctionOpenDB::gi()->Init(json{{"FunctionOpen",
                                     {{{"Id", 1200}, {"Level", 10}, {"StageId", 0}},
                                      {{"Id", 2901}, {"Level", 5}, {"StageId", 1005}},
                                      {{"Id", 1600}, {"Level", 1}, {"StageId", 2001}},
                                      {{"Id", 3801}, {"Level", 1}, {"StageId", 9999}}}}});
    StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData",
                                  {{{"Id", 1005}, {"Chapter", 1}, {"Title", 7005}},
                                   {{"Id", 2001}, {"Chapter", 2}, {"Title", 0}}}}});
    CharacterService::Create();
    player = std::make_shared<CharacterInfo>();
    player->Id(1);
    player->Level(9);
    CharacterService::gi()->characterDatas.Set(1, player);
    ChapterService::Create();
    stage = std::make_shared<StageData>();
    stage->StageID = 1005;
    ChapterService::gi()->ChapterDataDict[1][1005] = stage;
    // A second record in chapter 1. It keeps the chapter from being empty when a later test erases
    // stage 1005, which matters because a chapter without records is treated differently.
    ChapterService::gi()->ChapterDataDict[1][1001] = std::make_shared<StageData>();
    sdk = SDKManager::Create(true);
    // Channel 7 is on none of the closed lists used below, so a test has to set another channel to
    // meet a closed one.
    sdk->SDKParams.CchId = 7;
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    FunctionService::Create();
    service = FunctionService::gi();
    Messenger::AddEventListener(Notif::MODULE_INIT_FINISHED, CallBack<>([this] { ++initFinished; }));
    Messenger::AddEventListener(Notif::FUNCTION_UNLOCKED, CallBack<int>([this](int id) { unlocked.push_back(id); }));
  }

  std::vector<std::string> Tips() const {
    std::vector<std::string> out;
    for (const auto& e : PopupMessageManager::needShows) out.push_back(e->Text());
    return out;
  }
  // Delivers a server message and runs one step, so the handlers have finished when the caller
  // checks the result.
  void Reply(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  void LevelUp(int characterId, int level, bool levelChanged) {
    auto info = characterId == 1 ? player : std::make_shared<CharacterInfo>();
    info->Id(characterId);
    info->Level(level);
    // Key 2 marks the level as changed and key 3 stands for some other property. For character 1
    // the shared player object is edited, so its level really rises even when the update does not
    // say so; the service has to go by the mark.
    info->changedProperties = levelChanged ? std::map<int, bool>{{2, true}} : std::map<int, bool>{{3, true}};
    Messenger::DispatchEvent(Notif::CHARACTERINFO_UPDATED, info);
  }

  std::shared_ptr<CharacterInfo> player;
  std::shared_ptr<StageData> stage;
  engine::Ref<SDKManager> sdk;
  engine::Ref<NetworkManager> net;
  std::shared_ptr<FunctionService> service;
  int initFinished = 0;
  std::vector<int> unlocked;
};

TEST_F(FunctionGateTest, LevelAndStageDecideOpenAndTheTipSaysWhy) {
  // The second value already includes the level: 1200 asks for no stage, yet at level 9 of 10 it
  // gives false for both. The level tip comes before the stage tip, and a stage without a row,
  // such as 9999, is named by its bare id. Function 4242 has no row and counts as open.
  struct Case {
    int id;
    bool level, all;
    const char* tip;  // "" for none
  };
  player->Level(9);
  for (const Case& c : {Case{1200, false, false, "10级开放"}, Case{2901, true, false, "通关第一章 第五关后开放"},
                        Case{1600, true, true, ""}, Case{3801, true, false, "通关9999后开放"},
                        Case{4242, true, true, ""}}) {
    SCOPED_TRACE(c.id);
    PopupMessageManager::needShows.clear();
    EXPECT_EQ(service->GetFunctionStatus(c.id), std::make_pair(c.level, c.all));
    EXPECT_EQ(service->IsFunctionOpen(c.id), c.level && c.all);
    EXPECT_EQ(service->CheckFunctionWithPopupMessage(c.id), c.level && c.all);
    EXPECT_EQ(Tips(), std::string(c.tip).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.tip});
  }
  // Chapter 2 has no records: passed, with a warning.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "找不到2章节2001，容错处理，返回通过"));

  // Reaching the required level exactly is enough: 10 opens 1200.
  player->Level(10);
  stage->State = StageState::Finish;
  EXPECT_TRUE(service->IsFunctionOpen(1200));
  EXPECT_TRUE(service->CheckFunctionWithPopupMessage(2901));
  // A missing stage closes the function when its chapter has other records, while a chapter with
  // no records at all lets it pass.
  ChapterService::gi()->ChapterDataDict[1].erase(1005);  // the chapter holds records, not this one
  EXPECT_FALSE(service->IsFunctionOpen(2901));
}

TEST_F(FunctionGateTest, FunctionsThatOpenDuringPlayAreAnnouncedOnce) {
  // At level 5 function 2901 lacks just its stage and 1200 just its level, so each can be opened
  // by a single event later.
  player->Level(5);
  Messenger::DispatchEvent(Notif::INITIALIZED_STAGE_DATA);  // before InitData: nothing listens yet
  EXPECT_TRUE(service->functionStatus.empty());
  service->InitData();
  // Takes the starting status of each table row, in table order. Later events are compared with
  // it, and a change from closed to open is what gets announced.
  Messenger::DispatchEvent(Notif::INITIALIZED_STAGE_DATA);
  EXPECT_EQ(service->functionStatus.Keys(), (std::vector<int>{1200, 2901, 1600, 3801}));
  EXPECT_TRUE(*service->functionStatus.Find(1600));  // open at login: never announced

  stage->State = StageState::Finish;
  Messenger::DispatchEvent(Notif::UPDATE_STAGE_NODE, stage);
  // Sent twice on purpose: the first event has already turned the stored status to open, so the
  // second finds no change.
  Messenger::DispatchEvent(Notif::UPDATE_STAGE_NODE, stage);
  EXPECT_EQ(unlocked, (std::vector<int>{2901}));

  LevelUp(2, 20, true);   // another character
  LevelUp(1, 20, false);  // an update that left the level alone
  EXPECT_EQ(unlocked, (std::vector<int>{2901}));
  // The level was already 20 after the call before; the announcement comes now because this update
  // marks the level as changed.
  LevelUp(1, 20, true);
  EXPECT_EQ(unlocked, (std::vector<int>{2901, 1200}));
  EXPECT_EQ(service->FunctionsOpenedRecently, (std::vector<int>{2901, 1200}));

  service->InitData();  // a later login: no second set of listeners
  LevelUp(1, 21, true);
  // Reopening the stage and taking the status again records 2901 as closed, so finishing it
  // announces it once more. A doubled listener would have added the id twice.
  stage->State = StageState::Open;
  Messenger::DispatchEvent(Notif::INITIALIZED_STAGE_DATA);
  stage->State = StageState::Finish;
  Messenger::DispatchEvent(Notif::UPDATE_STAGE_NODE, stage);
  EXPECT_EQ(unlocked, (std::vector<int>{2901, 1200, 2901}));
}

TEST_F(FunctionGateTest, ServersAbroadCloseFunctionsByList) {
  // The SDK type picks the message set: abroad 53900 with reply 53901 and pushes on 53902, at home
  // 53903 with reply 53904 and pushes on 53905.
  sdk->SDKParams.SDKType = SDKType::VarelOversea;
  player->Level(10);
  PopupMessageManager::needShows.clear();  // the level-up tip
  stage->State = StageState::Finish;
  service->InitData();
  ASSERT_EQ(net->sentPackets.size(), 1u);
  EXPECT_EQ(net->sentPackets[0].proto, 53900);
  EXPECT_EQ(net->sentPackets[0].callbackProto, 53901);
  EXPECT_TRUE(service->IsFunctionAllOpen(1200));  // allowed until the reply says otherwise
  EXPECT_FALSE(service->IsFunctionAllOpen(4242));  // no row, so no server switch: closed abroad

  l2c_func_lock_init reply;
  reply.add_close_func(1200);
  Reply(53901, reply);
  EXPECT_EQ(initFinished, 1);
  EXPECT_TRUE(log.Contains("海外服务器功能开放初始化"));
  // IsFunctionOpen looks at level and stage alone, so it stays true; IsFunctionAllOpen adds the
  // server's switch and turns false.
  EXPECT_TRUE(service->IsFunctionOpen(1200));
  EXPECT_FALSE(service->IsFunctionAllOpen(1200));
  EXPECT_FALSE(service->CheckFunctionWithPopupMessage(1200));
  EXPECT_EQ(Tips(), std::vector<std::string>{"功能暂未开放"});
  EXPECT_TRUE(service->IsFunctionAllOpen(2901));

  l2c_func_lock_upd push;
  // A push carries an id with its new status, so it can open a function again, whereas the first
  // reply just lists the closed ones.
  auto* entry = push.add_func_status();
  entry->set_id(1200);
  entry->set_status(true);
  Reply(53902, push);
  EXPECT_TRUE(service->IsFunctionAllOpen(1200));
  EXPECT_EQ(initFinished, 1);  // pushes report nothing
}

TEST_F(FunctionGateTest, DomesticLockTextComparesWholeChannelNumbers) {
  player->Level(10);
  stage->State = StageState::Finish;
  struct Case {
    int channel;
    bool allOpen;
  };
  // Closed on channels 5 and 12 only; the state field is not a channel.
  for (const Case& c : {Case{7, true}, Case{12, false}, Case{5, false}, Case{1, true}, Case{0, true}}) {
    SCOPED_TRACE(c.channel);
    // Set before the lock text is applied, because the channel status stored from that text is the
    // verdict for the current channel.
    sdk->SDKParams.CchId = c.channel;
    // Function id, state, then the closed channels. Whole numbers are compared: channel 1 is not
    // found inside 12, and channel 0 does not match the state 0.
    service->InitRemoteFunction("2901_0_5_12");
    // The server switch reads closed for each channel tried, yet IsFunctionAllOpen follows the
    // channel status, so channels 7, 1 and 0 still pass.
    EXPECT_FALSE(service->ServerFunctionStatus.at(2901));
    EXPECT_EQ(service->ChanelFunctionStatus.at(2901), c.allOpen);
    EXPECT_EQ(service->IsFunctionAllOpen(2901), c.allOpen);
    PopupMessageManager::needShows.clear();
    EXPECT_FALSE(service->CheckFunctionWithPopupMessage(2901));  // the server switch alone decides the tip
    EXPECT_EQ(Tips(), std::vector<std::string>{"功能暂未开放"});
  }

  // Mixes good and bad entries. The empty one between the bars is skipped, and "x_1" has no number
  // for an id, so it is logged as an error while the rest still takes effect.
  service->InitRemoteFunction("1200_0||1600|3801_1|x_1");
  EXPECT_FALSE(service->IsFunctionAllOpen(1200));  // closed everywhere: no channel list
  EXPECT_FALSE(service->ServerFunctionStatus.count(1600));  // an id alone is ignored
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "x_1"));

  service->InitData();
  EXPECT_EQ(net->sentPackets.back().proto, 53903);
  EXPECT_TRUE(service->ServerFunctionStatus.at(1200));  // every row allowed again at login
  l2c_func_lock_init_guonei reply;
  reply.set_func_status_command("1200_1|2901_0");
  Reply(53904, reply);
  EXPECT_EQ(initFinished, 1);
  EXPECT_TRUE(service->IsFunctionAllOpen(1200));
  l2c_func_lock_upd_guonei push;
  // A later push closes 1200 again but does not report the module as finished a second time.
  push.set_func_status_command("1200_0");
  Reply(53905, push);
  EXPECT_FALSE(service->IsFunctionAllOpen(1200));
  EXPECT_EQ(initFinished, 1);
}

TEST_F(FunctionGateTest, AnErrorReplyStillFinishesTheModuleWithEverythingAllowed) {
  for (SDKType type : {SDKType::VarelOversea, SDKType::Native}) {
    sdk->SDKParams.SDKType = type;
    // Reset for each server type, so the count of 1 belongs to this round's error reply.
    initFinished = 0;
    service->InitData();
    // The error is delivered under the number of the request just sent, so the same line serves
    // both message sets.
    net->ReceiveError(net->sentPackets.back().proto, 3);
    driver.Step();
    EXPECT_EQ(initFinished, 1);
    EXPECT_TRUE(service->ServerFunctionStatus.at(1200));
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "海外服务器功能开放初始化错误"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "国内服务器功能开放初始化错误"));
}

TEST_F(FunctionGateTest, NewEncyclopediaEntriesGiveOneTipAtTheNextSuitableScreen) {
  EncyclopediaService::Create();
  UnLockManager::Create();
  UnLockManager::gi()->Init();
  auto* other = engine::GameObject::Create("MainView");
  // The object's name tells the unlock manager which screen opened: "MainView" gives no tip,
  // "EngagementView" does.
  auto* dates = engine::GameObject::Create("EngagementView");

  EncyclopediaService::gi()->HasNew = true;
  EncyclopediaService::gi()->HasNew = true;  // a second push before any screen
  Messenger::DispatchEvent<engine::GameObject*>(Notif::VIEW_OPEN, other);
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
  // Both events ask for the check, but queuing the tip clears HasNew, so just one tip comes from
  // the two.
  Messenger::DispatchEvent(Notif::STAGE_MAP_VIEW_SHOWED);
  Messenger::DispatchEvent(Notif::ENCYCLEOPEDIA_CHECK_NEW);
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows[0]->Text(), "图鉴有新内容");
  EXPECT_FALSE(EncyclopediaService::gi()->HasNew);

  PopupMessageManager::needShows.clear();  // shown meanwhile; a queued equal text would be dropped
  EncyclopediaService::gi()->HasNew = true;
  Messenger::DispatchEvent<engine::GameObject*>(Notif::VIEW_OPEN, dates);
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
}

}  // namespace
}  // namespace varel::game
