#pragma once
// A random stage as the client keeps it: the server's offer with its rows. The records and their countdowns
// come with the random-stage feature; the battle and the pre-battle screen read these members.
#include <memory>

#include "proto/logic_fwd.h"

namespace varel::game {

struct StageDataModel;
struct RandomStageDataModel;

struct RandomStageClientInfo {
  std::shared_ptr<RandomStageInfo> serviceData;  // the server's offer
  std::shared_ptr<StageDataModel> stageDataModel;
  std::shared_ptr<RandomStageDataModel> randomStageData;
  int chapter = 0;
  bool isBeyondTime = false;  // expired
};

}  // namespace varel::game
