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
};

}  // namespace varel::game
