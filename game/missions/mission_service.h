#pragma once
// Daily and weekly tasks with today's activeness, and the tasks and activeness of the activity-quest
// activities: the loads at login, the pushes, the claims of one task, of a page's tasks and of activeness
// boxes, the red dots, the task count-downs, and the three entry lists the mission screen shows.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "frame/view/vmodel.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

class l2c_daily_task_upd;
class TaskActivityProgressInfo;

namespace varel::game {

struct RewardModel;
struct TcpClientEventArgs;
class ActivityInfo;

// One task as the server last sent it.
class MissionStatus {
 public:
  static constexpr int kDailyQuest = 0;
  static constexpr int kActivity = 1;

  int Id = 0;
  int progress = 0;
  int total = 0;
  int status = 0;      // 0 locked, 1 open, 2 to claim, 3 claimed
  int remainTime = 0;  // seconds left when the record arrived
  int type = kDailyQuest;
};

namespace ui {

class MissionItemRendererModel {
 public:
  int Id = 0;
  std::string title, desc;
  int progress = 0, total = 0;
  int reward_1 = 0;  // coins
  int reward_2 = 0;  // protagonist experience
  std::shared_ptr<const RewardModel> reward;
  std::shared_ptr<const RewardModel> activityReward_2;
  int status = 0;
  int missionType = 0;  // 1 daily, 2 weekly, 3 activity
  std::string iconId;
  int time = 0;
  int activityValue = 0;
  std::string guide;
  int sort = 0;
  int activityId = 0;
  bool isNeedRewardDetail = false;

  MissionItemRendererModel(const MissionStatus& status, int type);
  // The record's state only; the config data stays as first read.
  void Update(const MissionStatus& status, int type);
  void SetMissionBaseData(int id);
  void SetActivityBaseData(int id);
};

struct MissionItemComparer {
  // Claimable first, then open, then claimed; inside a status by ascending sort key.
  static int Compare(const MissionItemRendererModel& left, const MissionItemRendererModel& right);
};

class MissionModel : public VModel {
 public:
  engine::OrderedMap<int, MissionStatus> statusList;
  // Key 0 the daily activeness, otherwise an activity id.
  std::map<int, int> activeValueDic;
  std::map<int, std::vector<int>> collectedActiveRewards;
  std::vector<std::shared_ptr<MissionItemRendererModel>> modelList_1, modelList_2, modelList_3;

  void Init();
  void UpdateStatus(const l2c_daily_task_upd& msg);
  void UpdateStatus(const TaskActivityProgressInfo& msg);
  bool hasActiveCollect(int activityId) const;
  // Brings the three lists in line with the records and sorts them.
  void UpdateModel();
};

}  // namespace ui

class MissionService : public BaseService<MissionService> {
 public:
  MissionService();

  bool dayRedDot = false;
  bool weekRedDot = false;
  bool activityRedDot = false;
  // Task id to the whole seconds of unscaled time at which its last record arrived.
  std::map<int, int64_t> timeSaver;
  std::string DAY, PREFIX;

  void Init() override;
  void InitData();
  ui::MissionModel& GetModel() { return *viewModel; }
  const std::shared_ptr<ui::MissionModel>& SharedModel() const { return viewModel; }
  void CheckRedDot();

  // Single claims show their rewards; the state follows with the server's pushes. Each claim, single or
  // all, is sent once until its answer comes (`claims`).
  void GetDailyReward(int id);
  void GetActivityReward(int id);
  // Every claimable task of the page, then its activeness boxes: one panel of the rewards of both replies
  // (either order; an error adds none) and `callback` once both are in.
  void GetAllReward_Daily(CallBack<> callback = {});
  void GetAllReward_Activity(CallBack<> callback, int activityId);
  void GetActiveValueReward_Daily(int id);
  void GetActiveValueReward_Activity(int id);

  std::string GetTimeStringByID(int id, int totalTime) const;
  std::string TimeToString(int time) const;
  void UpdateTimeRecord(int id);

 private:
  std::shared_ptr<ui::MissionModel> viewModel;
  ClaimGate claims;
  void Store(const l2c_daily_task_upd& msg);
  void Store(const TaskActivityProgressInfo& msg);
  void HandleUpdate(TcpClientEventArgs e);
  void HandleActivityUpdate(TcpClientEventArgs e);
  void ActiveValueUPD_Daily(TcpClientEventArgs e);
  void ActiveValueUPD_Activity(TcpClientEventArgs e);
  void ActivityEnd(std::vector<std::shared_ptr<ActivityInfo>> list);
};

}  // namespace varel::game
