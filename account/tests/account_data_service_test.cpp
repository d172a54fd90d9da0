/*
 * Checks how AccountDataService keeps the player's record: filled by a login snapshot, changed by
 * updates and server pushes, dropped at logout, and used with the config tables for the vitality
 * cap. AccountDataTest calls the service directly, while AccountPushTest hands serialized pushes
 * to the network fixture, so that parsing and handler registration are covered too. Both fixtures
 * append the raised events' names to one vector, which lets a test compare which events came, how
 * often and in which order.
 */
#include "account/account_data_service.h"

#include <nlohmann/json.hpp>

#include "config/constant_db.h"
#include "config/level_info_db.h"
#include "config/config_joins.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/time.h"
#include "engine/platform/prefs.h"
#include "frame/frame_joins.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

class AccountDataTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    AccountDataService::Create();
    service = AccountDataService::gi();
    // The name is captured by value because the loop variable is gone by the time an event is
    // raised.
    for (const char* name : {Notif::VITALITY_CHANGED_BEFORE, Notif::VITALITY_CHANGED, Notif::NAME_CHANGED})
      Messenger::AddEventListener(name, CallBack<>([this, name] { events.push_back(name); }));
  }
  void TearDown() override { GameTest::TearDown(); }
  // The numbers all differ, so two fields swapped while the snapshot is copied would fail the
  // comparisons, for example 1005 against 2003.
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
  // Moves the clock on first, so that a refresh time left at 0 could not equal the current time in
  // whole seconds.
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
  // The record may still be asked for after logout; it then reads as one with an empty name.
  EXPECT_EQ(service->getAccountData().name, "");
  EXPECT_FALSE(engine::Prefs::HasKey("PlayerName"));
}

TEST_F(AccountDataTest, VitalityRaisesBothEventsEveryTimeAndNamesOnlyWhenChanged) {
  service->InitializeData(Snapshot("Ann"));
  driver.StepSeconds(3.0f);
  // Repeats the values already held, while the next call changes both. Each raises the pair, which
  // gives the four events expected below.
  service->UpdateVitality(40, 300);
  service->UpdateVitality(999, 120);  // above any cap: kept as given
  EXPECT_EQ(events, (std::vector<std::string>{"VITALITY_CHANGED_BEFORE", "VITALITY_CHANGED",
                                              "VITALITY_CHANGED_BEFORE", "VITALITY_CHANGED"}));
  EXPECT_EQ(service->getAccountData().vitality, 999);
  EXPECT_EQ(service->getAccountData().vitalityCooldown, 120);
  EXPECT_EQ(service->getAccountData().vitalityRefreshTime, static_cast<int>(engine::Time::realtimeSinceStartup()));

  events.clear();
  // Stands in for the stored name, so that a needless write of "Ann" would show by replacing it.
  engine::Prefs::SetString("PlayerName", "marker");
  service->UpdateName("Ann");
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(engine::Prefs::GetString("PlayerName"), "marker") << "the same name writes nothing";
  // Differs only in case, so the comparison of names must be case-sensitive.
  service->UpdateName("ann");
  EXPECT_EQ(events, (std::vector<std::string>{"NAME_CHANGED"}));
  EXPECT_EQ(engine::Prefs::GetString("PlayerName"), "ann");
}

TEST_F(AccountDataTest, TheCapIsTheLevelsWithTheMonthCardExtra) {
  LevelInfoDB::Create();
  // Only levels 1 and 12 have rows. With the month card the cap is the row's value plus 30: 134 +
  // 30 = 164 at level 12, 100 + 30 = 130 at level 1, and 0 + 30 at level 50.
  LevelInfoDB::gi()->Init(json{{"LevelInfo", {{{"Id", 1}, {"MaxVitality", 100}}, {{"Id", 12}, {"MaxVitality", 134}}}}});
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "MonthCardExtraVitality"}, {"Value", 30}}}}});

  EXPECT_EQ(service->GetMaxVitality(), 100) << "without the roster the player is level 1";
  const varel::testing::ReplaceJoin level(FrameJoins::Get().characterLevel,
                                          [](int) { return std::optional<int>(12); });
  bool monthCard = false;
  // Reads the flag by reference, so setting monthCard further down changes the answer without
  // replacing the join again.
  const varel::testing::ReplaceJoin card(ConfigJoins::Get().monthCard,
                                         [&] { return ConfigJoins::MonthCardState{monthCard, monthCard ? 0 : -1}; });
  EXPECT_EQ(service->GetMaxVitality(), 134);
  EXPECT_EQ(service->GetMaxVitalityWithLevel(1), 100);
  monthCard = true;
  EXPECT_EQ(service->GetMaxVitality(), 164);
  EXPECT_EQ(service->GetMaxVitalityWithLevel(1), 130);
  EXPECT_EQ(service->GetMaxVitalityWithLevel(50), 30) << "a level without a row has no cap of its own";

  // A value set here wins over table and card: level 12 with the card still active would give 164.
  service->MaxVitality = 77;
  EXPECT_EQ(service->GetMaxVitality(), 77);
}

class AccountPushTest : public varel::testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    AccountDataService::Create();
    service = AccountDataService::gi();
    for (const char* name : {Notif::VITALITY_CHANGED_BEFORE, Notif::VITALITY_CHANGED, Notif::NAME_CHANGED})
      Messenger::AddEventListener(name, CallBack<>([this, name] { events.push_back(name); }));
  }
  // Runs a frame after handing in the bytes, so that the checks which follow see the push as
  // delivered.
  void Push(const l2c_upd_player& push) {
    net->Receive(LOGIC_MSG_L2C_UPD_PLAYER, push.SerializeAsString());
    driver.Step();
  }
  std::shared_ptr<AccountDataService> service;
  std::vector<std::string> events;
};

TEST_F(AccountPushTest, TheLoginSnapshotFillsTheRecordByItsOwnFieldNumbers) {
  l2c_initialize init;
  init.set_name("Ann");
  init.set_vitality(40);
  init.set_cool_down(5);  // field 8 here; the push's 8 is maxnomal
  init.set_maxnomal(1005);
  init.set_maxdiffcult(2003);
  init.set_create_time(1690000000);
  init.set_money(999);
  service->InitializeData(init);
  // Taken once and read again after the second snapshot and the push, so the test also relies on
  // the service keeping its record in the same object.
  const AccountData& held = service->getAccountData();
  EXPECT_EQ(held.vitalityCooldown, 5);
  EXPECT_EQ(held.maxNormal, 1005);
  EXPECT_EQ(held.maxDifficult, 2003);
  EXPECT_EQ(held.createTime, 1690000000);
  EXPECT_EQ(engine::Prefs::GetString("PlayerName"), "Ann");
  EXPECT_TRUE(events.empty());

  // A second login in the run keeps one push handler: each push raises each event once.
  service->InitializeData(init);
  l2c_upd_player push;
  // The name already held, so NAME_CHANGED must be missing from the events below.
  push.set_name("Ann");
  push.set_vitality(0);  // a zero is a value, not "unchanged"
  // Both are lower than the 1005 and 2003 held: a push overwrites the progress and does not keep
  // the higher value.
  push.set_maxnomal(5);
  push.set_maxdiffcult(7);
  push.set_cool_down(300);
  Push(push);
  EXPECT_EQ(events, (std::vector<std::string>{"VITALITY_CHANGED_BEFORE", "VITALITY_CHANGED"}));
  EXPECT_EQ(held.vitality, 0);
  EXPECT_EQ(held.vitalityCooldown, 300);
  EXPECT_EQ(held.maxNormal, 5);
  EXPECT_EQ(held.maxDifficult, 7);

  events.clear();
  // Only the name differs from the last push, yet the vitality pair is raised again, and before
  // the name event.
  push.set_name("Bea");
  Push(push);
  EXPECT_EQ(events, (std::vector<std::string>{"VITALITY_CHANGED_BEFORE", "VITALITY_CHANGED", "NAME_CHANGED"}));
  EXPECT_EQ(engine::Prefs::GetString("PlayerName"), "Bea");
}

TEST_F(AccountPushTest, APushWithoutARecordOrThatDoesNotParseChangesNothing) {
  // A login and a logout come first, so the push meets a service that has been in use and has
  // dropped its record.
  service->InitializeData(l2c_initialize());
  Messenger::DispatchEvent(Notif::LOG_OUT);
  l2c_upd_player push;
  push.set_vitality(9);
  Push(push);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(service->HasAccountData());

  service->InitializeData(l2c_initialize());
  net->Receive(LOGIC_MSG_L2C_UPD_PLAYER, std::string("\x0A\x05", 2));  // a length past the end
  driver.Step();
  EXPECT_TRUE(events.empty());
  // An empty event list alone would also fit a push that was never delivered; the logged message
  // type shows that it was read and refused.
  EXPECT_TRUE(log.Contains("l2c_upd_player"));
}

}  // namespace
}  // namespace varel::game
