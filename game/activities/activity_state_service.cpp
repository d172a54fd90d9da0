#include "game/activities/activity_state_service.h"

#include <string>

#include "core/logger.h"
#include "engine/base/log.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "game/collection/encyclopedia_manager.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

int64_t Now() {
  auto time = TimeService::gi();
  return time ? time->GetTime_UnixLong() : 0;
}

std::string Code(const l2c_activity_upd_TriggerInfo& trigger) {
  std::string code = std::to_string(trigger.trigger_type());
  for (int param : trigger.trigger_param()) code += "_" + std::to_string(param);
  return code;
}

std::string Joined(const std::vector<std::string>& codes) {
  std::string text;
  for (const auto& code : codes) {
    if (!text.empty()) text += "、";
    text += EncyclopediaManager::GetLimitTips(code);
  }
  return text;
}

// The record of one activity state, or null (logged) when the summary table has no row for it.
std::shared_ptr<ActivityInfo> Build(const l2c_activity_upd& upd) {
  auto table = ActivitySummaryDB::gi();
  auto row = table ? table->GetDataById(upd.id()) : nullptr;
  if (!row) {
    engine::console::Error("ActivityStateService: activity " + std::to_string(upd.id()) + " has no summary row, skipped");
    return nullptr;
  }
  auto info = std::make_shared<ActivityInfo>();
  info->Id = upd.id();
  info->Model = row;
  info->EndTime = Now() + upd.remains_secs();
  info->IsOpen = upd.is_open();
  for (const auto& trigger : upd.front_triggers()) info->FrontTriggers.push_back(Code(trigger));
  for (const auto& trigger : upd.limit_triggers()) info->LimitTriggers.push_back(Code(trigger));
  info->IsAcess = !info->IsEnded();
  info->CanEnter = !info->IsEnded() && info->IsOpen;
  info->Tip = Joined(info->FrontTriggers);
  if (!info->LimitTriggers.empty()) info->Tip += "且\n" + Joined(info->LimitTriggers);
  return info;
}

}  // namespace

bool ActivityInfo::IsEnded() const { return Now() >= EndTime; }

int64_t ActivityInfo::RemainSeconds() const { return EndTime - Now(); }

std::vector<std::string> ActivityInfo::LockCodes() const {
  std::vector<std::string> codes = FrontTriggers;
  codes.insert(codes.end(), LimitTriggers.begin(), LimitTriggers.end());
  return codes;
}

std::shared_ptr<ActivityInfo> ActivityStateService::GetActivity(int id) const {
  for (const auto& [type, list] : ActivityStates)
    for (const auto& info : list)
      if (info && info->Id == id) return info;
  return nullptr;
}

void ActivityStateService::InitializeData() {
  if (!listening) {
    listening = true;
    Messenger::AddEventListener("LOG_OUT", this, ENGINE_BIND(this, ActivityStateService::Logout));
  }
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ActivityStateService: no network, nothing loaded");
    Messenger::DispatchEvent("MODULE_INIT_FINISHED");
    return;
  }
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_ACTIVITY_INIT, c2l_activity_init(), LOGIC_MSG_L2C_ACTIVITY_INIT,
      NetworkManager::Handler([](TcpClientEventArgs e) {
        auto self = ActivityStateService::gi();
        l2c_activity_init reply;
        if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
          // The registry stays as it was; the login goes on without it.
          engine::console::Error("ActivityStateService: the activity states did not load");
          Messenger::DispatchEvent("MODULE_INIT_FINISHED");
          return;
        }
        self->ActivityStates.Clear();
        for (const auto& upd : reply.infos())
          if (auto info = Build(upd)) self->ActivityStates[info->Model->ActivityType].push_back(info);
        Messenger::DispatchEvent("MODULE_INIT_FINISHED");
      }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_ACTIVITY_UPD, ENGINE_BIND(this, ActivityStateService::OnActivityUpd), true);
}

void ActivityStateService::OnActivityUpd(TcpClientEventArgs e) {
  l2c_activity_upd msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("ActivityStateService: an unreadable activity push dropped");
    return;
  }
  auto info = Build(msg);
  if (!info) return;
  auto& list = ActivityStates[info->Model->ActivityType];
  std::erase_if(list, [id = info->Id](const auto& held) { return held && held->Id == id; });
  list.push_back(info);
  Messenger::DispatchEvent("ACTIVITY_INFOS_UPDATE", list);
  Messenger::DispatchEvent("ACTIVITY_INFO_REFRESH", info);
}

}  // namespace varel::game
