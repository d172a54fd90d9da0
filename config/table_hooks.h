#pragma once
// What a few table rows and accessors read from the services above this library (the activities, the
// sign-in, the roster, the battle), which fill these joins.
#include <cstdint>

#include "engine/base/join.h"

namespace varel::game {

struct TableHooks {
  // The stage-bonus total of the activities the player can enter now, for a stage kind (a stage's
  // Diffculty, 3 for daily stages), a bonus kind, a chapter (0: any) and a daily stage type (-1: none).
  // No activity open (or none filled it): no bonus.
  engine::OptionalJoin<int(int stageKind, int bonusKind, int chapter, int dailyStageType)> stageBuffTotal{
      "TableHooks::stageBuffTotal"};
  // Whether the player holds a month card and its end (Unix seconds, -1 without a card entry), as the
  // sign-in service has it; the stage rows, the account's vitality, the mall's gift bags and month-card panel
  // read it. Empty, no card.
  struct MonthCardState {
    bool has = false;
    int64_t endDate = -1;
  };
  engine::RequiredJoin<MonthCardState()> monthCard{"TableHooks::monthCard"};
  // The favourability level of a character (1 for one not in the roster); empty, 1 for every character.
  engine::RequiredJoin<int(int roleId)> favorLevel{"TableHooks::favorLevel"};
  // Whether the running battle is one of the main story's stages; empty, never.
  engine::RequiredJoin<bool()> mainStoryBattle{"TableHooks::mainStoryBattle"};

  static TableHooks& Get();
};

}  // namespace varel::game
