#pragma once
// Exploration tasks: the task records the server offers, starting, cancelling and collecting a task, the
// server's pushes of a changed task and of the owned skill cards, and what is derived from them (cards and
// characters bound to tasks, the earliest finish, the red dot).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

class PTGameElement;

namespace varel::game {

struct TcpClientEventArgs;

class ExploreService : public BaseService<ExploreService> {
 public:
  // The service's own records: screens showing a task count down the record they were handed.
  using Task = std::shared_ptr<ExplorationInfo>;
  using TasksCallBack = CallBack<std::vector<Task>>;

  // Ordered by `index`: the task at list position i has index i.
  std::vector<Task> Tasks;
  std::vector<int> UnlockCards;
  // Derived after every change of Tasks.
  std::vector<int> UsingCards;     // every task's cards, in list order
  std::set<int> DoingTaskRoles;    // characters on running or finished tasks
  int64_t earliestFinish = -1;     // server Unix seconds; -1 with no task running
  bool HasRedDot = false;
  // "{mission_id}_{refresh_time}" of an offer: true once opened. Kept for the life of the process.
  std::map<std::string, bool> TaskRedDotCheckState;
  ClaimGate requests;  // a task slot's start or collect: once until its answer

  // Once per login: the tasks, then the two push handlers (each replacing any other of its id).
  void InitializeData();
  // Server Unix seconds at which the running task with the least time left finishes; -1 with none running.
  int64_t FastestOverTaskTime() const { return earliestFinish; }
  // Asks for every task; `onBack` gets them when exploration is unlocked and `isInit` is false.
  void InitTasks(TasksCallBack onBack, bool isInit);
  // The unlocked cards' pictures are present (downloaded when missing).
  void CheckRes(CallBack<bool> onOver);
  // `onResult` gets the server's result (1 started) whatever it is.
  void StartTask(int index, int64_t refreshTime, int roleID, const std::vector<int>& usingCards,
                 CallBack<int> onResult = {});
  // `endType` 1 cancels a running task, 2 collects a finished one; `onBack` gets what was received. While
  // an end of the same task is awaited nothing is sent.
  void EndTask(int index, int endType, CallBack<std::vector<PTGameElement>> onBack = {});

  bool TaskHasRedDot(const ExplorationInfo& task) const;
  // The player opened this offer.
  void SaveTaskChecked(const ExplorationInfo& task);

  void UpdateUsingCardsAndRoles();
  void CalFastestOverTaskTime();
  void CalRedDot();

 private:
  bool listening_ = false;
  // Puts a received record at its index's place and derives again; false (logged) for an index outside the list.
  bool PlaceTask(const ExplorationInfo& record);
  void ResetData();
  void LogicMsgL2CExplorationUpd(TcpClientEventArgs e);
  void LogicMsgL2CExplorationCardsUpd(TcpClientEventArgs e);
};

}  // namespace varel::game
