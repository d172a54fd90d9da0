// Whole battles run headless over frames with the fixed-damage cast: waves, deaths, the end check, the
// clock, the stars, and the steps of a round that outlive a reset.
#include <optional>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/fixed_damage_skill.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/characters/character_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/battle/tests/headless_battle.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Fixture that sets up a two-wave battle on the repository's own resources and plays it by
// stepping frames. Every cast does a fixed amount of damage, so the outcome depends on
// FixedDamageSkill::Damage and not on the skill rows; the end and each new wave are recorded
// through Messenger events.
class BattleFlowTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    headless::FiveVersusFiveTables({}, headless::StarConditions());
    manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    manager->Initialize(headless::TwoWaveStage(FightType::NONE, 0));
    view = headless::HeadlessView();
    // Held in an optional because the replacement may only begin here, not when the fixture is
    // constructed, and has to end in TearDown before the base class takes the game apart.
    fixedCasts_.emplace(BattleJoins::Get().skillFactory, &FixedDamageSkill::Make);
    Messenger::AddEventListener(Notif::BATTLE_ISOVER, CallBack<>([this] { ++overs; }));
    Messenger::AddEventListener(Notif::BATTLE_ROUND_CHANGED, CallBack<int>([this](int w) { waves.push_back(w); }));
  }
  // Every cast a fixed-damage one while the test runs.
  std::optional<varel::testing::ReplaceJoin<decltype(BattleJoins::skillFactory)>> fixedCasts_;
  void TearDown() override {
    fixedCasts_.reset();
    // Damage is static and the lost-battle test lowers it to 5, so it is put back for the tests
    // that follow.
    FixedDamageSkill::Damage = 400;
    GameTest::TearDown();
  }
  // Ends quietly when the frames run out, so callers check view->verdict before relying on the
  // outcome.
  void RunUntilOver(int frames = 3000) {
    for (int i = 0; i < frames && !view->verdict; ++i) driver.Step();
  }

  BattleManager* manager = nullptr;
  BattleView* view = nullptr;
  int overs = 0;
  std::vector<int> waves;
};

TEST_F(BattleFlowTest, TwoWavesAreFoughtToAWinWithItsStars) {
  view->StartBattle();
  EXPECT_EQ(view->timeText, "01:30") << "the smallest clock condition";
  RunUntilOver();
  ASSERT_TRUE(view->verdict.has_value());
  EXPECT_TRUE(view->model->isWin);
  EXPECT_TRUE(view->model->battleIsCompleted);
  EXPECT_EQ(overs, 1);
  EXPECT_EQ(waves, (std::vector<int>{1, 2}));
  EXPECT_EQ(manager->BattleData->EnemyDeadRoleIds.size(), 5u);
  EXPECT_TRUE(manager->BattleData->SelfDeadRoleIds.empty());
  EXPECT_EQ(manager->GetWinCondition(), (std::vector<int>{5, 6})) << "won, nobody lost, but not within a second";
  // The verdict being present means the battle is over; the value inside tells whether it was
  // verified, so a won battle can still hold false.
  EXPECT_FALSE(*view->verdict) << "nobody to verify with here";
  auto infos = BattleRuntimeMgr::gi()->GetAllCombatInfos();
  EXPECT_EQ(static_cast<int>(infos.size()), view->actionOrder->round);
  // Comparing the texts works because the clock has a fixed mm:ss width with leading zeros.
  EXPECT_LT(view->timeText, "01:30") << "the clock ran down";
}

TEST_F(BattleFlowTest, EveryWaveFollowsTheOneBeforeUpToTheLast) {
  // A third wave: the first two waves' ends must be told apart for it to start.
  auto& cfg = manager->BattleData->CfgData;
  // Two more enemies bring the dead from the usual 5 to 7. MaxRound has to go up together with the
  // list, as it marks which wave is the last.
  cfg.RoundEnemys->push_back({NpcDB::gi()->GetDataById(10001), NpcDB::gi()->GetDataById(10003)});
  cfg.MaxRound = 3;
  view->StartBattle();
  RunUntilOver(6000);
  ASSERT_TRUE(view->verdict.has_value()) << "waves fought: " << waves.size();
  EXPECT_TRUE(view->model->isWin);
  EXPECT_EQ(waves, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(manager->BattleData->EnemyDeadRoleIds.size(), 7u);
  EXPECT_FALSE(log.Contains("Over Again!"));
}

TEST_F(BattleFlowTest, ALostBattleEndsWithoutVerification) {
  FixedDamageSkill::Damage = 5;
  auto* units = BattleUnitMgr::gi().get();
  view->StartBattle();
  // Done after StartBattle, when the units exist. With 1 HP left a single hit of 5 kills a friend,
  // while the enemies keep their full health.
  for (Role* r : units->GetAllRolesByCamp(static_cast<int>(RoleCamp::FRIENDLY))) r->CurHp(1);
  RunUntilOver();
  ASSERT_TRUE(view->verdict.has_value());
  EXPECT_FALSE(view->model->isWin);
  EXPECT_FALSE(*view->verdict);
  EXPECT_TRUE(manager->GetWinCondition().empty()) << "stars only for a win";
}

TEST_F(BattleFlowTest, ARoundStillWaitingWhenTheBattleIsResetStops) {
  view->StartBattle();
  // A few frames bring the battle into a round whose steps are still waiting.
  for (int i = 0; i < 4; ++i) driver.Step();
  // Keeps hold of the order and its round number, so that after the reset the test can see whether
  // a leftover step moved the round on.
  auto order = view->actionOrder;
  const int round = order->round;
  manager->Reset(true);
  order->Reset();
  view->model->battleIsStart = false;
  for (int i = 0; i < 100; ++i) driver.Step();
  EXPECT_EQ(order->round, round) << "no step of the old round goes on";
  EXPECT_EQ(overs, 0);
}

}  // namespace
}  // namespace varel::game
