#pragma once
// Activity stage maps.
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "game/activities/activity_state_service.h"

namespace varel::game {

class ActivityStageMapService : public BaseService<ActivityStageMapService> {
 public:
  // The activity map exchange comes with the activities feature; until then a request is kept with its
  // reply action (not run) and logged.
  struct MapDataRequest {
    std::shared_ptr<ActivityInfo> activity;
    CallBack<> onBack;
  };
  std::vector<MapDataRequest> requests;

  void RequestActivityMapData(std::shared_ptr<ActivityInfo> activityInfo, CallBack<> onBack) {
    engine::console::Warning("ActivityStageMapService: no activity map request yet");
    requests.push_back({std::move(activityInfo), std::move(onBack)});
  }
};

}  // namespace varel::game
