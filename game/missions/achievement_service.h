#pragma once
// Achievements: the paged load (achievement pages and the level record), the pushes of one achievement and
// of the level, the claims of one achievement or of one type, and the achievement level-up.
#include <cstdint>
#include <memory>
#include <string>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace varel::game {

class AchievementService : public BaseService<AchievementService> {
 public:
  static constexpr double kRefreshSeconds = 1800;
  // The claim-all of the missions screen names this achievement type.
  static constexpr int kMissionAchievementType = 3;

  // One achievement as the server last reported it.
  struct Status {
    int stageId = 0;
    int completeCount = 0;
    int status = 0;  // AchievementStatus; 0 reads as open
    int64_t completeTime = 0;
    int completeProportion = 0;
    int progressTarget = 0;
    bool Claimed() const { return status == 2; }
    bool Claimable() const { return !Claimed() && completeCount >= progressTarget; }
  };

  // An achievement or achievement-level reward can be collected.
  bool GetRedDot = false;
  // A main-task (stage achievement) reward can be collected.
  bool stageHasReward = false;
  // Unscaled time of the last fetch; below 0 before the first.
  double lastFetchTime = -1;
  // Loads asked for.
  int fetchRequests = 0;

  engine::OrderedMap<int, Status> statuses;
  int level = 0;
  int exp = 0;
  // Complete loads taken in.
  int loads = 0;

  // Loads again when the last load is older than the refresh period (or there was none).
  void CheckRefreshTimer();
  // The whole state; a complete answer replaces it, a failed one keeps it.
  void Load();

  // Claims; `done` runs after a reply (not after an error). The state changes only with the pushes.
  void GetReward(int stageId, CallBack<> done = {});
  void GetAllReward(int type, CallBack<> done = {});
  void LevelUp(CallBack<> done = {});

 private:
  void ApplyStatus(const std::string& bytes);
  void ApplyLevel(const std::string& bytes);
  void RegisterPushes();
};

}  // namespace varel::game
