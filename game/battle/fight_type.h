#pragma once
// The kinds of battle and the two sides; the tests on them are BattleHelper's (battle_helper.h).
namespace varel::game {

enum class FightType {
  NONE = -1,
  Story = 0,
  Cave = 1,
  Random = 2,
  Daily = 3,
  Individual = 4,
  ActivityStory = 5,
  ActivityCave = 6,
  MultiTower = 7,
};

enum class RoleCamp { ENEMY = 0, FRIENDLY = 1 };

}  // namespace varel::game
