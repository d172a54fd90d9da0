#include "game/engagement/engagement_manager.h"

#include "config/tables/engagement_tables.h"

namespace varel::game {

std::shared_ptr<EngagementInfo> EngagementManager::GetInfo(int engagementID) const {
  for (const auto* kind : {&constData, &sceneData, &branchData})
    for (const auto& [role, list] : *kind)
      for (const auto& info : list)
        if (info && info->LocalData && info->LocalData->Id == engagementID) return info;
  return nullptr;
}

}  // namespace varel::game
