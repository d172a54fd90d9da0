// The logic stand-in's exploration, kept in the account ("exploration", the tasks as l2c_exploration_init):
// each account starts with three tasks (an offer, a running task, a finished one) and one skill card. A start
// takes the offer with a character the account holds and is not sending elsewhere and at most the task's
// Discovery row's count of the account's own skill cards, none on another task; the task is out until its
// sub-events end by the server's clock (with --development, the clock running ahead, it is pushed finished at
// once), and a collection before then is refused. Collecting pays the sub-events' drops into the account once and
// closes the task, whose place offers the task anew at the next list; cancelling gives the offer back. A
// start naming a replaced offer (another refresh time) is answered with 3, one on a task that is no offer
// with 2; a start naming what the account does not hold or may not send, and a collection or cancellation of
// a task not in that state, are refused with l2c_error and change nothing. A start without a character, or an
// award of another kind, gets the scripted default.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {
namespace {

using nlohmann::json;

constexpr int64_t kOfferStamp = 1767225600;
constexpr int kTaskSecs = 600;
constexpr int kOfferSecs = 7200;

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
  offer->set_refresh_secs(kOfferSecs);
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

// A collected task offered again: the same task and sub-events, a new offer (its refresh time moved on).
void OfferAgain(ExplorationInfo& task) {
  task.set_status(0);
  task.set_character_id(0);
  task.set_finsh_secs(0);
  task.set_refresh_secs(kOfferSecs);
  task.set_refresh_time(state::Plus64(task.refresh_time(), kOfferSecs));
  task.clear_skill_cards();
  for (auto& child : *task.mutable_children()) {
    child.set_remain_secs(kTaskSecs);
    child.set_end_time(0);
  }
}

// The task of the slot `index`.
ExplorationInfo* TaskAt(l2c_exploration_init& tasks, int index) {
  for (auto& task : *tasks.mutable_missions())
    if (task.index() == index) return &task;
  return nullptr;
}

// The tasks as the account keeps them: each slot once, of a Discovery row, each of its sub-events once by its
// event, of a DiscoveryEvent row (one that names none pays nothing), and each sub-event's drop once by its kind
// and id, one that cannot be paid left out (so no answer carries it); each skill card once, of its table.
// Tasks that cannot be read are none: no new account's first tasks, whose finished one would pay again.
l2c_exploration_init KeptTasks(const json& player) {
  l2c_exploration_init tasks;
  if (!player.contains("exploration")) return FirstTasks();
  if (!state::ReadMessage(player["exploration"], tasks)) return l2c_exploration_init();
  state::KeepOnce(*tasks.mutable_missions(), [](const auto& task) {
    return tables::Row("Discovery", task.mission_id()) ? int64_t{task.index()} : -1;
  }, state::Within(0, state::kMost));
  state::KeepOnce(*tasks.mutable_own_skill_cards(), [](int card) { return card; },
                  state::InTable("DiscoverySkill"));
  for (auto& task : *tasks.mutable_missions()) {
    state::KeepOnce(*task.mutable_children(), [](const auto& child) { return child.mission_id(); },
                    state::InTable("DiscoveryEvent"));
    for (auto& child : *task.mutable_children()) {
      state::KeepPayable(*child.mutable_items());
      state::KeepPayable(*child.mutable_speicals());
    }
  }
  return tasks;
}

// Finishes the running tasks whose every sub-event has ended by `now` (a task out since the first tasks, with
// no end time, runs on).
void FinishDue(l2c_exploration_init& tasks, int64_t now) {
  for (auto& task : *tasks.mutable_missions()) {
    if (task.status() != 1 || task.children_size() == 0) continue;
    const bool due = std::all_of(task.children().begin(), task.children().end(), [now](const auto& child) {
      return child.end_time() > 0 && child.end_time() <= now;
    });
    if (!due) continue;
    task.set_status(2);
    task.set_finsh_secs(0);
    for (auto& child : *task.mutable_children()) child.set_remain_secs(0);
  }
}

// A task someone is out on: running, or finished and not yet collected.
bool Away(const ExplorationInfo& task) { return task.status() == 1 || task.status() == 2; }

}  // namespace

bool LogicServer::AnswerExploration(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  c2l_exploration_start start;
  c2l_exploration_award award;
  if (envelope.id == LOGIC_MSG_C2L_EXPLORATION_START &&
      (!start.ParseFromString(envelope.msg) || start.character_id() == 0))
    return false;
  if (envelope.id == LOGIC_MSG_C2L_EXPLORATION_AWARD &&
      (!award.ParseFromString(envelope.msg) || (award.oper_type() != 1 && award.oper_type() != 2)))
    return false;
  // The roster of an account that holds none of its own yet is the fixtures' login roster.
  std::set<int> roster;
  {
    Envelope asked;
    asked.id = LOGIC_MSG_C2L_INITIALIZE_CHARACTER;
    if (auto fixture = fixtures.Find(asked))
      for (const auto& reply : FixtureTable::RepliesFor(*fixture, asked)) {
        l2c_initialize_character page;
        if (reply.id == LOGIC_MSG_L2C_INITIALIZE_CHARACTER && page.ParseFromString(reply.body))
          for (const auto& c : page.characters()) roster.insert(c.id());
      }
  }
  const int64_t now = state::Now();
  Replies replies;
  std::string refusal;
  const std::string name = NameOf(accountId);
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    l2c_exploration_init tasks = KeptTasks(player);
    state::Purse wallet(player, name);
    FinishDue(tasks, now);
    // Only what a task under way or collected changes is kept: a list, a refusal and a start answered
    // with a failure write nothing (the first tasks and what comes due follow from the clock alone).
    bool changed = false;
    if (envelope.id == LOGIC_MSG_C2L_EXPLORATION_INIT) {
      for (auto& task : *tasks.mutable_missions())
        if (task.status() == 3) {
          OfferAgain(task);
          changed = true;  // the new offer's refresh time is the one a start names
        }
      replies.emplace_back(LOGIC_MSG_L2C_EXPLORATION_INIT, tasks.SerializeAsString());
    } else if (envelope.id == LOGIC_MSG_C2L_EXPLORATION_START) {
      l2c_exploration_start reply;
      ExplorationInfo* task = TaskAt(tasks, start.index());
      if (!task || task->status() != 0) {
        reply.set_result(2);
      } else if (task->refresh_time() != start.refresh_time()) {
        reply.set_result(3);
      } else {
        const int who = start.character_id();
        if (player.contains("characters")) {
          roster.clear();
          for (const json* c : state::Characters(player)) roster.insert(state::Field(*c, "id"));
        }
        std::set<int> cardsOut;
        bool busy = false;
        for (const auto& other : tasks.missions())
          if (Away(other)) {
            busy = busy || other.character_id() == who;
            cardsOut.insert(other.skill_cards().begin(), other.skill_cards().end());
          }
        const int64_t cardRoom = tables::Number(tables::Row("Discovery", task->mission_id()), "SkillCardNum");
        std::set<int> named;
        for (int card : start.skill_cards()) {
          const bool owned = std::find(tasks.own_skill_cards().begin(), tasks.own_skill_cards().end(),
                                       card) != tasks.own_skill_cards().end();
          if (!owned || !tables::Row("DiscoverySkill", card) || cardsOut.count(card) ||
              !named.insert(card).second)
            refusal = "skill card " + std::to_string(card) +
                      (!owned                 ? ", not held"
                       : cardsOut.count(card) ? ", on another task"
                                              : ", named twice or unknown");
        }
        if (!roster.count(who))
          refusal = "character " + std::to_string(who) + ", not held";
        else if (busy)
          refusal = "character " + std::to_string(who) + ", out on another task";
        else if (start.skill_cards_size() > cardRoom)
          refusal = std::to_string(start.skill_cards_size()) + " skill cards on a task for " +
                    std::to_string(cardRoom);
        if (!refusal.empty()) {
          refusal = "the start of exploration task " + std::to_string(start.index()) + " with " + refusal;
          return false;
        }
        task->set_status(1);
        task->set_character_id(who);
        task->set_finsh_secs(kTaskSecs);
        task->mutable_skill_cards()->CopyFrom(start.skill_cards());
        reply.set_result(1);
        *reply.mutable_mission() = *task;
      }
      replies.emplace_back(LOGIC_MSG_L2C_EXPLORATION_START, reply.SerializeAsString());
      changed = reply.result() == 1;
      if (reply.result() == 1 && !development) {
        // Out for its time by the server's clock: finished once every sub-event has ended.
        for (auto& child : *task->mutable_children()) {
          child.set_remain_secs(kTaskSecs);
          child.set_end_time(now + kTaskSecs);
        }
        *reply.mutable_mission() = *task;
        replies.back().body = reply.SerializeAsString();
      } else if (reply.result() == 1) {
        task->set_status(2);
        task->set_finsh_secs(0);
        for (auto& child : *task->mutable_children()) {
          child.set_remain_secs(0);
          child.set_end_time(kOfferStamp + kTaskSecs);
        }
        // Pushed after the answer, as the server's own push.
        l2c_exploration_upd done;
        *done.mutable_mission() = *task;
        replies.emplace_back(LOGIC_MSG_L2C_EXPLORATION_UPD, done.SerializeAsString(), true);
      }
    } else {
      ExplorationInfo* task = TaskAt(tasks, award.index());
      const int wanted = award.oper_type() == 2 ? 2 : 1;
      if (!task || task->status() != wanted) {
        refusal = std::string(wanted == 2 ? "collecting" : "cancelling") + " exploration task " +
                  std::to_string(award.index()) +
                  (task ? " in state " + std::to_string(task->status()) : ", none");
        return false;
      }
      l2c_exploration_award reply;
      if (wanted == 2) {
        for (const auto& child : task->children())
          for (const auto& drop : child.items()) {
            const int64_t count = int64_t{drop.ncount()} + drop.nextracount();
            if (!wallet.Give({drop.etype(), drop.nid(), count})) continue;
            PTGameElement* item = reply.add_items();
            item->set_etype(drop.etype());
            item->set_nid(drop.nid());
            item->set_ncount(engine::saturate::ToInt(count));
          }
        task->set_status(3);
        task->set_refresh_secs(3600);
      } else {
        task->set_status(0);
        task->set_finsh_secs(0);
      }
      task->set_character_id(0);
      task->clear_skill_cards();
      *reply.mutable_mission() = *task;
      AddPushes(replies, wallet.TakePushes());
      replies.emplace_back(LOGIC_MSG_L2C_EXPLORATION_AWARD, reply.SerializeAsString());
      changed = true;
    }
    // An answer over a frame goes as a refusal: nothing it would have paid or changed is kept.
    if (std::any_of(replies.begin(), replies.end(), [](const auto& r) { return !FitsFrame(r.body); }))
      return false;
    if (changed) player["exploration"] = state::WriteMessage(tasks);
    return changed;
  });
  if (!refusal.empty()) return Refused(connection, envelope, refusal + ", refused");
  if (replies.empty()) return false;  // no such account
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

LogicServer::Routes LogicServer::ExplorationRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_EXPLORATION_INIT, LOGIC_MSG_C2L_EXPLORATION_START, LOGIC_MSG_C2L_EXPLORATION_AWARD})
    routes.push_back({id, Stage::Own, &LogicServer::AnswerExploration});
  return routes;
}

}  // namespace varel::standin
