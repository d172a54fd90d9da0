// A real headless battle whose won log is verified by the logic stand-in over a real login: the pages
// carry exactly the battle's log, and a loss uploads nothing.
#include <chrono>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "engine/object/transform.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_service.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/fixed_damage_skill.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/characters/character_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/battle/tests/headless_battle.h"
#include "game/battle/tests/standin_battle.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

class BattleStandInTest : public headless::LoggedInBattleTest {
 protected:
  void SetUp() override {
    LoggedInBattleTest::SetUp();
    ResourceManager::Create(true);
    headless::FiveVersusFiveTables({}, headless::StarConditions());
    manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    manager->Initialize(headless::TwoWaveStage(FightType::Story, 101));
    view = headless::HeadlessView();
    fixedCasts_.emplace(BattleJoins::Get().skillFactory, &FixedDamageSkill::Make);
  }
  // Every cast a fixed-damage one while the test runs.
  std::optional<varel::testing::ReplaceJoin<decltype(BattleJoins::skillFactory)>> fixedCasts_;
  void TearDown() override {
    fixedCasts_.reset();
    // Damage is static and outlives the test: without this, a test that set 20 or 5 would change
    // the battles of the tests after it.
    FixedDamageSkill::Damage = 400;
    LoggedInBattleTest::TearDown();
  }
  // True means only that a verdict came, which may be a loss; the verdict's own value tells
  // whether the battle was won.
  bool Run() {
    return RunBattle(*view, [this] { return view->verdict.has_value(); });
  }
  bool Fight() {
    view->StartBattle();
    return Run();
  }

  BattleManager* manager = nullptr;
  BattleView* view = nullptr;
};

TEST_F(BattleStandInTest, AWonBattleIsVerifiedWithItsWholeLog) {
  ASSERT_TRUE(Fight());
  EXPECT_TRUE(*view->verdict);
  EXPECT_EQ(manager->GetWinCondition(), (std::vector<int>{5, 6}));
  const auto pages = standIn->logic.VerifyPages();
  ASSERT_FALSE(pages.empty());
  int records = 0;
  for (const auto& p : pages) {
    EXPECT_EQ(p.stageId, 101);
    EXPECT_EQ(p.verdict, standin::LogicServer::Verdict::Accepted);
    records += p.records;
  }
  EXPECT_EQ(records, static_cast<int>(BattleRuntimeMgr::gi()->GetAllCombatInfos().size()));
  // Each action leaves one record, so the sum over the pages equals the action order's round as
  // well.
  EXPECT_EQ(records, view->actionOrder->round);
}

// A long battle's log needs several pages; every page goes once, in order, and together they are the log.
TEST_F(BattleStandInTest, ALongBattleIsVerifiedPageByPage) {
  // A twentieth of the usual 400, so the same health takes about twenty times the hits and the log
  // outgrows one page.
  FixedDamageSkill::Damage = 20;
  ASSERT_TRUE(Fight());
  EXPECT_TRUE(*view->verdict);
  const auto pages = standIn->logic.VerifyPages();
  ASSERT_GE(pages.size(), 3u);
  int records = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].curIdx, static_cast<int>(i + 1));
    EXPECT_EQ(pages[i].totalPage, static_cast<int>(pages.size()));
    EXPECT_EQ(pages[i].verdict, standin::LogicServer::Verdict::Accepted);
    records += pages[i].records;
  }
  EXPECT_EQ(records, static_cast<int>(BattleRuntimeMgr::gi()->GetAllCombatInfos().size()));
}

TEST_F(BattleStandInTest, ARefusedSecondPageIsReportedOnceAndTheRestStays) {
  FixedDamageSkill::Damage = 20;
  // Only the page with curIdx 2 gets this answer, which turns the battle into a false verdict.
  standIn->logic.fixtures.Override(R"({"request": 53200, "when": {"curIdx": 2},
    "replies": [{"message": "l2c_combat_verify", "json": {"result": false}}]})");
  ASSERT_TRUE(Fight());
  EXPECT_FALSE(*view->verdict);
  // Cleared so that a value appearing later can only be a second report.
  view->verdict.reset();
  // A second report, or a further page, would come meanwhile.
  EXPECT_FALSE(Pump([&] { return view->verdict.has_value(); }, 1000)) << "reported twice";
  Seconds(5);
  const auto pages = standIn->logic.VerifyPages();
  // The refused page counts among those received, so two means pages 1 and 2. The totalPage of at
  // least 3 shows that more were left to send.
  ASSERT_EQ(pages.size(), 2u) << "no page after the refused one";
  EXPECT_GE(pages[0].totalPage, 3);
  EXPECT_EQ(pages[1].curIdx, 2);
  EXPECT_EQ(pages[1].verdict, standin::LogicServer::Verdict::Refused);
}

TEST_F(BattleStandInTest, ALossUploadsNothing) {
  FixedDamageSkill::Damage = 5;
  view->StartBattle();
  // This has to happen between StartBattle and Run, so Fight can't be used. At 1 health a single
  // hit of 5 fells a friendly role, while an enemy loses only 5 a hit.
  for (Role* r : BattleUnitMgr::gi()->GetAllRolesByCamp(static_cast<int>(RoleCamp::FRIENDLY))) r->CurHp(1);
  ASSERT_TRUE(Run());
  EXPECT_FALSE(*view->verdict);
  Seconds(1);
  EXPECT_TRUE(standIn->logic.VerifyPages().empty());
}

}  // namespace
}  // namespace varel::game
