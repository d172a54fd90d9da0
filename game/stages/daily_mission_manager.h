#pragma once
// The daily raids' entry side. The raid screen comes with the daily-stage feature; until then a request
// is kept in `requestedTypes` and logged, and `onEnd` does not run.
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"

namespace varel::game {

class DailyMissionManager : public SingleMonoBehaviour<DailyMissionManager> {
 public:
  std::vector<int> requestedTypes;

  void ShowDailyMissionView(int dailyType, CallBack<> onEnd = {}) {
    (void)onEnd;
    engine::console::Warning("DailyMissionManager: no daily raid screen for type " + std::to_string(dailyType));
    requestedTypes.push_back(dailyType);
  }

  // The way back from a daily fight. Without the raid screen the scene and screen are not opened; the
  // request is kept and logged, and `callback` runs so the caller's way back goes on.
  std::vector<int> backRequests;
  void BackToMainDaily(int dailyType, CallBack<> callback = {}) {
    engine::console::Warning("DailyMissionManager: no daily raid screen to return to for type " +
                             std::to_string(dailyType));
    backRequests.push_back(dailyType);
    if (callback) callback();
  }
};

}  // namespace varel::game
