// Whole 5 v 5 battles run headless with the fixed-damage cast on a fixed frame step (seed 1, logging off),
// one after another for two seconds: actions (rounds) and frames per second of wall time.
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
#include "game/battle/fixed_damage_skill.h"
#include "game/battle/role.h"
#include "game/battle_view/battle_view.h"
#include "game/characters/character_service.h"
#include "resources/resource_manager.h"

namespace {

using nlohmann::json;
using namespace varel::game;

void Tables() {
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant",
                               {{{"Id", "InitST"}, {"Value", 100}},
                                {{"Id", "ActionParm"}, {"Value", 10000}},
                                {{"Id", "PowerNaturalGrowth"}, {"Value", 5}}}}});
  SkillDB::Create();
  SkillDB::gi()->Init(json{{"Skill", {{{"Id", 500}, {"SkillType", 1}, {"ST", 100}, {"TemplateId", 1}}}}});
  json npcs = json::array();
  for (int i = 0; i < 5; ++i) {
    npcs.push_back({{"Id", 20001 + i}, {"Attribute", "1_4000|5_" + std::to_string(300 + i)}, {"NormalAttackId", 500}});
    npcs.push_back({{"Id", 10001 + i}, {"Attribute", "1_2000|5_" + std::to_string(280 + i)}, {"NormalAttackId", 500}});
  }
  NpcDB::Create();
  NpcDB::gi()->Init(json{{"Npc", npcs}});
  FightConditionDB::Create();
  FightConditionDB::gi()->Init(
      json{{"FightCondition", {{{"Id", 1}, {"Type", 1}, {"Parm1", "1"}}, {{"Id", 2}, {"Type", 1}, {"Parm1", "0"}}}}});
  CharacterService::Create();
  CharacterService::gi()->CurTeam = std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0};
}

// One battle from its start to the end announcement; returns the actions it took.
int OneBattle(engine::ManualDriver& driver, int& frames) {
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
  auto* holder = engine::GameObject::Create("Holder");
  for (const char* side : {"RoleM", "RoleE"}) {
    auto* sideObj = engine::GameObject::Create(side);
    sideObj->transform()->SetParent(holder->transform());
    for (int p = 1; p <= 6; ++p)
      engine::GameObject::Create("Role_" + std::to_string(p))->transform()->SetParent(sideObj->transform());
  }
  auto* viewObj = engine::GameObject::Create("BattleView");
  auto* view = viewObj->AddComponent<BattleView>();
  view->battleHolder = holder;
  view->actionOrder = viewObj->AddComponent<ActionOrder>();
  view->StartBattle();
  while (!view->verdict && frames < 100000000) {
    driver.Step();
    ++frames;
  }
  const int rounds = view->actionOrder->round;
  manager->Reset(true);
  for (auto* go : {viewObj, holder, manager->gameObject()}) engine::Object::DestroyImmediate(go);
  if (auto units = BattleUnitMgr::gi()) engine::Object::DestroyImmediate(units->gameObject());
  if (auto log = BattleRuntimeMgr::gi()) engine::Object::DestroyImmediate(log->gameObject());
  return rounds;
}

void BM_HeadlessBattle(benchmark::State& state) {
  engine::ResetEngine();
  ResetSingletons();
  engine::InstallEngineHooks();
  Logger::Enable = false;
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  ResourceManager::Create(true);
  Tables();
  FixedDamageSkill::Install();
  FixedDamageSkill::Damage = 400;
  engine::ManualDriver driver{0.1f};
  int64_t rounds = 0, frames = 0, battles = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int f = 0;
    rounds += OneBattle(driver, f);
    frames += f;
    ++battles;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  state.counters["battles"] = static_cast<double>(battles);
  state.counters["rounds/s"] = rounds / seconds;
  state.counters["frames/s"] = frames / seconds;
  FixedDamageSkill::Uninstall();
  engine::ResetEngine();
  ResetSingletons();
}
BENCHMARK(BM_HeadlessBattle)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
