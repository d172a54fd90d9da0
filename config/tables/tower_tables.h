#pragma once
// Tower stages, rank rewards and tower buffs.
#include "config/table_decl.h"

#define VAREL_COLS_SingleStage(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, StageNum) \
  C(string, LimitRoleId) \
  C(int, Cost) \
  C(int, Exp) \
  C(int, Coin) \
  C(string, StageLibrary) \
  C(string, FirstDrop) \
  C(string, Drop) \
  C(string, FirstDropShow) \
  C(string, DropShow) \
  C(string, FightMap) \
  C(string, FightMusic) \
  C(int, Desc) \
  C(int, Title) \
  C(string, Recommend)
#define VAREL_COLS_SingleStageRankReward(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, StageNum) \
  C(int, Reward)
#define VAREL_COLS_DeepDreamStageData(C) \
  C(int, Id) \
  C(string, LimitRoleId) \
  C(string, StageLibrary) \
  C(int, Title) \
  C(string, Drop) \
  C(string, DropShow) \
  C(string, FightMap) \
  C(string, FightMusic) \
  C(string, WishBuffLibrary) \
  C(string, SpecialWishBuffLibrary)
#define VAREL_COLS_DeepDreamWishBuff(C) \
  C(int, Id) \
  C(int, SkillType) \
  C(string, SkillParm) \
  C(int, Title) \
  C(int, Desc) \
  C(string, Icon)
#define VAREL_COLS_DeepDreamEquipBuff(C) \
  C(int, Id) \
  C(int, BuffType) \
  C(string, BuffParm) \
  C(int, Title) \
  C(int, Desc)

namespace varel::game {

VAREL_TABLE(SingleStage)
VAREL_TABLE(SingleStageRankReward)
VAREL_TABLE(DeepDreamStageData)
VAREL_TABLE(DeepDreamWishBuff)
VAREL_TABLE(DeepDreamEquipBuff)

}  // namespace varel::game
