#pragma once
// A headless 5 v 5 battle on the fixed-damage cast: its tables (the constants, one plain attack, our NPCs
// 20001–20005 fielded against 10001–10005) and a view over the slot holders, for the tests and the benchmark.
#include <array>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "engine/base/random.h"
#include "engine/loop/loop.h"
#include "engine/object/transform.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/view/battle_view.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "game/characters/character_service.h"
#include "net/logic_processor.h"

namespace varel::game::headless {

// A stand-in login's start-up hook: every required service reports in, as the real start-up does, so the
// login does not give up on its start-up while a battle runs game time ahead.
inline void StartServices() {
  for (int i = 0; i < LogicProcessor::kRequiredModules; ++i) Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
}

struct TeamStats {
  int ourHp = 2000;
  int theirHp = 400;
  int theirSpeed = 200;  // the first of theirs; each next one is one faster, as ours from 300
};

// Win on their side empty (1), fail on ours (2); `conditions` adds rows of its own after those.
inline void FiveVersusFiveTables(TeamStats stats, nlohmann::json conditions = nlohmann::json::array()) {
  using nlohmann::json;
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant",
                               {{{"Id", "InitST"}, {"Value", 100}},
                                {{"Id", "ActionParm"}, {"Value", 10000}},
                                {{"Id", "PowerNaturalGrowth"}, {"Value", 5}}}}});
  SkillDB::Create();
  SkillDB::gi()->Init(json{{"Skill", {{{"Id", 500}, {"SkillType", 1}, {"ST", 100}, {"TemplateId", 1}}}}});
  json npcs = json::array();
  for (int i = 0; i < 5; ++i) {
    npcs.push_back({{"Id", 20001 + i},
                    {"Attribute", "1_" + std::to_string(stats.ourHp) + "|5_" + std::to_string(300 + i)},
                    {"NormalAttackId", 500}});
    npcs.push_back({{"Id", 10001 + i},
                    {"Attribute", "1_" + std::to_string(stats.theirHp) + "|5_" + std::to_string(stats.theirSpeed + i)},
                    {"NormalAttackId", 500}});
  }
  NpcDB::Create();
  NpcDB::gi()->Init(json{{"Npc", npcs}});
  json rows = {{{"Id", 1}, {"Type", 1}, {"Parm1", "1"}}, {{"Id", 2}, {"Type", 1}, {"Parm1", "0"}}};
  for (const auto& row : conditions) rows.push_back(row);
  FightConditionDB::Create();
  FightConditionDB::gi()->Init(json{{"FightCondition", rows}});
  CharacterService::Create();
  CharacterService::gi()->CurTeam = std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0};
}

// The stars' and the clock's conditions of the two-wave stage: fail at 90 s (3), stars 5–7.
inline nlohmann::json StarConditions() {
  return nlohmann::json::parse(R"([{"Id": 3, "Type": 2, "Parm1": "90"}, {"Id": 5, "Type": 101},
                                   {"Id": 6, "Type": 102, "Parm1": "0", "Parm2": "0"},
                                   {"Id": 7, "Type": 103, "Parm1": "1"}])");
}

// Three of theirs in the first wave, two in the second; won when a side is empty, lost on ours or at 90 s.
inline std::shared_ptr<BattleData> TwoWaveStage(FightType type, int stage) {
  auto data = std::make_shared<BattleData>(type, stage);
  auto npc = [](int id) { return NpcDB::gi()->GetDataById(id); };
  auto cond = [](int id) { return FightConditionDB::gi()->GetDataById(id); };
  data->CfgData.RoundEnemys = std::vector<WaveEnemies>{{npc(10001), npc(10002), npc(10003), nullptr, nullptr, nullptr},
                                                       {npc(10004), npc(10005)}};
  data->CfgData.MaxRound = 2;
  data->CfgData.WinConditions = {{cond(1)}};
  data->CfgData.FailConditions = {{cond(2)}, {cond(3)}};
  data->CfgData.StarConditions = {cond(5), cond(6), cond(7)};
  return data;
}

// The two-wave stage as a row of the stage table (enemy sets 1 and 2 are its waves), for a battle entered
// through the start of a story stage.
inline void StoryStageTables(int stage) {
  using nlohmann::json;
  NpcSetDB::Create();
  NpcSetDB::gi()->Init(json{{"NpcSet",
                             {{{"Id", 1}, {"Npc1", 10001}, {"Npc2", 10002}, {"Npc3", 10003}},
                              {{"Id", 2}, {"Npc1", 10004}, {"Npc2", 10005}}}}});
  StageDataDB::Create();
  StageDataDB::gi()->Init(json{{"StageData",
                                {{{"Id", stage}, {"Round", 2}, {"NpcSet", "1|2"}, {"WinCondition", "1"},
                                  {"FailCondition", "2|3"}, {"StarCondition", "5|6|7"}}}}});
}

// The battle view over a holder of both sides' six slots ("RoleM/Role_n", "RoleE/Role_n"), with its bar.
inline BattleView* HeadlessView(bool rect = true) {
  auto* holder = engine::GameObject::Create("Holder", rect);
  for (const char* side : {"RoleM", "RoleE"}) {
    auto* sideObj = engine::GameObject::Create(side, rect);
    sideObj->transform()->SetParent(holder->transform());
    for (int p = 1; p <= 6; ++p)
      engine::GameObject::Create("Role_" + std::to_string(p), rect)->transform()->SetParent(sideObj->transform());
  }
  auto* viewObj = engine::GameObject::Create("BattleView", rect);
  auto* view = viewObj->AddComponent<BattleView>();
  view->battleHolder = holder;
  view->actionOrder = viewObj->AddComponent<ActionOrder>();
  return view;
}

// One battle of theirs 10001–10005 in a single wave (won on condition 1, lost on 2) on a view without rect
// transforms, from seed 1 to its verdict, then torn down with its per-battle managers. `onStart` runs once the
// battle has started, `beforeEnd` once it has a verdict (the round log is still there). Returns the actions
// it took and adds the frames it stepped to `frames`.
inline int OneWaveBattle(engine::ManualDriver& driver, int& frames, const std::function<void()>& onStart = {},
                         const std::function<void()>& beforeEnd = {}) {
  engine::SharedRandom().InitState(1);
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
  auto* view = HeadlessView(false);
  view->StartBattle();
  if (onStart) onStart();
  while (!view->verdict && frames < 100000000) {
    driver.Step();
    ++frames;
  }
  if (beforeEnd) beforeEnd();
  const int rounds = view->actionOrder->round;
  manager->Reset(true);
  for (engine::GameObject* go : {view->gameObject(), view->battleHolder.get(), manager->gameObject()})
    engine::Object::DestroyImmediate(go);
  if (auto units = BattleUnitMgr::gi()) engine::Object::DestroyImmediate(units->gameObject());
  if (auto log = BattleRuntimeMgr::gi()) engine::Object::DestroyImmediate(log->gameObject());
  return rounds;
}

}  // namespace varel::game::headless
