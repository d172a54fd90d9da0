// Whole 5 v 5 battles run headless on a fixed frame step (seed 1, logging off), one after another for two
// seconds: actions (rounds) and frames per second of wall time. One run uses the fixed-damage cast, the
// other the skill system with the client's normal-attack graph and buffs of several families on the units.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/logger.h"
#include "core/singleton.h"
#include "engine/assets/resources.h"
#include "engine/loop/loop.h"
#include "engine/object/transform.h"
#include "engine/platform/testing.h"
#include "engine/runtime/runtime.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/buff_manager.h"
#include "game/battle/wait_role.h"
#include "game/battle/fixed_damage_skill.h"
#include "game/battle/role.h"
#include "game/battle/tests/headless_battle.h"
#include "game/battle_view/battle_view.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skill_system.h"
#include "game/skills/tests/real_graph_tables.h"
#include "game/characters/character_service.h"
#include "resources/resource_manager.h"

namespace {

using nlohmann::json;
using namespace varel::game;

// One battle from its start to the end announcement; returns the actions it took.
int OneBattle(engine::ManualDriver& driver, int& frames, void (*onStart)() = nullptr) {
  auto* manager = engine::GameObject::Create("Manager")->AddComponent<BattleManager>();
  BattleManager::Create(manager);
  auto data = std::make_shared<BattleData>(FightType::NONE, 0);
  auto npc = [](int id) { return NpcDB::gi()->GetDataById(id); };
  data->CfgData.RoundEnemys =
      std::vector<WaveEnemies>{{npc(10001), npc(10002), npc(10003), npc(10004), npc(10005), nullptr}};
  data->CfgData.MaxRound = 1;
  data->CfgData.WinConditions = {{FightConditionDB::gi()->GetDataById(1)}};
  data->CfgData.FailConditions = {{FightConditionDB::gi()->GetDataById(2)}};
  manager->Initialize(data);
  auto* view = headless::HeadlessView(false);
  view->StartBattle();
  if (onStart) onStart();
  while (!view->verdict && frames < 100000000) {
    driver.Step();
    ++frames;
  }
  const int rounds = view->actionOrder->round;
  manager->Reset(true);
  for (engine::GameObject* go : {view->gameObject(), view->battleHolder.get(), manager->gameObject()}) engine::Object::DestroyImmediate(go);
  if (auto units = BattleUnitMgr::gi()) engine::Object::DestroyImmediate(units->gameObject());
  if (auto log = BattleRuntimeMgr::gi()) engine::Object::DestroyImmediate(log->gameObject());
  return rounds;
}

// Battles one after another for the benchmark's time; battles, rounds and frames per second as counters.
void MeasureBattles(benchmark::State& state, void (*onStart)() = nullptr) {
  engine::ManualDriver driver{0.1f};
  int64_t rounds = 0, frames = 0, battles = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int f = 0;
    rounds += OneBattle(driver, f, onStart);
    frames += f;
    ++battles;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  state.counters["battles"] = static_cast<double>(battles);
  state.counters["rounds/s"] = rounds / seconds;
  state.counters["frames/s"] = frames / seconds;
}

// A fresh engine with the client's assets for one benchmark; torn down at its end.
struct BattleBenchScope {
  BattleBenchScope() {
    engine::ResetEngine();
    ResetSingletons();
    engine::InstallEngineHooks();
    Logger::Enable = false;
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
  }
  ~BattleBenchScope() {
    engine::ResetEngine();
    ResetSingletons();
  }
};

void BM_HeadlessBattle(benchmark::State& state) {
  BattleBenchScope scope;
  headless::FiveVersusFiveTables({.ourHp = 4000, .theirHp = 2000, .theirSpeed = 280});
  FixedDamageSkill::Install();
  FixedDamageSkill::Damage = 400;
  MeasureBattles(state);
  FixedDamageSkill::Uninstall();
}
BENCHMARK(BM_HeadlessBattle)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The skill system's tables: a damaging normal attack on the real graph, and units that start with a
// shield, a damage reduction, a see-through mark, an attribute buff and a trigger.
void SkillSystemTables() {
  varel::game::testing::FreshTable<ConstantDB>(varel::game::testing::DamageConstants());
  SkillDB::gi()->Reset();
  SkillDB::Create();
  SkillDB::gi()->Init(json{{"Skill", {{{"Id", 500}, {"SkillType", 1}, {"ST", 100}, {"TemplateId", 1},
                                       {"LogicType", 1}, {"HurtType", 1}, {"TargetType", 7},
                                       {"Coefficient", "0_1"}}}}});
  BuffDB::Create();
  BuffDB::gi()->Init(json{{"Buff",
                           {{{"Id", 901}, {"Type", 2}, {"LastType", 2}, {"LastNum", 20}, {"Parm1", "1000"}},
                            {{"Id", 902}, {"Type", 5}, {"LastType", 2}, {"LastNum", 20}, {"Parm1", "1000"}},
                            {{"Id", 903}, {"Type", 53}, {"LastType", 2}, {"LastNum", 20}, {"Parm1", "500"}},
                            {{"Id", 904}, {"Type", 3}, {"LastType", 2}, {"LastNum", 20}, {"Attribute", "2_10"}},
                            {{"Id", 905}, {"Type", 27}, {"LastType", 2}, {"LastNum", 20}, {"Parm1", "1"},
                             {"Parm2", "2"}, {"Parm3", "4__904"}}}}});
  json npcs = json::array();
  for (int i = 0; i < 5; ++i) {
    npcs.push_back({{"Id", 20001 + i}, {"Attribute", "1_4000|2_400|5_" + std::to_string(300 + i) + "|18_10000"},
                    {"NormalAttackId", 500}});
    npcs.push_back({{"Id", 10001 + i}, {"Attribute", "1_2000|2_300|5_" + std::to_string(280 + i) + "|18_9000"},
                    {"NormalAttackId", 500}});
  }
  NpcDB::gi()->Reset();
  NpcDB::Create();
  NpcDB::gi()->Init(json{{"Npc", npcs}});
}

void GiveStartBuffs() {
  auto units = BattleUnitMgr::gi();
  if (!units) return;
  int i = 0;
  for (Role* role : units->GetAllAliveRole(nullptr, false)) {
    auto row = BuffDB::gi()->GetDataById(901 + i++ % 5);
    auto action = std::make_shared<WaitRole>();
    action->role(role);
    engine::StartDetached(BuffManager::gi().SetBuff(action, action, row, nullptr, false, {}));
  }
}

void BM_HeadlessBattleSkillSystem(benchmark::State& state) {
  BattleBenchScope scope;
  SKillActionManager::Create();
  InstallSkillSystem();
  headless::FiveVersusFiveTables({});
  SkillSystemTables();
  MeasureBattles(state, GiveStartBuffs);
}
BENCHMARK(BM_HeadlessBattleSkillSystem)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
