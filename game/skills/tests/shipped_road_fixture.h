#pragma once
// A battle over the client's own tables with the real skill graphs: the shipped stages as a player meets them.
#include "game/battle/tests/battle_road_fixture.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skills_joins.h"

namespace varel::game::testing {

class ShippedRoadFixture : public BattleRoadFixture {
 protected:
  void InstallCasts() override {
    ShippedTables();
    if (!SKillActionManager::gi()) SKillActionManager::Create();
    WireSkillsJoins();
  }
  void UninstallCasts() override {}
};

}  // namespace varel::game::testing
