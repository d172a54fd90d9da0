// What the login brought of the activities and side stages, for the client's own start-up print: the
// registry by activity type, the random stages on offer and the nations reached.
#include "app/start/stages_summary.h"

#include <fmt/format.h>

#include <string>

#include "game/activities/activity_state_service.h"
#include "game/activities/nation_service.h"
#include "game/stages/random_stage_client_info.h"
#include "game/stages/random_stage_manager.h"

namespace varel::game {

std::vector<std::string> StagesLoginSummary() {
  std::vector<std::string> lines;
  if (auto registry = ActivityStateService::gi())
    for (const auto& [type, infos] : registry->ActivityStates) {
      std::string line = "activities of type " + std::to_string(type) + ":";
      for (const auto& info : infos)
        if (info)
          line += " " + std::to_string(info->Id) + (info->CanEnter() ? "" : info->IsAcess() ? " (locked)" : " (hidden)");
      lines.push_back(line);
    }
  if (auto random = RandomStageManager::gi())
    for (const auto& stage : random->dataList)
      if (stage)
        lines.push_back("random stage " + std::to_string(stage->id()) + ": chapter " + std::to_string(stage->chapter()) +
                        ", place " + std::to_string(stage->Position()) + ", " +
                        fmt::format("{:.0f}", stage->countTime()) + " s left");  // a server's time past an int's
  if (auto nations = NationService::gi())
    for (const auto& [id, nation] : nations->Countrys)
      lines.push_back("nation " + std::to_string(id) + ": level " + std::to_string(nation.level) + ", reputation " +
                      std::to_string(nation.exp));
  return lines;
}

}  // namespace varel::game
