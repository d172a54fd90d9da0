#pragma once
// Whether the running battle is over and won, which stars it earned, and when its music turns. It keeps
// nothing: every answer is read from the battle as it stands, through `BattleStateView`, which the battle
// manager fills from itself and its unit registry.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/battle/fight_type.h"

namespace varel::game {

class BattleData;
struct FightConditionModel;

// What the conditions read of one fighter.
struct FighterState {
  int Id = 0;
  double Hp = 0;     // current health
  double MaxHp = 0;  // the current Hp attribute, not the base value
  bool isEscaped = false;
  bool InBattle() const { return Hp >= 1 && !isEscaped; }
};

struct BattleStateView {
  const BattleData* data = nullptr;
  int Round = 1;         // battle wave
  int SettingRound = 1;  // stage wave
  float DeltaTime = 0;   // the battle clock
  int ActionRoundCount = 0;
  bool isWin = false;
  // Every registered fighter of the camp, fallen and escaped ones included.
  std::function<std::vector<FighterState>(RoleCamp)> CampFighters;
  std::function<std::optional<FighterState>(int id)> FindFighter;
};

class BattleStateMgr {
 public:
  explicit BattleStateMgr(BattleStateView view) : battle(std::move(view)) {}

  // (over, won). Groups with a clock or action limit are tried only after all others.
  std::pair<bool, bool> CheckBattleOver() const;
  bool CheckFightOverCondition(const FightConditionModel& cond) const;
  bool CheckStarCondition(const FightConditionModel& cond) const;
  bool CheckBgmChangeCondition() const;

  BattleStateView battle;

 private:
  bool CheckWaveCondition(int direction, int wave) const;
  int NonSummonDeaths(int side) const;
  std::optional<FighterState> Find(int id) const;
};

}  // namespace varel::game
