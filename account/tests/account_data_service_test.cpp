#include "account/account_data_service.h"

#include <nlohmann/json.hpp>

#include "config/constant_db.h"
#include "config/level_info_db.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/time.h"
#include "engine/platform/prefs.h"
#include "frame/frame_hooks.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class AccountDataTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    FrameHooks::Get() = FrameHooks{};
    AccountDataService::Create();
    service = AccountDataService::gi();
    for (const char* name : {Notif::VITALITY_CHANGED_BEFORE, Notif::VITALITY_CHANGED, Notif::NAME_CHANGED})
      Messenger::AddEventListener(name, CallBack<>([this, name] { events.push_back(name); }));
  }
  void TearDown() override {
    FrameHooks::Get() = FrameHooks{};
    GameTest::TearDown();
  }
  static AccountData Snapshot(const std::string& name) {
    AccountData d;
    d.name = name;
    d.vitality = 40;
    d.vitalityCooldown = 300;
    d.maxNormal = 1005;
    d.maxDifficult = 2003;
    d.createTime = 1690000000;
    d.restRcvTime = 9;  // not the snapshot's: stays 0
    return d;
  }

  std::shared_ptr<AccountDataService> service;
  std::vector<std::string> events;
};

TEST_F(AccountDataTest, TheRecordLivesFromTheSnapshotToLogout) {
  EXPECT_FALSE(service->HasAccountData());
  driver.StepSeconds(2.5f);
  service->InitializeData(Snapshot("Ann"));
  const AccountData& held = service->getAccountData();
  EXPECT_TRUE(service->HasAccountData());
  EXPECT_EQ(held.name, "Ann");
  EXPECT_EQ(held.maxNormal, 1005);
  EXPECT_EQ(held.maxDifficult, 2003);
  EXPECT_EQ(held.createTime, 1690000000);
  EXPECT_EQ(held.restRcvTime, 0);
  EXPECT_EQ(held.vitalityRefreshTime, static_cast<int>(engine::Time::realtimeSinceStartup()));
  EXPECT_EQ(engine::Prefs::GetString("PlayerName"), "Ann");
  EXPECT_TRUE(events.empty()) << "the snapshot raises nothing";

  // Logout drops the record and the kept name, so that a request made after it (the login screen's
  // customer service) names no earlier account.
  service->InitializeData(Snapshot("Bob"));
  Messenger::DispatchEvent(Notif::LOG_OUT);
  EXPECT_FALSE(service->HasAccountData());
  EXPECT_EQ(service->getAccountData().name, "");
  EXPECT_FALSE(engine::Prefs::HasKey("PlayerName"));
}

TEST_F(AccountDataTest, VitalityRaisesBothEventsEveryTimeAndNamesOnlyWhenChanged) {
  service->InitializeData(Snapshot("Ann"));
  driver.StepSeconds(3.0f);
  service->UpdateVitality(40, 300);
  service->UpdateVitality(999, 120);  // above any cap: kept as given
  EXPECT_EQ(events, (std::vector<std::string>{"VITALITY_CHANGED_BEFORE", "VITALITY_CHANGED",
                                              "VITALITY_CHANGED_BEFORE", "VITALITY_CHANGED"}));
  EXPECT_EQ(service->getAccountData().vitality, 999);
  EXPECT_EQ(service->getAccountData().vitalityCooldown, 120);
  EXPECT_EQ(service->getAccountData().vitalityRefreshTime, static_cast<int>(engine::Time::realtimeSinceStartup()));

  events.clear();
  engine::Prefs::SetString("PlayerName", "marker");
  service->UpdateName("Ann");
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(engine::Prefs::GetString("PlayerName"), "marker") << "the same name writes nothing";
  service->UpdateName("ann");
  EXPECT_EQ(events, (std::vector<std::string>{"NAME_CHANGED"}));
  EXPECT_EQ(engine::Prefs::GetString("PlayerName"), "ann");
}

TEST_F(AccountDataTest, TheCapIsTheLevelsWithTheMonthCardExtra) {
  LevelInfoDB::Create();
  LevelInfoDB::gi()->Init(json{{"LevelInfo", {{{"Id", 1}, {"MaxVitality", 100}}, {{"Id", 12}, {"MaxVitality", 134}}}}});
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "MonthCardExtraVitality"}, {"Value", 30}}}}});

  EXPECT_EQ(service->GetMaxVitality(), 100) << "without the roster the player is level 1";
  FrameHooks::Get().playerLevel = [] { return std::optional<int>(12); };
  bool monthCard = false;
  service->hasMonthCard = [&] { return monthCard; };
  EXPECT_EQ(service->GetMaxVitality(), 134);
  EXPECT_EQ(service->GetMaxVitalityWithLevel(1), 100);
  monthCard = true;
  EXPECT_EQ(service->GetMaxVitality(), 164);
  EXPECT_EQ(service->GetMaxVitalityWithLevel(1), 130);
  EXPECT_EQ(service->GetMaxVitalityWithLevel(50), 30) << "a level without a row has no cap of its own";

  service->MaxVitality = 77;
  EXPECT_EQ(service->GetMaxVitality(), 77);
}

}  // namespace
}  // namespace varel::game
