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
#include "game/battle/tests/headless_battle.h"
#include "game/battle_view/battle_view.h"
#include "game/characters/character_service.h"
#include "resources/resource_manager.h"

namespace {

using nlohmann::json;
using namespace varel::game;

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
  auto* view = headless::HeadlessView(false);
  view->StartBattle();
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

void BM_HeadlessBattle(benchmark::State& state) {
  engine::ResetEngine();
  ResetSingletons();
  engine::InstallEngineHooks();
  Logger::Enable = false;
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  ResourceManager::Create(true);
  headless::FiveVersusFiveTables({.ourHp = 4000, .theirHp = 2000, .theirSpeed = 280});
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
