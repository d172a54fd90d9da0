#pragma once
// The activity registry: which activities run for the player, until when, and under which conditions,
// loaded at login and kept current by the server's pushes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/activity_summary_db.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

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
  int Id = 0;
  bool IsAcess = false;   // not ended and its function open
  bool CanEnter = false;  // not ended and its unlock conditions met
  std::string Tip;        // the unmet unlock conditions
  std::shared_ptr<ActivitySummaryModel> Model;
  int64_t EndTime = 0;  // UTC seconds; ended from then on
  bool IsOpen = false;  // the player meets its conditions (the server's verdict)
  // Condition codes ("1_1001", "2_3_5") in order.
  std::vector<std::string> FrontTriggers;
  std::vector<std::string> LimitTriggers;

  bool IsEnded() const;
  int64_t RemainSeconds() const;
  // The front conditions joined by "、", then "且\n" and the further ones, as codes.
  std::vector<std::string> LockCodes() const;
};

class ActivityStateService : public BaseService<ActivityStateService> {
 public:
  // Activity type to its activities, in the order the types arrived.
  engine::OrderedMap<int, std::vector<std::shared_ptr<ActivityInfo>>> ActivityStates;

  // A login's start: reports "MODULE_INIT_FINISHED" once the reply is in, and also, logged, when the
  // server refuses, so the login never stalls on it.
  void InitializeData();
  void Logout() { ActivityStates.Clear(); }
  std::shared_ptr<ActivityInfo> GetActivity(int id) const;

 private:
  bool listening = false;
  void OnActivityUpd(TcpClientEventArgs e);
};

}  // namespace varel::game
