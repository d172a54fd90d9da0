#pragma once
// The activity registry.
#include <memory>
#include <string>
#include <vector>

#include "config/activity_summary_db.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace varel::game {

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
};

class ActivityStateService : public BaseService<ActivityStateService> {
 public:
  // Activity type to its activities, in the order the types arrived.
  engine::OrderedMap<int, std::vector<std::shared_ptr<ActivityInfo>>> ActivityStates;
};

}  // namespace varel::game
