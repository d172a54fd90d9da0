/*
 * Keeps the player's exploration tasks as the server reports them and derives from them the bound
 * cards and characters, the earliest finish and the red dot. The answer in InitTasks replaces the
 * whole list, while pushes and the start and end answers swap a single record through PlaceTask.
 * Both paths then run the same derivations, and CalRedDot has to follow UpdateUsingCardsAndRoles
 * because it reads DoingTaskRoles. Changes reach listeners through Messenger events, and results
 * of a request through the caller's callback.
 */
#include "game/explore/explore_service.h"

#include <algorithm>
#include <string>

#include <google/protobuf/util/json_util.h>

#include "config/tables/explore_tables.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "engine/base/log.h"
#include "game/characters/character_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"

namespace varel::game {

namespace {

std::string ExploreJson(const google::protobuf::Message& msg) {
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(msg, &out).ok()) out = msg.ShortDebugString();
  return out;
}

// Mission 12 refreshed at 1700 gives "12_1700"; the same mission offered again with another
// refresh time counts as a new, unopened offer.
std::string CheckKey(const ExplorationInfo& task) {
  return std::to_string(task.mission_id()) + "_" + std::to_string(task.refresh_time());
}

// A character other than the player's own is left for a new task.
bool CharacterFree(const std::set<int>& doing) {
  auto characters = CharacterService::gi();
  if (!characters) return false;
  std::vector<int> able = characters->RoleListCanBattle();
  size_t count = static_cast<size_t>(std::count_if(able.begin(), able.end(), [](int id) {
    return id != CharacterService::kPlayerCharacterId;
  }));
  // With four able characters including the player's own, the count is 3: two bound characters
  // leave one free, three leave none.
  return count > doing.size();
}

}  // namespace

bool ExploreService::PlaceTask(const ExplorationInfo& record) {
  const int index = record.index();
  // Also refuses any record that comes before the list is filled; nothing is derived or announced
  // then.
  if (index < 0 || static_cast<size_t>(index) >= Tasks.size()) {
    engine::console::Error("探索任务数据数缺失，未初始化？");
    return false;
  }
  // A new object replaces the old one instead of being written into it, so a holder of the earlier
  // pointer keeps its record unchanged until it takes the new one from the event.
  Tasks[static_cast<size_t>(index)] = std::make_shared<ExplorationInfo>(record);
  CalFastestOverTaskTime();
  UpdateUsingCardsAndRoles();
  CalRedDot();
  // Sent last, so listeners already find the derived fields up to date.
  Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", Tasks[static_cast<size_t>(index)]);
  return true;
}

void ExploreService::UpdateUsingCardsAndRoles() {
  UsingCards.clear();
  DoingTaskRoles.clear();
  for (const auto& task : Tasks) {
    UsingCards.insert(UsingCards.end(), task->skill_cards().begin(), task->skill_cards().end());
    // Status 1 is running and 2 finished, so a character stays bound until the finished task's
    // record is replaced. Id 0 means no character was set.
    if ((task->status() == 1 || task->status() == 2) && task->character_id() != 0)
      DoingTaskRoles.insert(task->character_id());
  }
}

void ExploreService::CalFastestOverTaskTime() {
  earliestFinish = -1;
  // -1 stands for none found yet, which lets a task with 0 seconds left still count as the
  // smallest.
  int smallest = -1;
  for (const auto& task : Tasks)
    if (task->status() == 1 && (smallest < 0 || task->finsh_secs() < smallest)) smallest = task->finsh_secs();
  if (smallest < 0) return;
  auto time = TimeService::gi();
  // Time left becomes a point in time: at 1000, running tasks with 300 and 120 seconds left give
  // 1120.
  earliestFinish = (time ? time->GetTime_UnixLong() : 0) + smallest;
}

// An offer's entry has three states: absent (not announced), false (announced, unopened) and true
// (opened). A finished task lights the dot whatever the entries say; an offer does so only while a
// character is free to take it.
void ExploreService::CalRedDot() {
  const bool free = CharacterFree(DoingTaskRoles);
  bool finished = false, fresh = false;
  for (const auto& task : Tasks) {
    if (task->status() == 2) {
      finished = true;
    } else if (task->status() == 0) {
      const std::string key = CheckKey(*task);
      auto it = TaskRedDotCheckState.find(key);
      if (free) {
        if (it == TaskRedDotCheckState.end()) it = TaskRedDotCheckState.emplace(key, false).first;
        if (!it->second) fresh = true;
      } else if (it != TaskRedDotCheckState.end() && !it->second) {
        // Dropping the unopened entry also turns off the offer's own dot in TaskHasRedDot. Opened
        // entries stay, so those offers do not light up again when a character becomes free.
        TaskRedDotCheckState.erase(it);
      }
    }
  }
  HasRedDot = finished || fresh;
  Messenger::DispatchEvent("SWITCH_EXPLORE_RED_DOT", HasRedDot);
}

bool ExploreService::TaskHasRedDot(const ExplorationInfo& task) const {
  if (task.status() == 0) {
    auto it = TaskRedDotCheckState.find(CheckKey(task));
    // Relies on the entries CalRedDot made; an offer without one shows no dot.
    return it != TaskRedDotCheckState.end() && !it->second;
  }
  return task.status() == 2;
}

void ExploreService::SaveTaskChecked(const ExplorationInfo& task) {
  auto it = TaskRedDotCheckState.find(CheckKey(task));
  // An offer opened while no character is free has no entry and gets none here, so it can still
  // light up later.
  if (it != TaskRedDotCheckState.end()) it->second = true;
  CalRedDot();
}

// A logout leaves nothing of this account's tasks for the next one; the opened offers are kept.
void ExploreService::ResetData() {
  Tasks.clear();
  UnlockCards.clear();
  UsingCards.clear();
  DoingTaskRoles.clear();
  earliestFinish = -1;
  HasRedDot = false;
  requests.Clear();
}

void ExploreService::InitializeData() {
  InitTasks({}, true);
  // This runs at each login and ResetData leaves the flag set, so the logout listener is added
  // once.
  if (!listening_) {
    listening_ = true;
    Messenger::AddEventListener("LOG_OUT", this, ENGINE_BIND(this, ExploreService::ResetData));
  }
  auto network = NetworkManager::gi();
  if (!network) return;
  network->RegisterMsgHandler(LOGIC_MSG_L2C_EXPLORATION_UPD, ENGINE_BIND(this, ExploreService::LogicMsgL2CExplorationUpd),
                              true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_EXPLORATION_CARDS_UPD,
                              ENGINE_BIND(this, ExploreService::LogicMsgL2CExplorationCardsUpd), true);
}

void ExploreService::InitTasks(TasksCallBack onBack, bool isInit) {
  auto network = NetworkManager::gi();
  if (!network) return;
  // The log-in's and the entrance's ask share one answer while it is out.
  network->AskWithCallback(
      LOGIC_MSG_C2L_EXPLORATION_INIT, c2l_exploration_init(), LOGIC_MSG_L2C_EXPLORATION_INIT,
      NetworkManager::Handler([onBack, isInit](TcpClientEventArgs e) {
        // The answer arrives later, so the service is looked up again rather than captured.
        auto self = ExploreService::gi();
        if (!self) return;
        l2c_exploration_init reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("探索初始化失败");
          return;
        }
        // Result 0 means exploration is still locked: the list stays as it was and onBack is not
        // called.
        if (reply.result() == 0) {
          engine::console::Log("探索未解锁");
          return;
        }
        self->Tasks.clear();
        for (const auto& mission : reply.missions()) {
          self->Tasks.push_back(std::make_shared<ExplorationInfo>(mission));
          Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", self->Tasks.back());
        }
        // PlaceTask uses a record's index as its list position, so records arriving as 2, 0, 1
        // must be put in order 0, 1, 2 first.
        std::stable_sort(self->Tasks.begin(), self->Tasks.end(),
                         [](const Task& a, const Task& b) { return a->index() < b->index(); });
        self->UnlockCards.assign(reply.own_skill_cards().begin(), reply.own_skill_cards().end());
        self->UpdateUsingCardsAndRoles();
        self->CalFastestOverTaskTime();
        self->CalRedDot();
        if (!isInit && onBack) onBack(self->Tasks);
      }));
}

void ExploreService::CheckRes(CallBack<bool> onOver) {
  std::vector<std::string> paths;
  auto cards = DiscoverySkillDB::gi();
  for (int id : UnlockCards) {
    auto row = cards ? cards->GetDataById(id) : nullptr;
    // Cards sharing a picture add its path once; cards without a table row or icon are skipped.
    if (row && !row->Icon.empty() && std::find(paths.begin(), paths.end(), row->Icon) == paths.end())
      paths.push_back(row->Icon);
  }
  auto downloads = ResourceDownloaderManager::gi();
  if (!downloads) {
    // With no downloader the check succeeds only if no picture is needed.
    if (onOver) onOver(paths.empty());
    return;
  }
  downloads->ResourceCheckPaths(paths, std::move(onOver));
}

void ExploreService::StartTask(int index, int64_t refreshTime, int roleID, const std::vector<int>& usingCards,
                               CallBack<int> onResult) {
  auto network = NetworkManager::gi();
  const std::string key = "task:" + std::to_string(index);
  // The network is tested first so that a missing one does not leave the key claimed with no
  // answer to release it.
  if (!network || !requests.Enter(key)) return;
  c2l_exploration_start req;
  req.set_index(index);
  req.set_character_id(roleID);
  req.set_refresh_time(refreshTime);
  for (int card : usingCards) req.add_skill_cards(card);
  engine::console::Warning(ExploreJson(req));
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_EXPLORATION_START, req, LOGIC_MSG_L2C_EXPLORATION_START,
      NetworkManager::Handler(requests.Answered(key, [onResult](TcpClientEventArgs e) {
        auto self = ExploreService::gi();
        l2c_exploration_start reply;
        if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("开始探索任务失败");
          return;
        }
        engine::console::Warning("ExplorationStartTask:" + ExploreJson(reply));
        // A started reply without its record changes nothing but still reports.
        if (reply.result() == 1) {
          // The record is placed before onResult runs, so the callback sees the started task.
          if (reply.has_mission()) self->PlaceTask(reply.mission());
          if (onResult) onResult(1);
          return;
        }
        if (onResult) onResult(reply.result());
        engine::console::Error("开始探索任务失败 Result:" + std::to_string(reply.result()));
      })));
}

void ExploreService::EndTask(int index, int endType, CallBack<std::vector<PTGameElement>> onBack) {
  auto network = NetworkManager::gi();
  // StartTask builds the same key, so for index 3 both use "task:3" and a pending start also holds
  // back an end.
  const std::string key = "task:" + std::to_string(index);
  if (!network || !requests.Enter(key)) return;
  c2l_exploration_award req;
  req.set_index(index);
  req.set_oper_type(endType);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_EXPLORATION_AWARD, req, LOGIC_MSG_L2C_EXPLORATION_AWARD,
      NetworkManager::Handler(requests.Answered(key, [onBack](TcpClientEventArgs e) {
        auto self = ExploreService::gi();
        l2c_exploration_award reply;
        // On a failed answer onBack is not called, so callers cannot count on it to end a waiting
        // state.
        if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) return;
        engine::console::Warning("ExplorationEndTask:" + ExploreJson(reply));
        if (reply.has_mission()) self->PlaceTask(reply.mission());
        if (onBack) onBack(std::vector<PTGameElement>(reply.items().begin(), reply.items().end()));
      })));
}

void ExploreService::LogicMsgL2CExplorationUpd(TcpClientEventArgs e) {
  l2c_exploration_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("探索任务更新协议错误");
    return;
  }
  // A push without its record changes nothing.
  if (msg.has_mission()) PlaceTask(msg.mission());
}

void ExploreService::LogicMsgL2CExplorationCardsUpd(TcpClientEventArgs e) {
  l2c_exploration_cards_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("探索卡牌更新错误");
    return;
  }
  // The push carries the full set, so it replaces the list instead of adding to it; the derived
  // fields depend on Tasks alone and need no update.
  UnlockCards.assign(msg.own_skill_cards().begin(), msg.own_skill_cards().end());
}

}  // namespace varel::game
