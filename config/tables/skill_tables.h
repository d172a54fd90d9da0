#pragma once
// Skills and buffs.
#include <map>
#include <string>

#include "config/table_decl.h"

#define VAREL_COLS_Skill(C) \
  C(int, Id) \
  C(int, Name) \
  C(int, Level) \
  C(int, TemplateId) \
  C(int, LogicType) \
  C(int, SkillType) \
  C(int, EffectType) \
  C(string, Parm) \
  C(string, Parm2) \
  C(int, HurtType) \
  C(int, Cost) \
  C(int, AssistCost) \
  C(int, Gain) \
  C(int, TargetType) \
  C(string, TargetParm) \
  C(string, Coefficient) \
  C(int, ST) \
  C(int, SingST) \
  C(int, CDType) \
  C(int, FirstCD) \
  C(int, IntervalCD) \
  C(string, Conds) \
  C(string, Icon) \
  C(string, Attribute) \
  C(string, StartBuff) \
  C(string, AttackBuff) \
  C(string, BeHitBuff) \
  C(string, Buff) \
  C(string, Effect) \
  C(int, Desc) \
  C(int, NextSkill)
#define VAREL_COLS_Buff(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, ChildType) \
  C(string, Icon) \
  C(int, ATCombinedType) \
  C(int, DeadEffective) \
  C(string, BuffIcon) \
  C(int, SortWeight) \
  C(int, DispelSort) \
  C(string, TriggerEffect) \
  C(string, Effect) \
  C(string, Name) \
  C(int, Title) \
  C(int, Desc) \
  C(string, Attribute) \
  C(int, CountMoment) \
  C(int, LastType) \
  C(int, LastNum) \
  C(int, MaxLastNum) \
  C(int, RepeatType) \
  C(int, RepeatNum) \
  C(int, IsDispel) \
  C(int, Level) \
  C(int, IsBeneficial) \
  C(string, Parm1) \
  C(string, Parm2) \
  C(string, Parm3) \
  C(string, Parm4) \
  C(string, Parm5) \
  C(string, Tips) \
  C(string, TipsIcon) \
  C(string, NextBuff) \
  C(string, ExtraEff1) \
  C(string, ExtraEff2) \
  C(string, ExtraEff3)
#define VAREL_COLS_BattleBuff(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Round) \
  C(int, Prob) \
  C(string, BuffList)
#define VAREL_COLS_CombinedSkill(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, SkillId) \
  C(int, Type) \
  C(int, Parm)

namespace varel::game {

VAREL_TABLE_PARTS(Skill)
struct SkillModel {
  VAREL_COLUMNS(Skill)
};
class SkillDB : public BaseDB<SkillDB, SkillModel, SkillData> {
 public:
  // The skill's description text: a text without ";" as it is; "template;values" with the template's "#"
  // pieces that start with "$" replaced by value n of the "|" list (a leading "%" dropped); any other form
  // gives "". ConfigError for a missing row, a "$" without a number or an index outside the values.
  std::string GetSkillDesc(int skillID);
};
VAREL_TABLE(Buff)
VAREL_TABLE_PARTS(BattleBuff)
struct BattleBuffModel {
  VAREL_COLUMNS(BattleBuff)
};
class BattleBuffDB : public BaseDB<BattleBuffDB, BattleBuffModel, BattleBuffData> {
 public:
  // The first row of the set `type` whose Round is `round`; null when none. Each set's rows are fetched once.
  std::shared_ptr<BattleBuffModel> GetModelByTypeAndRound(int type, int round);

 private:
  std::map<int, Rows> sets;
};
VAREL_TABLE(CombinedSkill)

}  // namespace varel::game
