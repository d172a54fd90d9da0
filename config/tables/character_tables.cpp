/*
 * Registers the character tables with the config manager and answers lookups on level costs,
 * attributes and favourability. The per-character queries go through GetRoleAttribute, whose
 * fallback for a missing row is an empty one, so the methods built on it dereference the result
 * without a null check. GetAttrDiff works on parsed maps, while GetRoleAttributeById scans the raw
 * cell for a single id.
 */
#include "config/tables/character_tables.h"

#include "config/config_manager.h"
#include "config/level_walk.h"
#include "config/table_info.h"
#include "config/tables/text_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

VAREL_TABLE_INFO(Role)
VAREL_TABLE_INFO(RoleAttribute)
VAREL_TABLE_INFO(LevelInfo)
VAREL_TABLE_INFO(FavorabilityAward)
VAREL_TABLE_INFO(FavorabilityExp)
VAREL_TABLE_INFO(Pose)
VAREL_TABLE_INFO(VoiceReview)
VAREL_TABLE_INFO(CGList)

namespace varel::game {

int64_t LevelInfoNeedBefore(int level, int LevelInfoModel::*need) {
  auto table = LevelInfoDB::gi();
  if (!table) return 0;
  // Rows are keyed by Id, not by the Level column, so `level` is measured against the Ids.
  return level_walk::NeedBefore(
      table->GetAllData(), level, [](const LevelInfoModel& row) { return row.Id; },
      [need](const LevelInfoModel& row) { return row.*need; });
}

std::shared_ptr<RoleAttributeModel> RoleAttributeDB::GetRoleAttribute(int roleId, int roleLv) {
  // If the table repeats a level for a character, the first matching row wins.
  for (const auto& row : GetDatasByProperty("RoleId", roleId))
    if (row->Level == roleLv) return row;
  engine::console::Error("GetRoleAttribute Failed!!! RoleId: " + std::to_string(roleId) +
                         " RoleLevel:" + std::to_string(roleLv));
  return std::make_shared<RoleAttributeModel>();
}

int RoleAttributeDB::GetRoleAttributeById(int attId, const RoleAttributeModel& model) {
  if (model.Attribute.empty()) return 0;
  const std::string want = std::to_string(attId);
  for (const std::string& group : engine::Split(model.Attribute, '|')) {
    // For "1_100|2_50" and attId 2, the second group gives "2" and "50", so 50 is returned. Ids
    // are compared as text: "02" would not match.
    auto fields = engine::Split(group, '_');
    if (fields.size() >= 2 && fields[0] == want) return Utils::ParseInt(fields[1]);
  }
  return 0;
}

int RoleAttributeDB::GetRoleAttributeById(int roleId, int roleLv, int attId) {
  return GetRoleAttributeById(attId, *GetRoleAttribute(roleId, roleLv));
}

engine::OrderedMap<int, int> RoleAttributeDB::GetRoleAttributeDic(int roleId, int roleLv) {
  return Utils::ParseEncodedIntIntDic(GetRoleAttribute(roleId, roleLv)->Attribute);
}

engine::OrderedMap<int, int> RoleAttributeDB::GetAttrDiff(int roleid, int roleOriginLevel, int roleTargetLevel) {
  auto origin = GetRoleAttributeDic(roleid, roleOriginLevel);
  engine::OrderedMap<int, int> out;
  for (const auto& [id, value] : GetRoleAttributeDic(roleid, roleTargetLevel)) {
    // Origin 1_100 and target 1_130|2_20 give 1 -> 30 and 2 -> 20.
    const int* from = origin.Find(id);
    out[id] = from ? value - *from : value;
  }
  return out;
}

int FavorabilityExpDB::MaxLv() {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("MaxFavorLevel") : nullptr;
  if (!row) throw ConfigError("the constant MaxFavorLevel is missing");
  return row->Value;
}

int FavorabilityExpDB::GetCurLvExp(int exp, const std::shared_ptr<FavorabilityExpModel>&) {
  for (const auto& row : GetAllData()) {
    // With rows of 100 and 200, a total of 250 loses 100 and stops at 150. A total of exactly 100
    // leaves 0, and whatever remains after the last row is returned whole.
    if (exp < row->Exp) break;
    exp -= row->Exp;
  }
  return exp;
}

void RegisterCharacterTables(ConfigManager& manager) {
  manager.Register<RoleDB>();
  manager.Register<RoleAttributeDB>();
  manager.Register<LevelInfoDB>();
  manager.Register<FavorabilityAwardDB>();
  manager.Register<FavorabilityExpDB>();
  manager.Register<PoseDB>();
  manager.Register<VoiceReviewDB>();
  manager.Register<CGListDB>();
}

}  // namespace varel::game
