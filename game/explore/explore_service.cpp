#include "game/explore/explore_service.h"

#include <algorithm>
#include <string>

#include <google/protobuf/util/json_util.h>

#include "core/messenger.h"
#include "core/time_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

std::string Json(const google::protobuf::Message& msg) {
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(msg, &out).ok()) out = msg.ShortDebugString();
  return out;
}

}  // namespace

// The server's index picks the list place: checked, so a stray or early record never writes outside it.
bool ExploreService::ReplaceSlot(const ExplorationInfo& record) {
  const int index = record.index();
  if (index < 0 || static_cast<size_t>(index) >= tasks.size()) {
    engine::console::Error("探索任务数据数缺失，未初始化？");
    return false;
  }
  tasks[static_cast<size_t>(index)] = record;
  return true;
}

void ExploreService::Derive() {
  busyCharacters.clear();
  cardsInUse.clear();
  int smallest = -1;
  bool redDot = false;
  for (const auto& task : tasks) {
    if ((task.status() == 1 || task.status() == 2) && task.character_id() != 0)
      busyCharacters.push_back(task.character_id());
    cardsInUse.insert(cardsInUse.end(), task.skill_cards().begin(), task.skill_cards().end());
    if (task.status() == 1 && (smallest < 0 || task.finsh_secs() < smallest)) smallest = task.finsh_secs();
    if (task.status() == 2) redDot = true;
    if (task.status() == 0 &&
        std::find(seenOffers.begin(), seenOffers.end(), std::pair{task.mission_id(), task.refresh_time()}) ==
            seenOffers.end())
      redDot = true;
  }
  auto time = TimeService::gi();
  earliestFinish = smallest < 0 ? -1 : (time ? time->GetTime_UnixLong() : 0) + smallest;
  HasRedDot = redDot;
  Messenger::DispatchEvent("SWITCH_EXPLORE_RED_DOT", HasRedDot);
}

void ExploreService::InitializeData() {
  tasks.clear();
  ownSkillCards.clear();
  auto network = NetworkManager::gi();
  if (!network) return;
  network->RegisterMsgHandler(LOGIC_MSG_L2C_EXPLORATION_UPD, ENGINE_BIND(this, ExploreService::LogicMsgL2CExplorationUpd),
                              true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_EXPLORATION_CARDS_UPD,
                              ENGINE_BIND(this, ExploreService::LogicMsgL2CExplorationCardsUpd), true);
  InitTasks({}, true);
}

void ExploreService::InitTasks(TasksCallBack onBack, bool isInit) {
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_EXPLORATION_INIT, c2l_exploration_init(), LOGIC_MSG_L2C_EXPLORATION_INIT,
      NetworkManager::Handler([onBack, isInit](TcpClientEventArgs e) {
        auto self = ExploreService::gi();
        if (!self) return;
        l2c_exploration_init reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("探索初始化失败");
          return;
        }
        if (reply.result() == 0) {
          engine::console::Error("探索未解锁");
          return;
        }
        for (const auto& mission : reply.missions()) Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", mission);
        self->tasks.assign(reply.missions().begin(), reply.missions().end());
        std::stable_sort(self->tasks.begin(), self->tasks.end(),
                         [](const auto& a, const auto& b) { return a.index() < b.index(); });
        self->ownSkillCards.assign(reply.own_skill_cards().begin(), reply.own_skill_cards().end());
        self->Derive();
        if (!isInit && onBack) onBack(self->tasks);
      }));
}

void ExploreService::StartTask(int index, int64_t refreshTime, int characterId, const std::vector<int>& skillCards,
                               CallBack<int> onResult) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_exploration_start req;
  req.set_index(index);
  req.set_character_id(characterId);
  req.set_refresh_time(refreshTime);
  for (int card : skillCards) req.add_skill_cards(card);
  engine::console::Warning("ExplorationStartTask:" + Json(req));
  network->SendPktWithCallback(LOGIC_MSG_C2L_EXPLORATION_START, req, LOGIC_MSG_L2C_EXPLORATION_START,
                               NetworkManager::Handler([onResult](TcpClientEventArgs e) {
                                 auto self = ExploreService::gi();
                                 l2c_exploration_start reply;
                                 if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
                                   engine::console::Error("开始探索任务失败");
                                   return;
                                 }
                                 engine::console::Warning("ExplorationStartTask:" + Json(reply));
                                 if (reply.result() == 1) {
                                   if (reply.has_mission() && self->ReplaceSlot(reply.mission())) {
                                     self->Derive();
                                     Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", reply.mission());
                                   }
                                 } else {
                                   engine::console::Error("开始探索任务失败 Result:" + std::to_string(reply.result()));
                                 }
                                 if (onResult) onResult(reply.result());
                               }));
}

void ExploreService::EndTask(int index, int operType, CallBack<std::vector<PTGameElement>> onAwards) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_exploration_award req;
  req.set_index(index);
  req.set_oper_type(operType);
  network->SendPktWithCallback(LOGIC_MSG_C2L_EXPLORATION_AWARD, req, LOGIC_MSG_L2C_EXPLORATION_AWARD,
                               NetworkManager::Handler([onAwards](TcpClientEventArgs e) {
                                 auto self = ExploreService::gi();
                                 l2c_exploration_award reply;
                                 if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) return;
                                 engine::console::Warning("ExplorationEndTask:" + Json(reply));
                                 if (reply.has_mission() && self->ReplaceSlot(reply.mission())) {
                                   self->Derive();
                                   Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", reply.mission());
                                 }
                                 if (onAwards) onAwards(std::vector<PTGameElement>(reply.items().begin(), reply.items().end()));
                               }));
}

void ExploreService::LogicMsgL2CExplorationUpd(TcpClientEventArgs e) {
  l2c_exploration_upd msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("探索任务更新协议错误");
    return;
  }
  if (!msg.has_mission()) {
    engine::console::Error("探索任务更新协议错误: no slot record");
    return;
  }
  if (!ReplaceSlot(msg.mission())) return;
  Derive();
  Messenger::DispatchEvent("UPDATE_EXPLORE_TASK", msg.mission());
}

void ExploreService::LogicMsgL2CExplorationCardsUpd(TcpClientEventArgs e) {
  l2c_exploration_cards_upd msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("探索卡牌更新错误");
    return;
  }
  ownSkillCards.assign(msg.own_skill_cards().begin(), msg.own_skill_cards().end());
}

}  // namespace varel::game
