#pragma once
// The activity registry: which activities run for the player, until when, and under which conditions,
// loaded at login and kept current by the server's pushes. Times are on the device clock.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/activity_summary_db.h"
#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "proto/logic_fwd.h"

namespace varel::game {

struct TcpClientEventArgs;

enum class ActivityType {
  ContinualLogin = 1,
  ThemeFishing = 2,
  RareFishObservation = 3,
  StageDropAdd = 4,
  ContinueSharing = 5,
  DiamondChallege = 6,
  GameCertificate = 7,
  MaterialsStage = 8,
  SpeechTour = 9,
  ClawChallege = 10,
  ActivityStageMap = 11,
  ActivityQuest = 12,
};

class ActivityInfo {
 public:
  ActivityInfo() = default;
  explicit ActivityInfo(const l2c_activity_upd& info);

  int Id = 0;
  int64_t EndTimeStamp = 0;       // device-clock Unix seconds; ended from then on
  bool HasMetConditions = false;  // the server's verdict on the player's conditions
  // Condition codes ("1_1001", "2_3_5"): one inner list each, in record order.
  std::vector<std::vector<std::string>> FrontUnlockCondStrs;
  std::vector<std::vector<std::string>> LimitUnlockCondStrs;
  // The summary row; filled when the entry is built from a record, looked up again while missing.
  std::shared_ptr<ActivitySummaryModel> Model;

  std::shared_ptr<ActivitySummaryModel> GetModel();
  bool FunctionIsOpen() const;
  bool IsAcess() const;   // may be shown: not ended and its function open
  bool CanEnter() const;  // may be played: not ended and its conditions met
  float restTime() const;
  // Every condition's text: the front ones joined by "、", then "且\n" before each non-empty limit list.
  const std::string& Tip();

  static void SetUnlockCondStrs(std::vector<std::vector<std::string>>& unlockCondStrs,
                                const std::vector<const l2c_activity_upd_TriggerInfo*>& triggers);

 private:
  std::string tipsStrBuilder;
};

class ActivityStateService : public BaseService<ActivityStateService> {
 public:
  using InfoList = std::vector<std::shared_ptr<ActivityInfo>>;
  // Activity type to its activities: the reply's order, a pushed entry moved last.
  engine::OrderedMap<int, InfoList> ActivityStates;
  // The types the side-stage hub shows, in its order.
  const std::vector<ActivityType> zhixianType{ActivityType::ThemeFishing, ActivityType::ActivityStageMap};
  InfoList ActivityInfos;

  // A login's start. An error answer is logged and leaves the registry as it was; completion is still
  // reported so the login never stalls on it.
  void InitializeData();
  void InitActivityState(CallBack<> onBack = {});
  void LogicMsgL2CActivityUpd(TcpClientEventArgs e);
  void ResetData() { ActivityStates.Clear(); }

  // Null when the type never arrived; else the registry's own list, or a filtered copy.
  const InfoList* GetActivityInfoList(ActivityType activityType) const;
  std::optional<InfoList> GetActivityInfoList(ActivityType activityType, bool onlyCanEnter) const;
  // The hub's accessible fishing and map activities by summary id; the same list refilled on each call.
  InfoList& GetAllActivityInfoList();
  // The summed stage-drop bonus of `addType` for a stage (saturating).
  int GetStageBuffTotalValue(int stageType, int addType, int chapterID, int dailyType) const;
  std::shared_ptr<ActivityInfo> GetActivity(int id) const;

 private:
  bool listening = false;
};

}  // namespace varel::game
