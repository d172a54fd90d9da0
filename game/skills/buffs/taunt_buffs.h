#pragma once
// The taunt marks: a unit carrying a `TauntBuff` draws the other side's skills; a unit carrying a
// `BeTauntedBuff` aims at whoever gave it. Their presence is what matters; the row's Parm1 ranks several.
#include "game/battle/buff_handler.h"

namespace varel::game {

class TauntBuff : public BuffHandler {
 public:
  Role* buffTargetRole() const;  // the bearer
};

class BeTauntedBuff : public BuffHandler {
 public:
  // The giver while it is in battle, else null.
  Role* GetTaunter() const;
};

// The integer rank in a buff row's Parm1; empty or unreadable counts as 0.
int TauntRank(const BuffHandler& buff);

}  // namespace varel::game
