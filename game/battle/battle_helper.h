#pragma once
// Lookups over the tables and the player's team that the battle and the screens around it share: what a unit
// id is, who takes part, which skills they can use and which effects the battle will show (with the number
// of copies to keep ready). Nothing is cached; every answer is the caller's own.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "game/battle/fight_type.h"

namespace varel::game {

struct NpcModel;
struct SkillModel;
struct BuffModel;

class BattleHelper {
 public:
  static constexpr int MaxEnemyAll = 6;
  static constexpr int MaxEnemyRow = 3;
  static constexpr int MaxEnemyCol = 2;
  static constexpr int TargetSingle = 1;
  static constexpr int ParmNum = -1;
  static constexpr const char* kDeathEffect = "卡片死亡_光尘消散";

  // Effect template name to copies kept ready, in the order first met.
  using EffectTable = engine::OrderedMap<std::string, int>;
  using BuffRows = std::vector<std::shared_ptr<BuffModel>>;  // distinct rows, in the order first named

  // Units a selection of each target type takes; ParmNum where the skill's or buff's parameter says.
  static const std::map<int, int>& TargetType2Num();

  // ---- ids and kinds
  static bool IsMainStage(FightType fightType) {
    return fightType == FightType::Story || fightType == FightType::Cave || fightType == FightType::Random;
  }
  static bool IsNpc(int id) { return id > 9999; }
  static bool IsAssis(int id);
  static bool IsNpcAssis(int id);

  // ---- participants
  static std::array<int, 6> GetFightRoleIds();
  static std::set<int> GetAllFightRoleIds(bool containSummonIds);
  // "position_unitId|..." with positions 1 to 6; a bad entry is logged and skipped.
  static std::array<int, 6> GetFightAssistIds(const std::string& assistantStr);
  static std::set<int> GetAllFightAssistRoleIds(const std::string& assistantStr, bool containSummonIds);
  static std::vector<std::array<int, 6>> GetRoundEnemys(const std::string& npcSetsStr);
  static std::set<int> GetAllNenmyIds(const std::vector<std::array<std::shared_ptr<NpcModel>, 6>>& roundEnemyCfgs,
                                      bool containSummonIds);
  static std::set<int> GetAllNenmyIds(const std::string& npcSetsStr, bool containSummonIds);
  static std::set<int> GetAllSummonIds(int roleId);

  // ---- skills
  static std::set<int> GetEnemySkillIds(int npcId);
  static std::set<int> GetRoleSkillIds(int roleId);
  static std::set<int> GetSkillAllLinkedSkillIds(int skillId);
  static std::set<int> GetExtraSkillIds(int skillId);
  static BuffRows GetSkillAllBuffCfgs(int skillId);
  static BuffRows BuffStr2BuffCfgs(const std::string& buffStr, int startIdx);

  // ---- effects
  // Raises name's count to n; an empty name is never entered.
  static void Merge(EffectTable& table, const std::string& name, int n);
  static EffectTable GetSkillAllEffectNamesWithCount(int skillId);
  static EffectTable GetSkillBuffNamesWithCount(int skillId);
  static void AddBuffName2Dict(EffectTable* nameWithDict, const SkillModel* skillCfg, const std::string& buffStr,
                               int startIdx);
  static void AddBuffEffectNames2Dict(EffectTable& nameWithDict, const BuffModel& cfg, int effNum);
  // Follows the buffs this buff leads to; each buff is followed once, so a cycle in the tables ends.
  static void AddBuffLikedBuffNameWithCount(EffectTable& nameWithDict, const BuffModel& buffCfg);
  static std::vector<std::string> GetATBuffAllEffectNames(int atType);  // distinct, in table order
  static EffectTable& AddEnemyAllEffects(EffectTable& table, const std::string& npcSetsStr);
  static EffectTable& AddRolesAllEffects(EffectTable& table, const std::set<int>& roles);
  static EffectTable& AllATBuffEffectNames(EffectTable& table, const std::vector<int>& waveAtType);
  static EffectTable& AllStageBuffEffectNames(EffectTable& table, const std::string& stageBuff);
  static EffectTable& AllMultiTowerBuffEffectNames(EffectTable& table, const std::vector<std::string>* buffs);
  static EffectTable AllBattleEffectNames(const std::string& npcSetsStr, const std::set<int>& roles,
                                          const std::vector<int>& waveAtType, const std::string& startBuff,
                                          const std::vector<std::string>* multiTowerBuffs);
};

}  // namespace varel::game
