// The logic stand-in's exploration: each account starts with three tasks (an offer, a running task, a
// finished one) and one skill card; a start takes the offer and, the stand-in's clock running ahead, pushes
// it finished at once; collecting pays the sub-events' drops and closes the task; cancelling gives the offer
// back. A start naming a replaced offer (another refresh time) is refused with 3, one on a task that is no
// offer with 2. A start without a character, or an award of another kind, gets the scripted default.
#include <mutex>

#include "proto/logic.pb.h"
#include "tools/standin/servers.h"

namespace varel::standin {
namespace {

constexpr int64_t kOfferStamp = 1767225600;
constexpr int kTaskSecs = 600;

ExplorationInfo::ChildInfo* SubEvent(ExplorationInfo& task, int event, int item, int count) {
  auto* child = task.add_children();
  child->set_event_idx(1);
  child->set_mission_id(event);
  auto* drop = child->add_items();
  drop->set_etype(GAME_ELE_T_ITEM);
  drop->set_nid(item);
  drop->set_ncount(count);
  return child;
}

l2c_exploration_init FirstTasks() {
  l2c_exploration_init tasks;
  tasks.set_result(1);
  ExplorationInfo* offer = tasks.add_missions();
  offer->set_index(0);
  offer->set_mission_id(1);
  offer->set_refresh_time(kOfferStamp);
  offer->set_refresh_secs(7200);
  SubEvent(*offer, 11, 10001, 2)->set_remain_secs(kTaskSecs);
  ExplorationInfo* running = tasks.add_missions();
  running->set_index(1);
  running->set_mission_id(2);
  running->set_status(1);
  running->set_character_id(2);
  running->set_finsh_secs(kTaskSecs);
  running->set_refresh_time(kOfferStamp);
  SubEvent(*running, 12, 10002, 1)->set_remain_secs(kTaskSecs);
  ExplorationInfo* finished = tasks.add_missions();
  finished->set_index(2);
  finished->set_mission_id(3);
  finished->set_status(2);
  finished->set_character_id(3);
  finished->set_refresh_time(kOfferStamp);
  SubEvent(*finished, 13, 102001, 3)->set_end_time(kOfferStamp + kTaskSecs);
  tasks.add_own_skill_cards(1);
  return tasks;
}

ExplorationInfo* TaskAt(l2c_exploration_init& tasks, int index) {
  return index >= 0 && index < tasks.missions_size() ? tasks.mutable_missions(index) : nullptr;
}

}  // namespace

bool LogicServer::AnswerExploration(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  if (envelope.id != LOGIC_MSG_C2L_EXPLORATION_INIT && envelope.id != LOGIC_MSG_C2L_EXPLORATION_START &&
      envelope.id != LOGIC_MSG_C2L_EXPLORATION_AWARD)
    return false;
  std::lock_guard lock(exploreMutex_);
  l2c_exploration_init tasks;
  auto kept = exploreTasks_.find(accountId);
  if (kept == exploreTasks_.end() || !tasks.ParseFromString(kept->second)) tasks = FirstTasks();
  Replies replies;
  std::string finishedPush;  // sent after the answer, as the server's own push
  if (envelope.id == LOGIC_MSG_C2L_EXPLORATION_INIT) {
    replies.emplace_back(LOGIC_MSG_L2C_EXPLORATION_INIT, tasks.SerializeAsString());
  } else if (envelope.id == LOGIC_MSG_C2L_EXPLORATION_START) {
    c2l_exploration_start request;
    // A start sends someone; one that does not is left to the scripted default.
    if (!request.ParseFromString(envelope.msg) || request.character_id() == 0) return false;
    l2c_exploration_start reply;
    ExplorationInfo* task = TaskAt(tasks, request.index());
    if (!task || task->status() != 0) {
      reply.set_result(2);
    } else if (task->refresh_time() != request.refresh_time()) {
      reply.set_result(3);
    } else {
      task->set_status(1);
      task->set_character_id(request.character_id());
      task->set_finsh_secs(kTaskSecs);
      task->mutable_skill_cards()->CopyFrom(request.skill_cards());
      reply.set_result(1);
      *reply.mutable_mission() = *task;
    }
    replies.emplace_back(LOGIC_MSG_L2C_EXPLORATION_START, reply.SerializeAsString());
    if (reply.result() == 1) {
      task->set_status(2);
      task->set_finsh_secs(0);
      for (auto& child : *task->mutable_children()) {
        child.set_remain_secs(0);
        child.set_end_time(kOfferStamp + kTaskSecs);
      }
      l2c_exploration_upd done;
      *done.mutable_mission() = *task;
      finishedPush = done.SerializeAsString();
    }
  } else {
    c2l_exploration_award request;
    if (!request.ParseFromString(envelope.msg) || (request.oper_type() != 1 && request.oper_type() != 2)) return false;
    l2c_exploration_award reply;
    if (ExplorationInfo* task = TaskAt(tasks, request.index())) {
      if (request.oper_type() == 2 && task->status() == 2) {
        for (const auto& child : task->children())
          for (const auto& drop : child.items()) {
            PTGameElement* item = reply.add_items();
            item->set_etype(drop.etype());
            item->set_nid(drop.nid());
            item->set_ncount(drop.ncount() + drop.nextracount());
          }
        task->set_status(3);
        task->set_refresh_secs(3600);
        task->set_character_id(0);
        task->clear_skill_cards();
      } else if (request.oper_type() == 1 && task->status() == 1) {
        task->set_status(0);
        task->set_character_id(0);
        task->set_finsh_secs(0);
        task->clear_skill_cards();
      }
      *reply.mutable_mission() = *task;
    }
    replies.emplace_back(LOGIC_MSG_L2C_EXPLORATION_AWARD, reply.SerializeAsString());
  }
  exploreTasks_[accountId] = tasks.SerializeAsString();
  Answer(connection, envelope, std::move(replies));
  if (!finishedPush.empty()) connection.Send(LOGIC_MSG_L2C_EXPLORATION_UPD, finishedPush);
  return true;
}

}  // namespace varel::standin
