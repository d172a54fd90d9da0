#pragma once
// Achievements.
#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"

namespace varel::game {

class AchievementService : public BaseService<AchievementService> {
 public:
  static constexpr double kRefreshSeconds = 1800;

  // An achievement or achievement-level reward can be collected.
  bool GetRedDot = false;
  // A main-task (stage achievement) reward can be collected.
  bool stageHasReward = false;
  // Unscaled time of the last fetch; below 0 before the first.
  double lastFetchTime = -1;
  // Fetches asked for; the request itself comes with the missions feature.
  int fetchRequests = 0;

  void CheckRefreshTimer() {
    double now = engine::Time::unscaledTime();
    if (lastFetchTime >= 0 && now - lastFetchTime <= kRefreshSeconds) return;
    lastFetchTime = now;
    ++fetchRequests;
    engine::console::Warning("AchievementService: no achievement data request yet");
  }
};

}  // namespace varel::game
