#pragma once
// Buffs that act once, when given: a dispel of the holder's buffs by id or by level and dispel order, a
// shift of the life counters of the holder's buffs of one kind, and energy orbs dropped at the holder.
#include "game/skills/buffs/buff.h"

namespace varel::game {

class Disperse : public Buff {
 public:
  engine::Task<void> OnCreate() override;
  static int GetCurRemainRound(const Buff& handle);
};

class ChangeBuffRoundBuff : public Buff {
 public:
  engine::Task<void> OnCreate() override;
};

class CreateOrb : public Buff {
 public:
  engine::Task<void> OnCreate() override;
};

}  // namespace varel::game
