#pragma once
// A cast that stands in for the skill system where a battle must run without it (tests, the benchmark):
// one hit of a fixed amount on the player's focus target or the first opponent in battle, written to the
// round log, then the round's end after a fixed wait on the scaled game time.
#include <memory>

#include "game/battle/battle_joins.h"
#include "game/battle/skill.h"

namespace varel::game {

class FixedDamageSkill : public Skill {
 public:
  static inline int Damage = 400;
  static inline float Duration = 0.5f;  // seconds of scaled game time from the hit to the round's end

  // A fixed-damage cast: what a test or the benchmark puts in BattleJoins::Get().skillFactory for its scope.
  static std::shared_ptr<Skill> Make();

  void Execute() override;

 private:
  bool hit_ = false;
  float waited_ = 0;
};

}  // namespace varel::game
