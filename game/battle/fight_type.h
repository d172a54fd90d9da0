#pragma once
// The kinds of battle and the two sides.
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

struct BattleHelper {
  // The main map's stages: story, cave and random.
  static bool IsMainStage(FightType fightType) {
    return fightType == FightType::Story || fightType == FightType::Cave || fightType == FightType::Random;
  }
};

}  // namespace varel::game
