// Timed vitality, its regeneration job and the local notifications the phone is given.
#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "config/tables/character_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/sign_in_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/tests/utils_support.h"
#include "core/time_service.h"
#include "core/utils/time_text.h"
#include "engine/platform/app.h"
#include "engine/platform/host.h"
#include "frame/local/native_data_manager.h"
#include "game/explore/explore_service.h"
#include "game/notices/daily_vitality_service.h"
#include "engine/ui/controls/button.h"
#include "game/notices/notification_service.h"
#include "game/notices/notification_setting.h"
#include "game/notices/schedule_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Server packets and stepped frames drive the vitality services here, and the tests compare the
// resulting state, events and bridge calls. VitalityTest supplies the network, the account and a
// count of state updates. NotificationTest builds on it with a recording bridge host, the UTC time
// zone and a device clock that a test sets by hand, so each registered moment can be worked out
// exactly. There the usual path is to set the clock and the account, call RegisterNotification as
// a pause would, and read the bridge calls back as short strings.
class VitalityTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    AccountDataService::Create();
    // Listening starts before a test creates its service, so updates counts from the first event.
    Messenger::AddEventListener("DAILY_VITALITY_STATE_UPDATE", CallBack<>([this] { ++updates; }));
  }
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  engine::Ref<NetworkManager> net;
  int updates = 0;
};

TEST_F(VitalityTest, ThePeriodAndAmountFollowTheServerAndARowIsChosenWhenAPeriodOpens) {
  DailyVitalityDB::Create();
  // Type 1 rows belong to the morning and type 2 rows to the afternoon. Limit reads as a kind and
  // a value, so "1_50" asks for stage 50. One usable row per period makes the drawn id
  // predictable.
  DailyVitalityDB::gi()->Init(json{{"DailyVitality", {{{"Id", 1}, {"Type", 1}, {"Role", 2}, {"Limit", "1_0"}},
                                                      {{"Id", 2}, {"Type", 2}, {"Role", 3}, {"Limit", "1_0"}},
                                                      {{"Id", 3}, {"Type", 2}, {"Role", 9}, {"Limit", "1_0"}},
                                                      {{"Id", 4}, {"Type", 2}, {"Role", 4}, {"Limit", "1_50"}},
                                                      {{"Id", 5}, {"Type", 2}, {"Role", 4}, {"Limit", "2_0"}}}}});
  DailyVitalityService::Create();
  auto vitality = DailyVitalityService::gi();
  EXPECT_EQ(vitality->GetCurTimePeriod(), OntimeVitUpdateType::OntimeVitTypeMorningOpen);
  // -1 means the server has not reported an amount yet, which differs from a reported 0.
  EXPECT_EQ(vitality->GetCurCanReceiveVitality(), -1);
  vitality->InitializeData();
  l2c_ontime_vit_init init;
  init.set_type(ONTIME_VIT_TYPE_AFTERNOON_OPEN);
  // The first report draws a row even with nothing to collect, unlike the later update with amount
  // 0, which keeps the row it finds.
  init.set_vit_num(0);
  Push(LOGIC_MSG_L2C_ONTIME_VIT_INIT, init);
  // Role 9 has no place, row 4 needs stage 50, row 5 is not a "1_" row: only row 2 can be drawn.
  EXPECT_EQ(vitality->GetCurShowingID(), 2);
  EXPECT_EQ(updates, 1);

  l2c_ontime_vit_upd upd;
  upd.set_type(ONTIME_VIT_TYPE_MORNING_OPEN);
  upd.set_vit_num(0);
  Push(LOGIC_MSG_L2C_ONTIME_VIT_UPD, upd);  // nothing to collect: the choice stays
  EXPECT_EQ(vitality->GetCurShowingID(), 2);
  // An amount above 0 opens the period and draws anew; row 1 is the sole morning row.
  upd.set_vit_num(30);
  Push(LOGIC_MSG_L2C_ONTIME_VIT_UPD, upd);
  EXPECT_EQ(vitality->GetCurShowingID(), 1);
  EXPECT_EQ(vitality->GetCurCanReceiveVitality(), 30);
  // One event for the init and one for each of the two updates, including the one that kept the
  // row.
  EXPECT_EQ(updates, 3);

  // Collecting changes nothing here; the answer picks the callback.
  std::vector<std::string> results;
  // The success round comes first and the refusal second, which fixes the order of the results.
  // The second round also shows that an answer frees the service for another request.
  for (int flag : {1, 0}) {
    // A double tap: one request, one answer, one callback.
    for (int tap = 0; tap < 2; ++tap)
      vitality->TryReceivingVitality(CallBack<>([&] { results.push_back("ok"); }),
                                     CallBack<>([&] { results.push_back("fail"); }));
    l2c_ontime_vit_recv recv;
    recv.set_success_flag(flag);
    Push(LOGIC_MSG_L2C_ONTIME_VIT_RECV, recv);
  }
  // A network error on the request takes the place of an answer and runs the failure callback. The
  // empty success callback is not needed on this path.
  vitality->TryReceivingVitality({}, CallBack<>([&] { results.push_back("error"); }));
  net->ReceiveError(LOGIC_MSG_C2L_ONTIME_VIT_RECV);
  driver.Step();
  EXPECT_EQ(results, (std::vector<std::string>{"ok", "fail", "error"}));
  // Still 30 after a successful collect: the amount follows the server's update packets, not the
  // answer to the request.
  EXPECT_EQ(vitality->GetCurCanReceiveVitality(), 30);
}

TEST_F(VitalityTest, TheRegenerationJobAddsAPointPerCoolDownUpToTheLevelsCap) {
  LevelInfoDB::Create();
  // The cap of 12 lies two points above the starting vitality of 10, so the job can add exactly
  // two.
  LevelInfoDB::gi()->Init(json{{"LevelInfo", {{{"Id", 0}, {"MaxVitality", 12}}}}});
  ResourceRuleDB::Create();
  ResourceRuleDB::gi()->Init(json{{"ResourceRule", {{{"Id", 1}, {"CoolDown", 0}}}}});
  // The component has to exist before the event is dispatched, since it is the one that starts the
  // job.
  auto schedule = engine::GameObject::Create("ScheduleManager")->AddComponent<ScheduleManager>();
  auto account = AccountDataService::gi();
  AccountData data;
  data.vitality = 10;
  account->InitializeData(data);
  Messenger::DispatchEvent("START_VITALITY_AUTO_RECOVER_JOB");  // no cool-down: no job
  // Twenty steps are two seconds at 0.1 s each, long enough for a job with a short cool-down to
  // show.
  for (int i = 0; i < 20; ++i) driver.Step();
  EXPECT_EQ(account->getAccountData().vitality, 10);

  // The table is reset, created again and filled, so the new cool-down replaces the old row.
  ResourceRuleDB::gi()->Reset();
  ResourceRuleDB::Create();
  ResourceRuleDB::gi()->Init(json{{"ResourceRule", {{{"Id", 1}, {"CoolDown", 1}}}}});
  // Started by a direct call this time, not through the event. With a cool-down of 1 s the
  // vitality goes from 10 to 11 at once and to 12 a second later.
  schedule->startVitalityRecoverJob();
  for (int i = 0; i < 15; ++i) driver.Step();  // 1.5 s: the first at once, one after a second
  EXPECT_EQ(account->getAccountData().vitality, 12);
  // Three more seconds would add three points if the cap did not stop the job.
  for (int i = 0; i < 30; ++i) driver.Step();
  EXPECT_EQ(account->getAccountData().vitality, 12);  // the cap
}

class NotificationTest : public VitalityTest {
 protected:
  void SetUp() override {
    VitalityTest::SetUp();
    host = engine::host::InstallTestHost();
    // Collect hours such as "8_12" are read in local time; under UTC, hour 8 is simply 28800
    // seconds after midnight.
    zone = std::make_unique<varel::testing::ScopedTimeZone>("UTC");
    engine::AppSettings s = engine::app::Settings();
    // Registering depends on the platform: Android gets the moments, while iOS gets nothing beyond
    // the clear.
    s.platform = "Android";
    engine::app::Configure(s);
    sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = SDKType::Native;
    NativeDataManager::Create();
    // An empty store means neither switch has been saved, so both begin at their default, on.
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "DailyVitalityMorning"}, {"ValueStr", "8_12"}},
                                              {{"Id", "DailyVitalityAfternoon"}, {"ValueStr", "18_20"}}}}});
    ResourceRuleDB::Create();
    ResourceRuleDB::gi()->Init(json{{"ResourceRule", {{{"Id", 1}, {"CoolDown", 300}}}}});
    TimeService::Create();
    account = AccountDataService::gi();
    // One point is missing from 100 and it is due in 40 s, so full vitality lies 40 s after the
    // clock's time. Each further missing point adds the cool-down of 300 s.
    account->MaxVitality = 100;
    AccountData data;
    data.vitality = 99;
    data.vitalityCooldown = 40;
    account->InitializeData(data);
    NotificationService::Create();
    notices = NotificationService::gi();
    // Drops the calls recorded during setup, so a test sees its own calls alone.
    host->ClearCalls();
  }
  // The replaced clock and the time zone reach beyond this object, so both are undone before the
  // base fixture is torn down.
  void TearDown() override {
    Utils::SetDeviceClockForTesting({});
    zone.reset();
    VitalityTest::TearDown();
  }
  // The device clock at a UTC date and time.
  void At(int hour, int minute) {
    // The moment is captured by value, so the device clock stands still until the next At,
    // whatever the frames do. At(7, 59) gives kDay + 28740.
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(kDay + hour * 3600 + minute * 60));
    Utils::SetDeviceClockForTesting([when] { return when; });
  }
  // "code type@timeStamp" of each bridge call.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& c : host->CallsNamed("SdkCall")) {
      // The clear call has no parameters, and parsing its empty string would throw, so it is
      // listed by code alone.
      if (c.args[1].empty()) {
        out.push_back(c.args[0]);
        continue;
      }
      auto param = json::parse(c.args[1]);
      // Times are given relative to kDay to keep them readable: "702 1@28800" is kind 1 at 8:00.
      out.push_back(c.args[0] + " " + std::to_string(param["type"].get<int>()) + "@" +
                    std::to_string(param["timeStamp"].get<int64_t>() - kDay));
    }
    return out;
  }
  static constexpr int64_t kDay = 1700006400;  // 2023-11-15 00:00 UTC
  std::shared_ptr<engine::TestHost> host;
  std::unique_ptr<varel::testing::ScopedTimeZone> zone;
  engine::Ref<SDKManager> sdk;
  std::shared_ptr<AccountDataService> account;
  std::shared_ptr<NotificationService> notices;
};

TEST_F(NotificationTest, APauseClearsAndRegistersTheMomentsTheSwitchesAllow) {
  ExploreService::Create();
  // 5000 s after midnight is already past at 7:59, yet the exploration's moment is handed on
  // unchanged.
  ExploreService::gi()->earliestFinish = kDay + 5000;
  At(7, 59);
  notices->RegisterNotification();
  // Morning today at 8, afternoon today at 18, full in 40 s (one point missing), the exploration as it is.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"701", "702 1@28800", "702 2@64800", "702 0@28780", "702 3@5000"}));

  host->ClearCalls();
  // At the opening hour itself today's moment no longer counts, so the morning moves to tomorrow:
  // 86400 + 28800 = 115200. Three points are missing now, one in 40 s and two at 300 s each, so
  // 28800 + 640 = 29440.
  At(8, 0);
  account->getAccountData().vitality = 97;
  notices->RegisterNotification();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"701", "702 1@115200", "702 2@64800", "702 0@29440", "702 3@5000"}));

  // Both switches off, no exploration: the pause only clears.
  host->ClearCalls();
  notices->vitality_Full(false);
  notices->vitality_Collect(false);
  // -1 stands for no exploration under way.
  ExploreService::gi()->earliestFinish = -1;
  notices->RegisterNotification();
  EXPECT_EQ(Calls(), std::vector<std::string>{"701"});
  // The default passed here is true, so reading false proves that the switch was stored.
  EXPECT_FALSE(NativeDataManager::gi()->GetBool(NotificationService::kFullKey, true));

  // Full vitality: nothing for kind 0; on iOS nothing but the clear.
  host->ClearCalls();
  notices->vitality_Full(true);
  // The switch for full vitality is on again, so it is the reached maximum that keeps kind 0 out.
  // Collecting is still off, which explains the missing kinds 1 and 2.
  account->getAccountData().vitality = 100;
  notices->RegisterNotification();
  EXPECT_EQ(Calls(), std::vector<std::string>{"701"});
  engine::AppSettings s = engine::app::Settings();
  s.platform = "iOS";
  engine::app::Configure(s);
  host->ClearCalls();
  // Vitality 10 and both switches on would give moments on Android, so the lone clear comes from
  // the platform.
  account->getAccountData().vitality = 10;
  notices->vitality_Collect(true);
  notices->RegisterNotification();
  EXPECT_EQ(Calls(), std::vector<std::string>{"701"});
}

TEST_F(NotificationTest, MomentsFollowTheServerDifferenceAndSkipUnreadableRows) {
  At(12, 0);
  // The server is at 11:50 while the device shows 12:00. Its 18:00 therefore falls at 18:10 on the
  // device clock, and a notification is timed by that clock.
  TimeService::gi()->SetServerTime(kDay + 12 * 3600 - 600);  // the device runs 10 minutes ahead
  EXPECT_EQ(*notices->FindCollectTime_afternoon() - kDay, 18 * 3600 + 600);
  ConstantDB::gi()->Reset();
  ConstantDB::Create();
  // Hour 25 does not exist and "x" has no hours at all; both give an empty result, not a wrong
  // moment.
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "DailyVitalityMorning"}, {"ValueStr", "25_1"}},
                                            {{"Id", "DailyVitalityAfternoon"}, {"ValueStr", "x"}}}}});
  EXPECT_FALSE(notices->FindCollectTime_morning());
  EXPECT_FALSE(notices->FindCollectTime_afternoon());
  ResourceRuleDB::gi()->Reset();
  ResourceRuleDB::Create();
  // Without a cool-down the time until full cannot be worked out, so this too is empty and the
  // registration below adds nothing to the clear.
  ResourceRuleDB::gi()->Init(json{{"ResourceRule", {{{"Id", 1}, {"CoolDown", 0}}}}});
  EXPECT_FALSE(notices->FindFullTime());
  host->ClearCalls();
  notices->RegisterNotification();
  EXPECT_EQ(Calls(), std::vector<std::string>{"701"});
  // Far moments stay 64-bit.
  ResourceRuleDB::gi()->Reset();
  ResourceRuleDB::Create();
  // 90 points are missing, so the moment lies 89 cool-downs and 40 s ahead, about 178 billion
  // seconds. That is beyond both 32 bits and the bound of 160 billion.
  ResourceRuleDB::gi()->Init(json{{"ResourceRule", {{{"Id", 1}, {"CoolDown", 2000000000}}}}});
  account->getAccountData().vitality = 10;
  EXPECT_GT(*notices->FindFullTime(), int64_t{2000000000} * 80);
}

TEST_F(NotificationTest, TheSwitchesShowTheStoredChoiceAndStoreEachFlip) {
  // Stored before the screen exists, so the screen has to pick it up from the service when it
  // opens.
  notices->vitality_Collect(false);
  auto* screen = engine::GameObject::Create("Settings", true);
  // Inactive until the buttons are assigned, because the component reads them when it starts.
  screen->SetActive(false);
  auto* setting = screen->AddComponent<NotificationSetting>();
  engine::Button* buttons[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto* button = engine::GameObject::Create(i == 0 ? "Full" : "Collect", true);
    button->transform()->SetParent(screen->transform(), false);
    buttons[i] = button->AddComponent<engine::Button>();
    auto* block = engine::GameObject::Create("Block", true);
    block->transform()->SetParent(button->transform(), false);
    // The knob's x gives the state: 30 for on, -30 for off. Its y of 4 must survive each flip, and
    // both knobs begin on the off side.
    block->rectTransform()->anchoredPosition({-30, 4});
  }
  setting->btnFull = buttons[0];
  setting->btnCollect = buttons[1];
  screen->SetActive(true);  // created now: the stored choices
  // Looks the knob up on each call, so it returns the current position after a click.
  auto knob = [&](int i) { return buttons[i]->transform()->Find("Block")->gameObject()->rectTransform()->anchoredPosition(); };
  EXPECT_TRUE(setting->_Full);
  EXPECT_FALSE(setting->_Collect);
  EXPECT_EQ(knob(0), (engine::Vector2{30, 4}));
  EXPECT_EQ(knob(1), (engine::Vector2{-30, 4}));
  // Each click flips the stored switch and moves the knob together; the second click brings both
  // back.
  setting->CollectOnClick();
  EXPECT_TRUE(notices->vitality_Collect());
  EXPECT_EQ(knob(1), (engine::Vector2{30, 4}));
  setting->CollectOnClick();
  EXPECT_FALSE(notices->vitality_Collect());
  EXPECT_EQ(knob(1), (engine::Vector2{-30, 4}));
  setting->FullOnClick();
  EXPECT_FALSE(NativeDataManager::gi()->GetBool(NotificationService::kFullKey, true));
  EXPECT_EQ(host->CallCount("SdkCall"), 0u);  // registered only at the next pause
}

}  // namespace
}  // namespace varel::game
