#pragma once
// Exploration tasks.
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "proto/logic_fwd.h"

namespace varel::game {

class ExploreService : public BaseService<ExploreService> {
 public:
  using TasksCallBack = CallBack<std::vector<ExplorationInfo>>;

  // An exploration task is finished, or an open one waits unseen while a character is free for it.
  bool HasRedDot = false;
  // The tasks of the last reply.
  std::vector<ExplorationInfo> tasks;
  // Callers waiting for the task reply and for the card-icon check. The exploration exchange and the
  // icon download come with the exploration feature: until then they wait here (logged).
  std::vector<TasksCallBack> pendingInitTasks;
  std::vector<CallBack<bool>> pendingCheckRes;

  void InitTasks(TasksCallBack onBack, bool isInit) {
    (void)isInit;
    engine::console::Warning("ExploreService: no exploration task request yet");
    pendingInitTasks.push_back(std::move(onBack));
  }
  void CheckRes(CallBack<bool> onOver) {
    engine::console::Warning("ExploreService: no card icon check yet");
    pendingCheckRes.push_back(std::move(onOver));
  }
};

}  // namespace varel::game
