#pragma once
// What the config tables ask of the services above this library (the activities, the sign-in, the roster,
// the battle, the language), which fill these joins.
#include <cstdint>
#include <string>

#include "engine/base/join.h"

namespace varel::game {

struct ConfigJoins {
  // The stage-bonus total of the activities the player can enter now, for a stage kind (a stage's
  // Diffculty, 3 for daily stages), a bonus kind, a chapter (0: any) and a daily stage type (-1: none).
  // No activity open (or none filled it): no bonus.
  engine::OptionalJoin<int(int stageKind, int bonusKind, int chapter, int dailyStageType)> stageBuffTotal{
      "ConfigJoins::stageBuffTotal"};
  // Whether the player holds a month card and its end (Unix seconds, -1 without a card entry), as the
  // sign-in service has it; the stage rows, the account's vitality, the mall's gift bags and month-card panel
  // read it. Empty, no card.
  struct MonthCardState {
    bool has = false;
    int64_t endDate = -1;
  };
  engine::RequiredJoin<MonthCardState()> monthCard{"ConfigJoins::monthCard"};
  // The favourability level of a character (1 for one not in the roster); empty, 1 for every character.
  engine::RequiredJoin<int(int roleId)> favorLevel{"ConfigJoins::favorLevel"};
  // Whether the running battle is one of the main story's stages; empty, never.
  engine::RequiredJoin<bool()> mainStoryBattle{"ConfigJoins::mainStoryBattle"};
  // The text a table load shows before its counts: "加载配置文件" in the selected language; empty, the key
  // itself.
  engine::RequiredJoin<std::string()> loadingText{"ConfigJoins::loadingText"};

  // Made on first use, so nothing of it exists while the program loads.
  static ConfigJoins& Get();
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireConfigJoins();

}  // namespace varel::game
