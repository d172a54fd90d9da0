#pragma once
// What a few table rows and accessors read from the services above this library (the activities, the
// sign-in, the roster, the battle), which install it when they start. An unset member reads as nothing
// active: no stage bonus, no month card, favourability level 1, no main-story battle.
#include <functional>

namespace varel::game {

struct TableHooks {
  // The stage-bonus total of the activities the player can enter now, for a stage kind (a stage's
  // Diffculty, 3 for daily stages), a bonus kind, a chapter (0: any) and a daily stage type (-1: none).
  std::function<int(int stageKind, int bonusKind, int chapter, int dailyStageType)> stageBuffTotal;
  std::function<bool()> hasMonthCard;
  // The favourability level of a character (1 for one not in the roster).
  std::function<int(int roleId)> favorLevel;
  // Whether the running battle is one of the main story's stages.
  std::function<bool()> mainStoryBattle;

  static TableHooks& Get();
};

}  // namespace varel::game
