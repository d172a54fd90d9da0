// What the layers below ask of the activities.
#include "game/activities/activities_joins.h"

#include "config/config_joins.h"
#include "engine/base/join.h"
#include "game/activities/activity_state_service.h"

namespace varel::game {

ActivitiesJoins& ActivitiesJoins::Get() {
  static ActivitiesJoins joins;
  return joins;
}

void WireActivitiesJoins() {
  const engine::joins::WiringStep step("WireActivitiesJoins");
  // The stage rows' cost and attempt bonuses; before the registry's data arrive no activity is open: no bonus.
  ConfigJoins::Get().stageBuffTotal = [](int stageType, int addType, int chapterID, int dailyType) {
    auto registry = ActivityStateService::gi();
    return registry ? registry->GetStageBuffTotalValue(stageType, addType, chapterID, dailyType) : 0;
  };
}

}  // namespace varel::game
