#pragma once
// Buffs that act on the battle's action queue rather than on HP or attributes: a pursuit after qualifying
// actions (with an optional gap), an attack called at creation, a sniper's shot while enemies are wounded
// below a threshold, and a push back or pull forward of the holder's next action.
#include "game/skills/buffs/buff.h"

namespace varel::game {

class PursuingBuff : public Buff {
 public:
  int gapLastType = 0;
  int gapRoundCounter = 0;
  int gapRound = 0;

  engine::Task<void> OnCreate() override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  void SetGapCounter(const std::shared_ptr<WaitRole>& curRound);
};

class CallAtkBuff : public Buff {
 public:
  engine::Task<void> OnCreate() override;
};

class SniperBuff : public Buff {
 public:
  int roundCount = 0;  // own actions left in the cool-down
  // Shots inserted after the current action, over every sniper buff of the battle.
  static inline int aimRoleCount = 0;

  engine::Task<void> OnRoundStart(std::shared_ptr<WaitRole> curRound) override;
  engine::Task<void> OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) override;
  void UpdateCD(const std::shared_ptr<WaitRole>& curRound);
};

// Moves the holder's next action by a share of its action-time step: later when positive, earlier when not.
class DriveBackBuff : public Buff {
 public:
  engine::Task<void> OnCreate() override;
};
class MoveUpBuff : public DriveBackBuff {};

}  // namespace varel::game
