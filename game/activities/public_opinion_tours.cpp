/*
 * Holds the speech tours the server offers and works out which of them the player can enter.
 * Answers to RequestTours and the pushes registered in UpdateActivityInfos both feed
 * activityInfosTemp through TakeActivities, which matches tours by id.
 * GetPublicOpinionActivityInfoList then has the required stages loaded and filters that list with
 * isCanEnter into activityInfos. A tour takes texts, cost and requirements from its table row, and
 * level and unlock state from its nation's record.
 */
#include <string>

#include "config/tables/nation_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "frame/frame_joins.h"
#include "game/activities/public_opinion_manager.h"
#include "game/activities/public_opinion_rows.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

template <class List>
void TakeActivities(PublicOpinionManager& self, const List& list, bool updateHeld) {
  for (const auto& activity : list) {
    if (auto held = self.GetPublicOpinionActivityInfo(activity.id())) {
      // Without updateHeld a known tour keeps its timer and remaining entries, and only new ids
      // are added. Tours missing from the list are not removed in either case.
      if (updateHeld) held->UpdateServerData(activity);
    } else {
      self.activityInfosTemp.push_back(std::make_shared<PublicOpinionActivityInfo>(activity));
    }
  }
}

void RequestTours(bool updateHeld, bool announce) {
  auto network = NetworkManager::gi();
  if (!network) return;
  // The log-in's, the screen's and a tour's end may ask at once: one answer, each taking it with its own flags.
  network->AskWithCallback(
      LOGIC_MSG_C2L_REPUTATION_ACTIVITY_INIT, c2l_reputation_activity_init(), LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT,
      NetworkManager::Handler([updateHeld, announce](TcpClientEventArgs e) {
        auto self = PublicOpinionManager::gi();
        if (!self) return;
        l2c_reputation_activity_init reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("PublicOpinionManager: speech tour answer failed or unreadable, tours kept");
          return;
        }
        opinion::LogMessage("l2c_reputation_activity_init: ", reply);
        TakeActivities(*self, reply.activity_info(), updateHeld);
        if (announce) Messenger::DispatchEvent("PUBLICOPINION_UPDATEACTIVITYINFOS");
      }));
}

}  // namespace

// ---- tour record

PublicOpinionActivityInfo::PublicOpinionActivityInfo(const SpeechActivity& activity) : id(activity.id()) {
  // The seconds left are stored as a moment on the unscaled clock, so time() counts down by
  // itself: 90 received at clock 100 is kept as 190 and reads 60 at clock 130.
  time(static_cast<float>(activity.counter_tick()));
  engine::console::Log(std::to_string(time()) + ":TIME");
  enterTimes = activity.remain_cnts();
}

void PublicOpinionActivityInfo::UpdateServerData(const SpeechActivity& activity) {
  time(static_cast<float>(activity.counter_tick()));
  enterTimes = activity.remain_cnts();
}

std::shared_ptr<SpeechModel> PublicOpinionActivityInfo::model() {
  if (!row)
    if (auto table = SpeechDB::gi()) row = table->GetDataById(id);
  return row;
}

int PublicOpinionActivityInfo::type() {
  auto speech = model();
  return speech ? speech->CountryId : 0;
}

std::shared_ptr<PublicOpinionInfo> PublicOpinionActivityInfo::publicOpinionInfo() {
  // A tour without a row has type 0, which is no nation, so the record stays unset and is looked
  // up again next time.
  if (!nation && IsPublicOpinionType(type()))
    if (auto manager = PublicOpinionManager::gi()) nation = manager->GetPublicOpinionInfo(static_cast<PublicOpinionType>(type()));
  return nation;
}

std::string PublicOpinionActivityInfo::name() {
  auto speech = model();
  return speech ? TextById(speech->TagDesc) : std::string();
}

std::string PublicOpinionActivityInfo::titile() {
  auto speech = model();
  return speech ? TextById(speech->TitleDesc) : std::string();
}

std::string PublicOpinionActivityInfo::des() {
  auto speech = model();
  return speech ? TextById(speech->BodyDesc) : std::string();
}

const std::vector<int>& PublicOpinionActivityInfo::reward() {
  if (!rewardsRead) {
    auto speech = model();
    if (speech) rewards = opinion::IdList(speech->DropDisplay, "drops of tour " + std::to_string(id));
    // Marked as read only once the row was found, so a missing row is retried, while a malformed
    // cell is parsed and logged just once.
    rewardsRead = speech != nullptr;
  }
  return rewards;
}

float PublicOpinionActivityInfo::power() {
  auto speech = model();
  return speech ? static_cast<float>(speech->Cost) : 0.f;
}

std::string PublicOpinionActivityInfo::nameTip() const {
  return enterTimes < 1 ? std::string() : "剩余" + std::to_string(enterTimes) + "次";
}

// A tour without row or nation cannot be entered: there is no story to play or level to hold it to.
bool PublicOpinionActivityInfo::isCanEnter() {
  if (enterTimes <= 0) return false;
  auto speech = model();
  auto record = publicOpinionInfo();
  if (!speech || !record) return false;
  // This test lets a stage in an unloaded chapter pass, so the result is only final once the
  // required stages are loaded.
  if (!opinion::StageCellPassed(speech->StageId, "tour " + std::to_string(id))) return false;
  return record->curLevel >= speech->ReputationLevel && record->unLock && enterTimes > 0;
}

// ---- manager: tours

void PublicOpinionManager::InitActivityInfosWithCallBack() { RequestTours(false, true); }

// Overwrites the timers and counts of held tours and sends no event; InitActivityInfosWithCallBack
// does the reverse on both points.
void PublicOpinionManager::InitActivityInfos() { RequestTours(true, false); }

void PublicOpinionManager::UpdateActivityInfos() {
  auto network = NetworkManager::gi();
  if (!network) return;
  network->RegisterMsgHandler(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_UPD, NetworkManager::Handler([](TcpClientEventArgs e) {
                                auto self = PublicOpinionManager::gi();
                                if (!self) return;
                                l2c_reputation_activity_upd msg;
                                if (e.hasErrors || !msg.ParseFromString(e.msg)) {
                                  engine::console::Error("PublicOpinionManager: an unreadable speech tour push dropped");
                                  return;
                                }
                                // An initial push replaces the whole list, so tours it no longer
                                // names disappear. Clearing comes after parsing, which means an
                                // unreadable push leaves the held tours intact.
                                if (msg.is_init()) self->activityInfosTemp.clear();
                                opinion::LogMessage("l2c_reputation_activity_upd: ", msg);
                                TakeActivities(*self, msg.activity_info(), true);
                                Messenger::DispatchEvent("PUBLICOPINION_UPDATEACTIVITYINFOS");
                              }),
                              true);
}

void PublicOpinionManager::InitActivityInfosBeyondTime() {
  // The request that follows does not update held tours, so they must be dropped first to get new
  // timers and counts. The list stays empty until the answer arrives.
  activityInfosTemp.clear();
  InitActivityInfosWithCallBack();
}

std::shared_ptr<PublicOpinionActivityInfo> PublicOpinionManager::GetPublicOpinionActivityInfo(int id) {
  for (const auto& tour : activityInfosTemp)
    if (tour->id == id) return tour;
  return nullptr;
}

void PublicOpinionManager::GetPublicOpinionActivityInfoList(CallBack<> callBack) {
  activityInfosStageList.clear();
  activityInfos.clear();
  for (const auto& tour : activityInfosTemp) {
    auto speech = tour->model();
    // Skipping here only leaves the tour out of the stages to load; isCanEnter still judges it
    // later.
    if (!speech || speech->StageId.empty()) continue;
    auto stage = Utils::TryParseInt(speech->StageId);
    if (stage && *stage > 0) activityInfosStageList.push_back(*stage);
  }
  // If rebuild 2 starts while rebuild 1 is loading, the late answer of 1 finds the counter at 2
  // and returns without touching the list or calling its callback.
  const int run = ++activityListRun;
  // Rebuilt from empty when the stages are in, so a second rebuild's answer never doubles the list.
  auto fill = [run, callBack] {
    auto self = PublicOpinionManager::gi();
    if (!self || run != self->activityListRun) return;
    self->activityInfos.clear();
    // Reads the tours as they are when loading ends, so pushes received meanwhile count. Filtering
    // earlier could admit tours whose stage was not loaded yet.
    for (const auto& tour : self->activityInfosTemp)
      if (tour->isCanEnter()) self->activityInfos.push_back(tour);
    if (callBack) callBack();
  };
  // With nothing to load, or no loader, the list is filled and the callback runs before this call
  // returns. Otherwise activityInfos stays empty until the stages are in.
  if (activityInfosStageList.empty() || !FrameJoins::Get().loadStages) return fill();
  FrameJoins::Get().loadStages(activityInfosStageList, fill);
}

}  // namespace varel::game
