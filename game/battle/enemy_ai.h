#pragma once
// Fires a fighter's ultimate by itself once its power has been full for a while: every enemy, and the
// player's fighters while "auto" is on. While the main role and another friendly fighter both have full
// power, only the main role fires, so that the other joins its combined skill.
#include "engine/object/game_object.h"

namespace varel::game {

class BattleUnit;

class EnemyAI : public engine::Component {
 public:
  static constexpr float kWait = 3;  // scaled seconds of full power before a try

  engine::Ref<BattleUnit> battleUnit;
  bool start = false;  // power was seen full: the count runs
  float time = -1;     // so the first try comes a second later than the next ones

  // A friendly fighter that should wait for the main role's combined skill.
  bool CanDoCombineSkill() const;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace varel::game
