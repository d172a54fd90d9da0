// A won battle's round log verified by the logic stand-in over a real login.
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_service.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::game {
namespace {

class StandInVerifyTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(AddAccount("kim"));
    // This replacement starts no account services and just raises the flag that LogIn waits for
    // below.
    joins.Replace(NetJoins::Get().startAccountServices,
                  [this](const void*, CallBack<>) { initialized = true; });
    ASSERT_TRUE(LogIn("kim", [&] { return initialized; })) << "logged on";
    BattleService::Create();

    // A log of 150 actions, each with a hit and a snapshot of three fighters: three pages.
    auto log = BattleRuntimeMgr::Create(false);
    log->aliveFighters = [] {
      return std::vector<RoundFighter>{{1, 900, 1000, {{1, 700, 2, 0, {}, {}, {}}}}, {10001, 400, 500, {}}, {10002, 300, 300, {}}};
    };
    for (int i = 1; i <= 150; ++i) {
      log->InitRecordRoundRet(i, {i, i % 2 ? 1 : 10001, false}, 1001);
      log->RecordRoundTargetInitialRets(i, {i, 1, false}, 10002, {i, DamageInfo::Hurt});
      log->RecordRoundTargetRets(i, {i, 1, false}, {{10002, {i, DamageInfo::Hurt}}});
    }
    infos = log->GetAllCombatInfos();
    // The page numbers checked in the tests rest on this split, so a log that pages differently
    // stops here first.
    ASSERT_EQ(BattleService::gi()->BuildPages(0, 101, infos).size(), 3u);
  }
  std::vector<bool> Upload() {
    std::vector<bool> verdicts;
    BattleService::gi()->RequestVerify(static_cast<int>(FightType::Story), 101, infos,
                                       CallBack<bool>([&](bool ok) { verdicts.push_back(ok); }));
    Pump([&] { return !verdicts.empty(); });
    // The verdicts go into a list rather than one flag, so a second call during this extra second
    // would show up as a longer list.
    Seconds(1);  // nothing more comes
    return verdicts;
  }

  bool initialized = false;
  std::vector<CombatRountInfo> infos;
};

TEST_F(StandInVerifyTest, EveryPageAcceptedVerifiesTheBattle) {
  EXPECT_EQ(Upload(), std::vector<bool>{true});
  const auto pages = standIn->logic.VerifyPages();
  ASSERT_EQ(pages.size(), 3u);
  int records = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].curIdx, static_cast<int>(i + 1));
    EXPECT_EQ(pages[i].totalPage, 3);
    EXPECT_EQ(pages[i].combatType, 0);
    EXPECT_EQ(pages[i].stageId, 101);
    EXPECT_EQ(pages[i].verdict, standin::LogicServer::Verdict::Accepted);
    records += pages[i].records;
  }
  EXPECT_EQ(records, 150) << "the whole log, once";
}

TEST_F(StandInVerifyTest, ARefusedSecondPageEndsTheUploadUnverified) {
  standIn->logic.fixtures.Override(R"({"request": 53200, "when": {"curIdx": 2},
    "replies": [{"message": "l2c_combat_verify", "json": {"result": false}}]})");
  EXPECT_EQ(Upload(), std::vector<bool>{false});
  const auto pages = standIn->logic.VerifyPages();
  ASSERT_EQ(pages.size(), 2u) << "page 3 is never sent";
  EXPECT_EQ(pages[1].verdict, standin::LogicServer::Verdict::Refused);
}

TEST_F(StandInVerifyTest, AnErrorAnswerIsUnverifiedOnce) {
  // With no "when" part the error is not tied to a page number, so page 1 already meets it.
  standIn->logic.fixtures.Override(R"({"request": 53200, "error": true})");
  EXPECT_EQ(Upload(), std::vector<bool>{false});
  EXPECT_EQ(standIn->logic.VerifyPages().size(), 1u);
}

// Once the login gives up (its start-up timed out), the socket is gone: the client must say so, and hold a
// page instead of queuing it for nowhere.
TEST_F(StandInVerifyTest, AfterTheLoginGaveUpTheClientReadsClosed) {
  client->ReturnToLoginPopup("连接超时，请重新登陆");
  Pump([&] { return !client->HasSocket(); });
  EXPECT_TRUE(client->closed);
  EXPECT_FALSE(client->isInitReady);
  std::vector<bool> verdicts;
  BattleService::gi()->RequestVerify(static_cast<int>(FightType::Story), 101, infos,
                                     CallBack<bool>([&](bool ok) { verdicts.push_back(ok); }));
  // The condition is never true, so the pump runs to its limit and gives a wrongly sent page or an
  // early verdict time to appear.
  Pump([] { return false; }, 500);
  EXPECT_TRUE(verdicts.empty()) << "waits for the player's way back";
  EXPECT_TRUE(standIn->logic.VerifyPages().empty());
  EXPECT_FALSE(client->WaitForSendSnapshot().empty()) << "the page is held";
}

}  // namespace
}  // namespace varel::game
