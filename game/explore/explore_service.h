#pragma once
// Exploration tasks: the player's task slots from the server, starting, cancelling and collecting a task,
// and the server's pushes of a changed slot and of the owned skill cards.
#include <cstdint>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "proto/logic_fwd.h"

class PTGameElement;

namespace varel::game {

struct TcpClientEventArgs;

class ExploreService : public BaseService<ExploreService> {
 public:
  using TasksCallBack = CallBack<std::vector<ExplorationInfo>>;

  // An exploration task is finished, or an open one waits unseen while a character is free for it.
  bool HasRedDot = false;
  // The task slots, by `index`.
  std::vector<ExplorationInfo> tasks;
  std::vector<int> ownSkillCards;
  // Derived from the slots after every change.
  std::vector<int> busyCharacters;
  std::vector<int> cardsInUse;
  int64_t earliestFinish = -1;  // server Unix seconds, -1 with no task running
  // Offers the player has opened, as (mission id, refresh time).
  std::vector<std::pair<int, int64_t>> seenOffers;
  // Callers waiting for the card-icon check; the icon download comes with the exploration screens (logged).
  std::vector<CallBack<bool>> pendingCheckRes;

  void InitializeData();
  // Server Unix seconds at which the running task with the least time left finishes; -1 with none running.
  int64_t FastestOverTaskTime() const { return earliestFinish; }
  // Asks for every slot; `onBack` gets them when the reply says exploration is unlocked.
  void InitTasks(TasksCallBack onBack, bool isInit);
  void CheckRes(CallBack<bool> onOver) {
    engine::console::Warning("ExploreService: no card icon check yet");
    pendingCheckRes.push_back(std::move(onOver));
  }
  // `onResult` gets the server's result (1 started) whatever it is.
  void StartTask(int index, int64_t refreshTime, int characterId, const std::vector<int>& skillCards,
                 CallBack<int> onResult = {});
  // `operType` 1 cancels a running task, 2 collects a finished one; `onAwards` gets what was received.
  void EndTask(int index, int operType, CallBack<std::vector<PTGameElement>> onAwards = {});

 private:
  bool ReplaceSlot(const ExplorationInfo& record);
  void Derive();
  void LogicMsgL2CExplorationUpd(TcpClientEventArgs e);
  void LogicMsgL2CExplorationCardsUpd(TcpClientEventArgs e);
};

}  // namespace varel::game
