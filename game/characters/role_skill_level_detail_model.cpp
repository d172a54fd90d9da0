/*
 * Answers which normal attack or active skill a role has at a level. The first lookup fills two
 * per-role lists from the level-up table, and later lookups search those lists until a reset
 * empties them.
 */
#include "game/characters/role_skill_level_detail_model.h"

#include "config/tables/function_tables.h"
#include "engine/loop/loop.h"
#include "game/characters/character_service.h"
#include "game/characters/characters_resets.h"
#include "game/characters/magic_positions.h"

namespace varel::game {

namespace {
// The tables are built once per run; an engine reset (tests) starts a new run.
const auto kReset = [] {
  RoleSkillLevelDetailModel::NomalAttackSkillDic.Clear();
  RoleSkillLevelDetailModel::ActiveSkillDic.Clear();
  RoleSkillLevelDetailModel::modelInited = false;
};

// The list may be in any order, as the whole of it is scanned. The comparison with best is strict,
// so of two rows with the same level the first wins: 102 and 103 both at level 20 give 102.
int Unlocked(const engine::OrderedMap<int, std::vector<RoleLevelSkill>>& dic, int roleId, int roleLevel) {
  const auto* list = dic.Find(roleId);
  if (!list) return 0;
  int best = 0, result = 0;
  for (const auto& entry : *list) {
    if (entry.RoleLevel <= roleLevel && entry.RoleLevel > best) {
      result = entry.SkillID;
      best = entry.RoleLevel;
    }
  }
  return result;
}
}  // namespace

void RoleSkillLevelDetailModel::InitRoleSkillLevelUpModel() {
  // Filled once, so the table has to be loaded before the first lookup.
  if (modelInited) return;
  NomalAttackSkillDic.Clear();
  ActiveSkillDic.Clear();
  // An empty list is made for each current role first; the rows below are added just where a list
  // is found, so rows of other roles are dropped.
  for (int role : MagicPositions::CurrentHaveRoles) {
    NomalAttackSkillDic[role];
    ActiveSkillDic[role];
  }
  if (auto table = RoleSkillLevelUpDB::gi()) {
    for (const auto& row : table->GetAllData()) {
      auto* dic = row->SkillType == 1 ? &NomalAttackSkillDic : row->SkillType == 2 ? &ActiveSkillDic : nullptr;
      if (!dic) continue;
      if (auto* list = dic->Find(row->RoleId))
        list->emplace_back(row->RoleId, row->RoleLevel, row->SkillType, row->SkillId, row->Desc);
    }
  }
  modelInited = true;
}

int RoleSkillLevelDetailModel::GetRoleNomalAttackID(int roleId, int roleLevel) {
  InitRoleSkillLevelUpModel();
  return Unlocked(NomalAttackSkillDic, roleId, roleLevel);
}

int RoleSkillLevelDetailModel::GetRoleActiveSkillID(int roleId, int roleLevel) {
  InitRoleSkillLevelUpModel();
  return Unlocked(ActiveSkillDic, roleId, roleLevel);
}

int RoleSkillLevelDetailModel::GetRoleNomalAttackID(int roleId) {
  auto service = CharacterService::gi();
  // Without a character service the role counts as level 1.
  return GetRoleNomalAttackID(roleId, service ? service->GetLevelById(roleId) : 1);
}

int RoleSkillLevelDetailModel::GetRoleActiveSkillID(int roleId) {
  auto service = CharacterService::gi();
  return GetRoleActiveSkillID(roleId, service ? service->GetLevelById(roleId) : 1);
}

}  // namespace varel::game

namespace varel::game::resets {
void SkillLevelTables() { engine::loop::AddResetHandler(kReset); }
}  // namespace varel::game::resets
