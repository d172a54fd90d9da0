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
#include "game/battle_view/battle_view_model.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skill_system.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class BattleE2ETest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    SKillActionManager::Create();
    InstallSkillSystem();
  }
  // The log of one battle from the seed: per record, the attacker, skill and every target's final change.
  std::vector<std::string> Fight(int seed) {
    engine::SharedRandom().InitState(seed);
    headless::FiveVersusFiveTables({}, headless::StarConditions());
    ConstantDB::gi()->Reset();
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "InitST"}, {"Value", 100}},
                                  {{"Id", "ActionParm"}, {"Value", 10000}},
                                  {{"Id", "PowerNaturalGrowth"}, {"Value", 5}},
                                  {{"Id", "PowerFromHit"}, {"Value", 5}},
                                  {{"Id", "DrConstant"}, {"Value", 1000}},
                                  {{"Id", "DrIncrement"}, {"Value", 10}},
                                  {{"Id", "NormalAttackRatio"}, {"ValueFloat", 1}},
                                  {{"Id", "SkillRatio"}, {"ValueFloat", 1}}}}});
    SkillDB::gi()->Reset();
    SkillDB::Create();
    SkillDB::gi()->Init(json{{"Skill", {{{"Id", 500}, {"SkillType", 1}, {"ST", 100}, {"TemplateId", 1},
                                         {"LogicType", 1}, {"HurtType", 1}, {"TargetType", TargetType::ENEMY_SINGLE},
                                         {"Coefficient", "0_1"}}}}});
    json npcs = json::array();
    for (int i = 0; i < 5; ++i) {
      npcs.push_back({{"Id", 20001 + i}, {"Attribute", "1_900|2_160|5_" + std::to_string(300 + i) + "|18_10000"},
                      {"NormalAttackId", 500}});
      npcs.push_back({{"Id", 10001 + i}, {"Attribute", "1_500|2_120|5_" + std::to_string(200 + i) + "|18_9000"},
                      {"NormalAttackId", 500}});
    }
    NpcDB::gi()->Reset();
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc", npcs}});
    BattleRuntimeMgr::Create(false);
    auto* manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    manager->Initialize(headless::TwoWaveStage(FightType::NONE, 0));
    view = headless::HeadlessView();
    view->StartBattle();
    for (int i = 0; i < 20000 && !view->verdict; ++i) driver.Step();
    std::vector<std::string> log;
    for (const auto& [round, actions] : BattleRuntimeMgr::gi()->RuntimeDatas)
      for (const auto& [id, ret] : actions) {
        std::string line = std::to_string(round) + ":" + std::to_string(ret.AttackerId) + ":" + std::to_string(ret.SkillId);
        for (const auto& hit : ret.BeHitInfos)
          line += " " + std::to_string(hit.RoleId) + "=" + std::to_string(hit.FianlDeltaHp) + (hit.IsMiss ? "m" : "");
        log.push_back(line);
      }
    return log;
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
