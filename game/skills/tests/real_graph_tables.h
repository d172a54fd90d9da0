#pragma once
// The 5 v 5 two-wave battle's tables for casts on the client's real graphs: the damage constants, the
// normal attack on the real normal-attack graph (optionally leaving a frostbite on whom it hits), and
// fighters with attack, defence and speed. Replaces the rows the fixed-damage stand-in's tables put in.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/skills/combat/targeting.h"

namespace varel::testing {}

namespace varel::game::testing {
// Code in varel::game that names `testing::X` of varel::testing still finds it once this namespace exists.
using namespace varel::testing;

// The table `DB` from `data` alone, whatever it held before.
template <class DB>
void FreshTable(const nlohmann::json& data) {
  DB::Create();
  DB::gi()->Reset();
  DB::Create();
  DB::gi()->Init(data);
}

// The constants the damage formula and the action time read.
inline nlohmann::json DamageConstants() {
  using nlohmann::json;
  return json{{"Constant",
               {{{"Id", "InitST"}, {"Value", 100}},
                {{"Id", "ActionParm"}, {"Value", 10000}},
                {{"Id", "PowerNaturalGrowth"}, {"Value", 5}},
                {{"Id", "PowerFromHit"}, {"Value", 5}},
                {{"Id", "DrConstant"}, {"Value", 1000}},
                {{"Id", "DrIncrement"}, {"Value", 10}},
                {{"Id", "NormalAttackRatio"}, {"ValueFloat", 1}},
                {{"Id", "SkillRatio"}, {"ValueFloat", 1}}}}};
}

inline void RealGraphTables(bool frostbite = false) {
  using nlohmann::json;
  FreshTable<ConstantDB>(DamageConstants());
  json attack = {{"Id", 500}, {"SkillType", 1}, {"ST", 100}, {"TemplateId", 1}, {"LogicType", 1}, {"HurtType", 1},
                 {"TargetType", TargetType::ENEMY_SINGLE}, {"Coefficient", "0_1"}};
  if (frostbite) attack["BeHitBuff"] = "1_10000_0_0_0_700";
  FreshTable<SkillDB>(json{{"Skill", {attack}}});
  FreshTable<BuffDB>(json{{"Buff",
                           {{{"Id", 700}, {"Type", 10}, {"Parm1", "0.1|20"}, {"LastType", 2}, {"LastNum", 2},
                             {"RepeatType", 1}}}}});
  json npcs = json::array();
  for (int i = 0; i < 5; ++i) {
    npcs.push_back({{"Id", 20001 + i}, {"Attribute", "1_900|2_160|5_" + std::to_string(300 + i) + "|18_10000"},
                    {"NormalAttackId", 500}});
    npcs.push_back({{"Id", 10001 + i}, {"Attribute", "1_500|2_120|5_" + std::to_string(200 + i) + "|18_9000"},
                    {"NormalAttackId", 500}});
  }
  FreshTable<NpcDB>(json{{"Npc", npcs}});
}

// The battle's round log as text, one line per record: the round, attacker and skill, and every target's
// final HP change ("m" for a miss).
inline std::vector<std::string> RoundLog() {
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

}  // namespace varel::game::testing
