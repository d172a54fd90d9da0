/*
 * Holds the stage results and remaining attempts of the daily kinds and sends the requests that
 * load, start, finish and sweep stages. DailyMissionDataDict, keyed by kind, is filled by the
 * first load, answers later requests from memory and is changed in place by the server's update
 * messages. After a load, a stage update or a change of the player's level, CheckNextNew works out
 * again which stages are open and which one carries the final mark. Starting and sweeping first
 * enter a named slot in `requests`, and the answer handler is wrapped under the same name.
 */
#include "game/stages/daily_mission_service.h"

#include <string>

#include "config/tables/daily_stage_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "frame/frame_joins.h"
#include "frame/view/view_mgr.h"
#include "game/stages/hub/zhixian_view.h"
#include "game/stages/sweep_response.h"
#include "game/stages/sweep_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// An unknown player level counts as 1, so stages with a higher limit stay closed until the level
// is known.
int ProtagonistLevel() { return FrameJoins::Get().PlayerLevel().value_or(1); }

std::shared_ptr<DailyStageModel> DailyRow(int id) {
  auto table = DailyStageDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

// The two states are treated alike: a stage in either one can still be opened by CheckNextNew.
bool Closed(DailyMissionState state) {
  return state == DailyMissionState::NeverFight || state == DailyMissionState::XState;
}

}  // namespace

DailyMissionResult::DailyMissionResult(const StageInfo& info)
    : ID(info.id()),
      State(static_cast<DailyMissionState>(info.state())),
      StarNum(info.starnum().begin(), info.starnum().end()) {}

DailyMissionData::DailyMissionData(const DailyStageInfo& info)
    : Type(static_cast<DailyStageType>(info.type())), ReamainCount(info.remainchallengecount()) {
  for (const auto& stage : info.stagelist()) MissionResults.emplace_back(stage);
  // Runs only after the list is complete, because passing one stage may open another anywhere in
  // it.
  CheckNextNew();
}

// Opens stages from the current states, stars and player level, then marks one as final. The only
// state it ever writes is New, and never over Passed, so it can be run again after any change.
// Example: 101 is passed with stars, and 102 is closed, has FrontId "101" and level limit 10. At
// level 12, 102 becomes New and takes the mark; at level 9 it stays closed and 101 keeps the mark.
void DailyMissionData::CheckNextNew() {
  const int level = ProtagonistLevel();
  auto table = DailyStageDB::gi();
  // One mark only: a run after progress moves it rather than adding a second.
  for (auto& r : MissionResults) r.IsFinal = false;
  // By index: the walk sees the states the earlier steps opened, and a candidate is taken when reached.
  int chosen = -1;
  for (size_t i = 0; i < MissionResults.size(); ++i) {
    DailyMissionResult& r = MissionResults[i];
    if (Closed(r.State)) {
      if (auto row = DailyRow(r.ID)) {
        // Only a stage with no predecessor opens here, by level alone. One with a FrontId waits
        // for the branch below, reached through the stage before it.
        if (row->FrontId.empty() && level >= row->LevelLimit) r.State = DailyMissionState::New;
      } else {
        engine::console::Error("DailyMissionService: daily stage " + std::to_string(r.ID) + " has no row");
      }
    } else if (r.State == DailyMissionState::Passed && !r.StarNum.empty() && table) {
      // FrontId is text, so the ID is compared in its decimal form. The first row that names this
      // stage as its predecessor is taken as the next one.
      const std::string self = std::to_string(r.ID);
      std::shared_ptr<DailyStageModel> next;
      for (const auto& row : table->GetAllData())
        if (row && row->FrontId == self) {
          next = row;
          break;
        }
      if (next && level >= next->LevelLimit)
        for (auto& other : MissionResults)
          if (other.ID == next->Id) {
            // A next stage that is already passed keeps its result.
            if (other.State != DailyMissionState::Passed) other.State = DailyMissionState::New;
            break;
          }
    }
    if (r.State != DailyMissionState::Passed && r.State != DailyMissionState::New) continue;
    // The highest ID wins, whatever its place in the list.
    if (chosen < 0 || r.ID > MissionResults[chosen].ID) chosen = static_cast<int>(i);
  }
  // Still -1 when the list is empty or has no passed or new stage; then none is marked.
  if (chosen >= 0) MissionResults[chosen].IsFinal = true;
}

// Registers for the two update messages and for the level and log-out events. The handler for the
// full stage list is added later, by RequestDailyMissionData.
void DailyMissionService::InitializeData() {
  if (auto network = NetworkManager::gi()) {
    network->RegisterMsgHandler(static_cast<int>(LOGIC_MSG_L2C_DAILY_UPD),
                                ENGINE_BIND(this, DailyMissionService::LogicMsgL2CDailyUpd), true);
    network->RegisterMsgHandler(static_cast<int>(LOGIC_MSG_L2C_DAILY_CNTS_UPD),
                                ENGINE_BIND(this, DailyMissionService::LogicMsgL2CDailyCntsUpd), true);
  }
  // The same bound handler is removed and then added, so that running this again does not leave
  // two registrations.
  const auto changed = ENGINE_BIND(this, DailyMissionService::RefreshLevelUnlock);
  Messenger::RemoveEventListener(Notif::CHARACTERINFO_UPDATED, changed);
  Messenger::AddEventListener(Notif::CHARACTERINFO_UPDATED, changed);
  const auto reset = ENGINE_BIND(this, DailyMissionService::ResetData);
  Messenger::RemoveEventListener(Notif::LOG_OUT, reset);
  Messenger::AddEventListener(Notif::LOG_OUT, reset);
}

void DailyMissionService::RefreshLevelUnlock(std::shared_ptr<CharacterInfo> character) {
  // Only the protagonist's level opens stages.
  auto& isPlayerLevel = FrameJoins::Get().isPlayerLevelChange;
  if (!character || !isPlayerLevel || !isPlayerLevel(*character)) return;
  // Bound by reference, so the stored data itself is changed and not a copy.
  for (auto& [type, data] : DailyMissionDataDict) data.CheckNextNew();
}

// Calls `onBack` straight away, before returning, when the data is already held; otherwise it runs
// with the answer. Callers must be ready for both. `onFailed` may be empty, but `onBack` is called
// without a check.
void DailyMissionService::RequestDailyMissionData(CallBack<> onBack, CallBack<> onFailed) {
  if (!DailyMissionDataDict.empty()) {
    onBack();
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("DailyMissionService: no network to load the daily stages");
    if (onFailed) onFailed();
    return;
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_DAILY_STAGE_INIT, c2l_daily_stage_init(), LOGIC_MSG_L2C_DAILY_STAGE_INIT,
                               NetworkManager::Handler([onBack, onFailed](TcpClientEventArgs e) {
                                 // Looked up when the answer arrives, since the service that sent
                                 // the request may be gone by then.
                                 auto self = DailyMissionService::gi();
                                 if (!self) return;
                                 if (e.hasErrors) {
                                   engine::console::Error("每日副本初始化失败");
                                   if (onFailed) onFailed();
                                   return;
                                 }
                                 self->LogicMsgL2CDailyStageInit(e);
                                 // The first answer is passed on by hand above. From here on the
                                 // same method is also the standing handler for this message, so a
                                 // later list replaces the stored one.
                                 if (auto network = NetworkManager::gi())
                                   network->RegisterMsgHandler(
                                       static_cast<int>(LOGIC_MSG_L2C_DAILY_STAGE_INIT),
                                       ENGINE_BIND(self.get(), DailyMissionService::LogicMsgL2CDailyStageInit), true);
                                 onBack();
                               }));
}

void DailyMissionService::LogicMsgL2CDailyStageInit(TcpClientEventArgs e) {
  l2c_daily_stage_init msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("每日副本初始化失败");
    return;
  }
  Logger::Log(msg.ShortDebugString());
  // Cleared only after the message has parsed, so a broken one leaves the earlier data in place.
  DailyMissionDataDict.clear();
  for (const auto& info : msg.daily_stage_info()) DailyMissionDataDict[info.type()] = DailyMissionData(info);
}

void DailyMissionService::LogicMsgL2CDailyUpd(TcpClientEventArgs e) {
  // Before the first load there is nothing to update; the load brings the current states itself.
  if (DailyMissionDataDict.empty()) return;
  l2c_daily_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("每日副本关卡结果更新错误");
    return;
  }
  Logger::Log(msg.ShortDebugString());
  auto kind = DailyMissionDataDict.find(msg.type());
  if (kind == DailyMissionDataDict.end()) return;
  for (auto& result : kind->second.MissionResults) {
    if (result.ID != msg.daily_id()) continue;
    result.State = static_cast<DailyMissionState>(msg.state());
    // The new stars replace the old list rather than adding to it. They are set before
    // CheckNextNew, which opens a next stage only from a passed one that has stars.
    result.StarNum.assign(msg.stars().begin(), msg.stars().end());
    kind->second.CheckNextNew();
    return;
  }
}

void DailyMissionService::LogicMsgL2CDailyCntsUpd(TcpClientEventArgs e) {
  l2c_daily_cnts_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("每日副本关卡次数更新错误");
    return;
  }
  // Uses find and not [], which would add an entry for an unknown kind. RequestDailyMissionData
  // takes a non-empty dictionary as loaded, so such an entry would stop the real load.
  auto kind = DailyMissionDataDict.find(msg.type());
  if (kind == DailyMissionDataDict.end()) return;
  kind->second.ReamainCount = msg.ncombatlimit();
  // Sent after the count is stored, so a listener that calls GetRemainNum reads the new number.
  Messenger::DispatchEvent(Notif::DAILY_STAGE_REMAIN_COUN_UPD, msg.type(), msg.ncombatlimit());
  // The open hub keeps its own copy of the counts from its last opening.
  if (auto* hub = ViewMgr::GetView<ZhixianView>("ZhixianView")) hub->SetRaidRemaining(msg.type(), msg.ncombatlimit());
}

int DailyMissionService::GetRemainNum(int dailyType) const {
  auto it = DailyMissionDataDict.find(dailyType);
  // A kind that is not loaded reads as no attempts left.
  return it == DailyMissionDataDict.end() ? 0 : it->second.ReamainCount;
}

// `callBack` runs only when the server accepts the start. The failures seen here are logged and
// not reported to the caller.
void DailyMissionService::StartMission(int missionId, CallBack<> callBack) {
  engine::console::Warning("DailyMissionService: starting daily stage " + std::to_string(missionId));
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("DailyMissionService: no network to start daily stage " + std::to_string(missionId));
    return;
  }
  // Entered after the network check, because leaving without sending would bring no answer to go
  // with the entry.
  if (!requests.Enter("start")) return;
  c2l_daily_start request;
  request.set_daily_id(missionId);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_DAILY_START, request, LOGIC_MSG_L2C_DAILY_START,
      NetworkManager::Handler(requests.Answered("start", [callBack](TcpClientEventArgs e) {
        l2c_daily_start reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("每日副本开始错误");
          return;
        }
        // A reply can arrive intact and still carry a refusal, so its result flag is tested
        // separately.
        if (!reply.result()) {
          engine::console::Error("每日副本开始失败");
          return;
        }
        callBack();
      })));
}

// Reports a finished fight. Unlike starting and sweeping, it tells the caller about failure too:
// `callback` gets true with a null reply, or false with the parsed one, so the reply may be read
// only when the first argument is false.
void DailyMissionService::GetMissionResult(int dailyId, const std::vector<int>& stars,
                                           const std::vector<int>& killNpcIds, const std::vector<int>& team,
                                           ResultCallback callback) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("DailyMissionService: no network to report daily stage " + std::to_string(dailyId));
    callback(true, nullptr);
    return;
  }
  c2l_daily_result request;
  request.set_daily_id(dailyId);
  for (int s : stars) request.add_stars(s);
  for (int id : killNpcIds) request.add_killnpcid(id);
  for (int id : team) request.add_phalanx(id);
  network->SendPktWithCallback(LOGIC_MSG_C2L_DAILY_RESULT, request, LOGIC_MSG_L2C_DAILY_RESULT,
                               NetworkManager::Handler([dailyId, callback](TcpClientEventArgs e) {
                                 // Shared, so the receiver can keep the reply after this handler
                                 // has returned.
                                 auto reply = std::make_shared<l2c_daily_result>();
                                 if (e.hasErrors || !reply->ParseFromString(e.msg)) {
                                   engine::console::Error("DailyMissionService: the result of daily stage " +
                                                          std::to_string(dailyId) + " was refused");
                                   callback(true, nullptr);
                                   return;
                                 }
                                 callback(false, reply);
                               }));
}

void DailyMissionService::SweepDailyMission(int dailyId, int times, CallBack<> callback,
                                            Opening<engine::Component> asker) {
  auto network = NetworkManager::gi();
  // The order matters: without a network the "sweep" slot is not entered at all.
  if (!network || !requests.Enter("sweep")) return;
  c2l_daily_fast request;
  request.set_daily_id(dailyId);
  request.set_times(times);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_DAILY_FAST, request, LOGIC_MSG_L2C_DAILY_FAST,
      NetworkManager::Handler(requests.Answered("sweep", [dailyId, times, callback,
                                                          asker](TcpClientEventArgs e) {
        l2c_daily_fast reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("DailyMissionService: the sweep of daily stage " + std::to_string(dailyId) +
                                 " was refused");
          return;
        }
        SweepResponseData data;
        data.Init(reply);
        // The sweep view is asked for first, so `callback` runs after it. A failed sweep reaches
        // neither.
        ui::ShowSweepView(times, data, asker);
        callback();
      })));
}

}  // namespace varel::game
