// A story stage's battle on the real graphs, from its start request against the logic stand-in to the
// verified win: every fighter casts its normal attack through the node tree, which hits, leaves its
// frostbite and ends the action; the same seed replays to the same log.
#include "game/battle/tests/battle_road_fixture.h"

#include "engine/base/random.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_service.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/real_graph_tables.h"

namespace varel::game {
namespace {

class SkillRoadTest : public testing::BattleRoadFixture {
 protected:
  void InstallCasts() override {
    testing::RealGraphTables(true);
    if (!SKillActionManager::gi()) SKillActionManager::Create();
    WireSkillsJoins();
  }
  void UninstallCasts() override {}
};

// The round log of one battle from its start request, and every unit's HP at its end.
std::vector<std::string> HpLog() {
  auto log = testing::RoundLog();
  for (Role* role : BattleUnitMgr::gi()->GetAllRolesCanBeSelected())
    if (role) log.push_back("hp " + std::to_string(role->Id) + "=" + std::to_string(role->CurHp()));
  return log;
}

TEST_F(SkillRoadTest, AVerifiedWinThatReplays) {
  engine::SharedRandom().InitState(1);
  int started = 0;
  BattleService::gi()->RequestStart(static_cast<int>(FightType::Story), 101, CallBack<>([&] { ++started; }));
  Pump([&] { return started > 0; });
  ASSERT_EQ(started, 1);
  ASSERT_TRUE(Play());
  const auto first = HpLog();
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->verdict.has_value());
  EXPECT_TRUE(*view->verdict) << "the stand-in accepted the pages";
  EXPECT_TRUE(view->model->isWin);
  EXPECT_EQ(BattleManager::gi()->Round(), 2) << "the second wave was fought";
  int hits = 0, graphs = 0;
  for (const std::string& line : first) {
    if (line.find(":500") != std::string::npos) ++graphs;
    if (line.find("=-") != std::string::npos && line.rfind("hp ", 0) != 0) ++hits;
  }
  EXPECT_GT(graphs, 5) << "the casts were the real graph's";
  EXPECT_GT(hits, 5) << "their HP changes are in the log";
  const auto pages = standIn->logic.VerifyPages();
  ASSERT_FALSE(pages.empty());
  for (const auto& page : pages) EXPECT_EQ(page.verdict, standin::LogicServer::Verdict::Accepted);

  // The same stage again in the same session, from the same seed.
  engine::SharedRandom().InitState(1);
  BattleService::gi()->RequestStart(static_cast<int>(FightType::Story), 101, CallBack<>([&] { ++started; }));
  Pump([&] { return started > 1; });
  ASSERT_EQ(started, 2);
  for (int i = 0; i < 200000 && View() == view; ++i) driver.StepDelta(0.001f);
  ASSERT_TRUE(Play());
  EXPECT_EQ(HpLog(), first) << "the same seed replays to the same log";
}

}  // namespace
}  // namespace varel::game

