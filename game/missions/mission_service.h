#pragma once
// Daily and weekly tasks with today's activeness, and the tasks and activeness of the activity-quest
// activities: the loads at login, the pushes, and the claims of one task, of all tasks, and of activeness
// rewards.
#include <map>
#include <set>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "proto/logic_fwd.h"

class l2c_daily_task_upd;
class TaskActivityProgressInfo;
class TaskActivityActiveValueInfo;

namespace varel::game {

class MissionService : public BaseService<MissionService> {
 public:
  // One task as the server last reported it, with the moment it arrived (unscaled seconds).
  struct Task {
    int taskId = 0;
    int completeCount = 0;
    int status = 0;  // DailyTaskStatus / TaskActivityStatus: 0 locked, 1 open, 2 to claim, 3 claimed
    int remainTime = 0;
    int target = 0;
    double arrival = 0;
    // Seconds left of the task's period, 0 once it has run out.
    int SecondsLeft(double now) const;
  };
  struct ActiveValue {
    int todayActiveNum = 0;
    std::set<int> claimed;
  };

  // A daily or weekly mission reward can be collected.
  bool dayRedDot = false;
  bool weekRedDot = false;

  // Daily and weekly tasks by id, today's points and the activeness rewards claimed today.
  std::map<int, Task> dailyTasks;
  int todayActiveNum = 0;
  std::vector<int> claimedActiveRewards;
  // Activity tasks by id, and activeness per activity.
  std::map<int, Task> activityTasks;
  std::map<int, ActiveValue> activityActive;

  // Clears both states, loads the daily tasks (paged) and the activity tasks, registers the pushes.
  void InitializeData();
  // A daily-activeness reward counts as claimable at `threshold` points when it is not claimed yet.
  bool ActiveRewardClaimable(int rewardId, int threshold) const;

  // Rewards are shown in one panel and `done` runs after the reply (not after an error).
  void GetDailyReward(int taskId, CallBack<> done = {});
  // Every daily task (daily-quest type 1) waiting for its claim, then the activeness rewards: one panel of
  // both replies' rewards, whichever comes first; an error adds nothing, and the panel and `done` come once
  // both have answered.
  void GetAllDailyReward(CallBack<> done = {});
  void GetDailyActiveReward(int rewardId, CallBack<> done = {});
  void GetActivityTaskReward(int taskId, CallBack<> done = {});
  // The tasks of `activityId` waiting for their claim, then the activity's activeness boxes, joined as above.
  void GetAllActivityTaskReward(int activityId, CallBack<> done = {});
  void GetActivityActiveReward(int rewardId, CallBack<> done = {});
  // An activity that can no longer be entered loses its activeness state.
  void DropActivity(int activityId);

  void ApplyDailyTask(const l2c_daily_task_upd& msg);
  void ApplyActivityTask(const TaskActivityProgressInfo& msg);
  void ApplyActivityActive(const TaskActivityActiveValueInfo& msg);
};

}  // namespace varel::game
