#pragma once
// Enemies, enemy line-ups, battle conditions and positions.
#include <tuple>
#include <vector>

#include "config/table_decl.h"

#define VAREL_COLS_Npc(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Name) \
  C(int, BossType) \
  C(int, Sex) \
  C(int, Race) \
  C(int, Level) \
  C(string, Attribute) \
  C(int, NormalAttackId) \
  C(string, SkillId) \
  C(int, Image) \
  C(int, Animation) \
  C(string, Live2DModel) \
  C(string, DropGroup) \
  C(string, Energy) \
  C(string, Tag)
#define VAREL_COLS_NpcSet(C) \
  C(int, Id) \
  C(int, Npc1) \
  C(int, Npc2) \
  C(int, Npc3) \
  C(int, Npc4) \
  C(int, Npc5) \
  C(int, Npc6)
#define VAREL_COLS_FightCondition(C) \
  C(int, Id) \
  C(int, Type) \
  C(string, Parm1) \
  C(string, Parm2) \
  C(int, Desc) \
  C(string, Note)
#define VAREL_COLS_FightPos(C) \
  C(int, Id) \
  C(int, Pos1) \
  C(int, Pos2) \
  C(int, Pos3) \
  C(int, Pos4) \
  C(int, Pos5) \
  C(int, Pos6)

namespace varel::game {

VAREL_TABLE_PARTS(Npc)
struct NpcModel {
  VAREL_COLUMNS(Npc)
};
class NpcDB : public BaseDB<NpcDB, NpcModel, NpcData> {
 public:
  // The value of an attribute in the enemy's Attribute cell; 0 when the cell or the row lacks it.
  int GetAttributeById(int monsterId, int attId);
};
VAREL_TABLE(NpcSet)
VAREL_TABLE(FightCondition)
VAREL_TABLE_PARTS(FightPos)
struct FightPosModel {
  VAREL_COLUMNS(FightPos)
};
class FightPosDB : public BaseDB<FightPosDB, FightPosModel, FightPosData> {
 public:
  // (role id, position, weight) for each role on each free position (1 to 6 less those used), highest
  // weight first, ties in role then position order. ConfigError for a role without a row.
  std::vector<std::tuple<int, int, int>> GetFilteredData(const std::vector<int>& roleIds, const std::vector<int>& usedPos);
};

}  // namespace varel::game
