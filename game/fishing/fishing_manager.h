#pragma once
// Fishing.
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"

namespace varel::game {

class FishingManager : public SingleMonoBehaviour<FishingManager> {
 public:
  // The fishing activity comes with the fishing feature; until then an entry is kept and logged, and
  // neither action runs.
  std::vector<int> activityRequests;

  void EnterFishActivity(int actID, CallBack<> successCallBack, CallBack<> FailCallBack = {}) {
    (void)successCallBack;
    (void)FailCallBack;
    engine::console::Warning("FishingManager: no fishing activity " + std::to_string(actID));
    activityRequests.push_back(actID);
  }
};

}  // namespace varel::game
