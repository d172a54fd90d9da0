// Whole headless 5 v 5 battles on the client's real normal-attack graph: the battle flow sends each
// fighter's normal attack, the graph hits, applies HP and ends the action, until one side is gone. The same
// seed replays to the same log.
#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/base/random.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/tests/headless_battle.h"
#include "game/battle/view/battle_view_model.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/real_graph_tables.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class BattleE2ETest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    SKillActionManager::Create();
    WireSkillsJoins();
  }
  // The log of one battle from the seed: per record, the attacker, skill and every target's final change.
  std::vector<std::string> Fight(int seed) {
    engine::SharedRandom().InitState(seed);
    headless::FiveVersusFiveTables({}, headless::StarConditions());
    testing::RealGraphTables();
    BattleRuntimeMgr::Create(false);
    auto* manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    manager->Initialize(headless::TwoWaveStage(FightType::NONE, 0));
    view = headless::HeadlessView();
    view->StartBattle();
    for (int i = 0; i < 20000 && !view->verdict; ++i) driver.Step();
    return testing::RoundLog();
  }

  BattleView* view = nullptr;
};

TEST_F(BattleE2ETest, TwoWavesOnRealGraphsToAWinAndTheSameSeedReplaysTheSameLog) {
  const auto first = Fight(1);
  ASSERT_TRUE(view->verdict.has_value());
  ASSERT_TRUE(view->model);
  EXPECT_TRUE(view->model->battleIsCompleted);
  EXPECT_TRUE(view->model->isWin);
  ASSERT_GT(first.size(), 5u);
  bool hurt = false;
  for (const std::string& line : first) hurt = hurt || line.find("=-") != std::string::npos;
  EXPECT_TRUE(hurt) << "every HP change of the casts is in the log";

  // A second battle with the same seed, on a fresh engine and fresh managers.
  TearDown();
  SetUp();
  EXPECT_EQ(Fight(1), first);
}

}  // namespace
}  // namespace varel::game
