#pragma once
// Characters, their attributes, favourability, poses, voices and CG entries.
#include "config/table_decl.h"
#include "engine/base/ordered_map.h"

#define VAREL_COLS_Role(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Level) \
  C(int, Name) \
  C(int, EnglishName) \
  C(int, ShortName) \
  C(int, ShortEnglishName) \
  C(int, Sex) \
  C(int, NormalAttackId) \
  C(int, ActiveSkillId) \
  C(int, CombinedSkillId) \
  C(int, CombinedSkillOrder) \
  C(string, PassiveSkillId) \
  C(int, Image) \
  C(string, NpcLive2D) \
  C(int, RoleId) \
  C(int, Desc) \
  C(int, CVJpa) \
  C(int, SortValue) \
  C(string, Tag)
#define VAREL_COLS_RoleAttribute(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, Level) \
  C(string, Attribute)
#define VAREL_COLS_LevelInfo(C) \
  C(int, Id) \
  C(int, Level) \
  C(int, AccountExp) \
  C(int, RoleExp) \
  C(int, MaxVitality) \
  C(int, VitalityGift) \
  C(int, MaxFriend)
#define VAREL_COLS_FavorabilityAward(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, FavorabilityLevel) \
  C(int, Title) \
  C(string, Display) \
  C(int, SrotyId) \
  C(string, Attr) \
  C(int, SyntheticRate) \
  C(int, FishingBuff) \
  C(string, ExtraSkill) \
  C(int, CombinedSkillLevel)
#define VAREL_COLS_FavorabilityExp(C) \
  C(int, Id) \
  C(int, Level) \
  C(int, Exp) \
  C(int, Stage)
#define VAREL_COLS_Pose(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, PoseName) \
  C(string, PoseIcon) \
  C(string, PoseAction) \
  C(string, EquipId)
#define VAREL_COLS_VoiceReview(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(string, Icon) \
  C(int, Title) \
  C(string, Content) \
  C(string, Voice) \
  C(int, Sort) \
  C(string, Limit) \
  C(string, Action) \
  C(string, Action_Zh)
#define VAREL_COLS_CGList(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(string, Image) \
  C(int, Title) \
  C(int, Desc) \
  C(string, Limit) \
  C(string, ReviewConfig) \
  C(int, Type) \
  C(string, SmallPicPath)

namespace varel::game {

VAREL_TABLE(Role)
VAREL_TABLE_PARTS(RoleAttribute)
struct RoleAttributeModel {
  VAREL_COLUMNS(RoleAttribute)
};
class RoleAttributeDB : public BaseDB<RoleAttributeDB, RoleAttributeModel, RoleAttributeData> {
 public:
  // The character's row at the level; a logged, empty row when there is none (never null).
  std::shared_ptr<RoleAttributeModel> GetRoleAttribute(int roleId, int roleLv);
  // The value of an attribute in the row's Attribute cell; 0 when absent.
  static int GetRoleAttributeById(int attId, const RoleAttributeModel& model);
  int GetRoleAttributeById(int roleId, int roleLv, int attId);
  // Every attribute of the character at the level, in cell order; a repeated id is an error
  // (ArgumentException).
  engine::OrderedMap<int, int> GetRoleAttributeDic(int roleId, int roleLv);
  // Per attribute of the target level: its value less the origin level's (the whole value when the origin
  // has none); attributes only the origin has are left out.
  engine::OrderedMap<int, int> GetAttrDiff(int roleid, int roleOriginLevel, int roleTargetLevel);
};
VAREL_TABLE(LevelInfo)
// What the levels before `level` need together of the column `need` (AccountExp for the player, RoleExp for a
// character): one pass over the table, whatever level a server names; 0 without the table.
int64_t LevelInfoNeedBefore(int level, int LevelInfoModel::*need);
VAREL_TABLE(FavorabilityAward)
VAREL_TABLE_PARTS(FavorabilityExp)
struct FavorabilityExpModel {
  VAREL_COLUMNS(FavorabilityExp)
};
class FavorabilityExpDB : public BaseDB<FavorabilityExpDB, FavorabilityExpModel, FavorabilityExpData> {
 public:
  // The constant "MaxFavorLevel"; ConfigError without it.
  int MaxLv();
  // The experience inside the current level for a total `exp`: the rows' Exp taken off in file order while
  // they fit. `model` is not read.
  int GetCurLvExp(int exp, const std::shared_ptr<FavorabilityExpModel>& model = nullptr);
};
VAREL_TABLE(Pose)
VAREL_TABLE(VoiceReview)
VAREL_TABLE(CGList)

}  // namespace varel::game
