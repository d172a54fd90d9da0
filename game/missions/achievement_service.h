#pragma once
// Achievements and the trophy level: the fetch after login (achievement pages and the level record), the
// pushes, the prerequisite chains that hide a follow-up until its predecessor is claimed, the four lists by
// achievement type, the claims and the level-up, and the red dots derived from them.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "core/utils/time_text.h"
#include "engine/base/ordered_map.h"
#include "frame/view/vmodel.h"
#include "ui/widgets/claim_gate.h"

namespace engine {
class Sprite;
}

namespace varel::game {

struct AchievementModel;
struct AchievementLevelModel;
struct RewardModel;

namespace ui {

// The client's view of one achievement (not the protocol enum of the same name).
class AchievementStatus {
 public:
  static constexpr int kLocked = -1;
  static constexpr int kClaimable = 0;
  static constexpr int kInProgress = 1;
  static constexpr int kClaimed = 2;

  int status = kInProgress;
  DateTime finishedTime{};  // the zero date when not finished
  float finishedRate = 0;   // hundredths of a percent of the players who finished it
  int progress = 0;
  int total = 0;
  int id = 0;
  int tap = -1;  // the row's type, the index of its list; -1 without a row

  AchievementStatus() = default;
  AchievementStatus(int serverStatus, int64_t completeTime, int completeProportion, int stageId, int completeCount,
                    int progressTarget) {
    Update(serverStatus, completeTime, completeProportion, stageId, completeCount, progressTarget);
  }
  // `serverStatus` is the protocol status (0 null, 1 open, 2 end); `completeTime` Unix seconds, 0 for none.
  void Update(int serverStatus, int64_t completeTime, int completeProportion, int stageId, int completeCount,
              int progressTarget);
};

class AchievementItemRenderModel {
 public:
  std::shared_ptr<const AchievementModel> data;
  // The view model's own record: later updates show through.
  std::shared_ptr<AchievementStatus> status;
  int total = 0;
  std::shared_ptr<const RewardModel> reward;
  int reward_Gold = 0;
  int reward_Exp = 0;
  bool isShowed = true;
  bool isNeedRewardDetail = false;

  bool canCollect() const { return status && status->progress == total; }
  // Binds the record; false (and logged) when the achievement has no row or its reward group is empty.
  bool SetData(const std::shared_ptr<AchievementStatus>& record);
};

class AchievementViewModel : public VModel {
 public:
  static constexpr int typeCount = 4;

  engine::OrderedMap<int, std::shared_ptr<AchievementStatus>> statusList;
  std::array<std::vector<std::shared_ptr<AchievementItemRenderModel>>, typeCount> achievementItemModelList;
  std::array<bool, typeCount> tabRedDot{};
  int trophyExp = 0;
  std::shared_ptr<const AchievementLevelModel> TrophyModel;
  int remainingExp = 0;
  std::shared_ptr<const RewardModel> currentReward;

  void Init();
  void ClearStatus() { statusList.Clear(); }
  void UpdateStatus(int serverStatus, int64_t completeTime, int completeProportion, int id, int completeCount,
                    int progressTarget);
  void SetLevel(int level, int exp);
  void UpdateModel();
  void UpdateModelById(int id);
  void SortStatusList(int tap);
  bool CanCollectReward() const;

 private:
  void RefreshRedDots();
};

}  // namespace ui

class AchievementService : public BaseService<AchievementService> {
 public:
  static constexpr double kRefreshSeconds = 1800;
  // The claim-all of the missions screen names this achievement type.
  static constexpr int kMissionAchievementType = 3;
  static constexpr const char* TYPEICON_PATH = "Atlas/UI/Achievement/TypeIcon/";
  static constexpr const char* TROPHYSPRITE_PATH = "Atlas/UI/Achievement/TrophyIcon/";
  static constexpr const char* REWARDLEVEL_PATH = "Atlas/UI/Achievement/ItemLevelBG/";

  AchievementService();

  bool levelHasReward = false;     // the trophy level reward can be claimed
  bool achievesHasReward = false;  // an achievement of lists 0 to 2 can be claimed
  bool stageHasReward = false;     // an achievement of list 3 (the missions screen's) can be claimed
  int currentLevel = 0;
  // Unscaled time at which the last refetch by the timer started.
  double timeSaver = 0;
  // Fetches asked for.
  int fetchRequests = 0;
  std::shared_ptr<ui::AchievementViewModel> viewModel;
  // Prerequisite id to the achievements it unlocks; those without one under 0.
  std::map<int, std::vector<int>> UnlockInfoDic;

  std::map<std::string, engine::Sprite*> trophyDic, TypeIconDic, rewardLevelDic;

  bool GetRedDot() const { return achievesHasReward || levelHasReward; }
  // 0 the level flag, 1 the achievements flag, 2 the missions screen's flag; always announces both dots.
  void SetRedDot(int type, bool value);

  void Init() override;
  void InitializeData();
  // Refetches when the last timed refetch is more than the refresh period ago.
  void CheckRefreshTimer();

  // Claims; the state changes only with the server's pushes. A level-up's `successCallback` runs after a
  // reply without error, a claim's `refused` after an error. Each claim is sent once until its answer, error
  // or not (`claims`): a second tap meanwhile sends nothing.
  void GetRewardById(int id, CallBack<> refused = {});
  void GetRewardByType(int type);
  void HandleLevelUp(CallBack<> successCallback = {}, CallBack<> refused = {});
  ClaimGate claims;

  void CheckUnlock();
  void CheckUnlockSelf(int id);
  void CheckUnlockOther(int id);
  // The row of `level` (null without one) and the points inside it.
  static std::shared_ptr<const AchievementLevelModel> GetLevelModel(int currentExp, int& remainingExp, int level);

  engine::Sprite* GetTrophySp(const std::string& name);
  engine::Sprite* GetTypeIcon(const std::string& name);
  engine::Sprite* GetRewardLevel(const std::string& name);
  void ViewDestory();

 private:
  bool unlockInfoBuilt = false;
  void HandleUpdateStage(const std::string& bytes);
  void HandleLevelUpdate(const std::string& bytes);
};

}  // namespace varel::game
