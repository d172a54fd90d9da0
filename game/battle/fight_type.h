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

// The member's name, as the logs write it.
constexpr const char* FightTypeName(FightType type) {
  switch (type) {
    case FightType::NONE: return "NONE";
    case FightType::Story: return "Story";
    case FightType::Cave: return "Cave";
    case FightType::Random: return "Random";
    case FightType::Daily: return "Daily";
    case FightType::Individual: return "Individual";
    case FightType::ActivityStory: return "ActivityStory";
    case FightType::ActivityCave: return "ActivityCave";
    case FightType::MultiTower: return "MultiTower";
  }
  return "?";
}

enum class RoleCamp { ENEMY = 0, FRIENDLY = 1 };

}  // namespace varel::game
