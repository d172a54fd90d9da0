#pragma once
// The round log: one record per action, by public round and action id, kept in the order the records were
// opened, for the verification of a won battle. The fighters it snapshots come from the unit registry
// through `aliveFighters` and `findFighter`, which the battle manager installs.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "game/battle/damage_model.h"

class CombatRountInfo;
class CombatRountInfo_ActorInfo;

namespace varel::game {

struct BattleBuffRet {
  int SenderId = 0;
  int BuffId = 0;
  int RestRound = 0;
  int DeltaHP = 0;
  std::string Parm1, Parm2, Parm3;
};

struct BattleRoleInfoRet {
  int RoleId = 0;
  int CurHp = 0;
  int TotalHp = 0;
  std::vector<BattleBuffRet> AllBuffs;
  std::optional<std::vector<BattleBuffRet>> EffBuffs;
};

struct BattleBeHitRet {
  int RoleId = 0;
  int InitialDeltaHp = 0;
  int FianlDeltaHp = 0;
  bool IsCrit = false;
  bool IsMiss = false;
  std::string Parm1;
};

struct BattleRoundRet {
  int PublicRound = 0;
  int AttackerId = 0;
  int SkillId = 0;
  std::vector<BattleBeHitRet> BeHitInfos;
  bool IsControl = false;
  std::optional<std::vector<BattleRoleInfoRet>> RoleInfos;
  std::string Parm1;
};

// What the log reads of one fighter: its id, health, maximum health and buffs (sender, buff id, rest).
struct RoundFighter {
  int Id = 0;
  int CurHp = 0;
  int TotalHp = 0;
  std::vector<BattleBuffRet> buffs;
};

// The acting side of a record: the action's id, its fighter's id and whether it is a buff's immutable action.
struct RoundAction {
  int id = 0;
  int roleId = 0;
  bool isStable = false;
};

class BattleRuntimeMgr : public SingleMonoBehaviour<BattleRuntimeMgr> {
 public:
  engine::OrderedMap<int, engine::OrderedMap<int, BattleRoundRet>> RuntimeDatas;

  // Fighters whose death sequence has not started and that have not escaped, in registry order.
  std::function<std::vector<RoundFighter>()> aliveFighters;
  // The first registered fighter with that id.
  std::function<std::optional<RoundFighter>(int id)> findFighter;

  // The first call for an action wins.
  void InitRecordRoundRet(int publicRound, const RoundAction& action, int skillId);
  void RecordRoundTargetInitialRets(int publicRound, const RoundAction& action, int targetId, const DamageModel& damage);
  // The final damages of one hit, in the hit's target order.
  void RecordRoundTargetRets(int publicRound, const RoundAction& action,
                             const std::vector<std::pair<int, DamageModel>>& damages);
  void RecordRoundTargetBuffRet(int publicRound, int actionId, int targetId, int senderId, int buffId, int deltaHp);

  std::vector<CombatRountInfo> GetAllCombatInfos() const;
  static CombatRountInfo BattleRoundRet2RountInfo(int publicRound, const BattleRoundRet& roundRet);
  static CombatRountInfo_ActorInfo BattleRoleInfoRet2ActorInfo(const BattleRoleInfoRet& roleRet);

 private:
  BattleRoundRet* Find(int publicRound, int actionId);
  static BattleRoleInfoRet Fill(BattleRoleInfoRet entry, const RoundFighter& fighter);
};

}  // namespace varel::game
