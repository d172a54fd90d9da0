/*
 * Keeps the account's fishing state (equipment, level, records, random stage, activity round) and
 * carries it between the server and the screens. Server pushes are parsed here, stored in fields
 * and announced through Messenger events, while player actions go out as requests whose replies
 * reach the caller through callbacks. InitializeData has to run first, since it registers the
 * handlers for the basic pushes and asks for the first state. A cast then goes from StartFishing,
 * which remembers the fish the server chose, to CatchSuccess, which reports the outcome.
 * Activities start in FishActivityInit, whose reply fills the round data before a round is opened.
 */
#include "game/fishing/fishing_manager.h"

#include <string>

#include "config/tables/daily_stage_tables.h"
#include "config/tables/fishing_tables.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/saturate.h"
#include "engine/loop/time.h"
#include "frame/view/view_mgr.h"
#include "game/fishing/fishing_parts.h"
#include "game/fishing/fishing_view.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

// The activity's stamps are on the device clock, as the screens that count them down read it.
int64_t Now() { return Utils::SecondsTimeStamp(); }

// The server is given a random stage as the pair of id and creation time, so two stages sharing an
// id still differ by when they were made.
RandomStageIndex IndexOf(const RandomStageInfo& stage) {
  RandomStageIndex index;
  index.set_stage_id(stage.id());
  index.set_create_time(stage.create_time());
  return index;
}

// A false return tells the handler to leave at once: a failed parse may have filled part of the
// message, and nothing of it may reach the stored state. The text in what only names the message
// in the log.
template <class M>
bool Parse(M& msg, const TcpClientEventArgs& e, const char* what) {
  if (msg.ParseFromString(e.msg)) return true;
  engine::console::Error(std::string("FishingManager: an unreadable ") + what + " dropped");
  return false;
}

void StopWait() { PopupMessageManager::StopWait(0, LoadingType::Default, {}); }

}  // namespace

void FishingManager::ShowFishingSpace(int fishingSpace) {
  // The screen left on an earlier trip is kept hidden: showing it again brings it back, on top, rather than
  // loading the space into a screen nobody sees.
  auto* view = ViewMgr::ShowView<FishingView>();
  if (view) view->LoadTargetFishingSpace(fishingSpace);
  else engine::console::Error("FishingManager: the fishing screen could not be shown for space " + std::to_string(fishingSpace));
}

// Needs both a held random stage and a space row of Type 1. Callers that get true may dereference
// randomStage, because the first test has ruled out null. A space without a row counts as not
// random.
bool FishingManager::InRandomStageSpace(int fishingSpace) const {
  if (!randomStage) return false;
  auto spaces = FishingSpaceDB::gi();
  auto row = spaces ? spaces->GetDataById(fishingSpace) : nullptr;
  return row && row->Type == 1;
}

// Looks only at the type of the space stored in fishingSpaceID, not at whether a stage is held. A
// space without a row, such as after a reset to an id the table lacks, therefore counts as normal.
bool FishingManager::IsNormalMode() const {
  auto spaces = FishingSpaceDB::gi();
  auto row = spaces ? spaces->GetDataById(fishingSpaceID) : nullptr;
  return !(row && row->Type == 1);
}

// The first cell of StageParm decides, cut at whichever of the three separators comes first.
// "1|30" gives "1" and is timed; "10,5" gives "10" and is not. Without a separator the whole
// string is compared, since substr accepts npos as its length.
bool FishingManager::RandomStageIsTimed() const {
  if (!randomStage) return false;
  auto stages = RandomStageDataDB::gi();
  auto row = stages ? stages->GetDataById(randomStage->id()) : nullptr;
  if (!row) return false;
  const std::string& parm = row->StageParm;
  return parm.substr(0, parm.find_first_of("|,_")) == "1";
}

void FishingManager::InitializeData() {
  fishingLevel = 0;
  fishRecords = {};
  auto network = NetworkManager::gi();
  if (!network) return;
  // The handlers go in before the state request below is sent, so its answer finds them already
  // registered.
  network->RegisterMsgHandler(LOGIC_MSG_L2C_FISH_INFO, ENGINE_BIND(this, FishingManager::OnFishInfo), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_FISH_RECORD, ENGINE_BIND(this, FishingManager::OnFishRecord), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_FISH_RECORD_UPD, ENGINE_BIND(this, FishingManager::OnFishRecordUpd), true);
  network->SendPkt(LOGIC_MSG_C2L_FISH_INFO, c2l_fish_info());
  network->RegisterMsgHandler(LOGIC_MSG_L2C_RANDOM_FISHING_RESULT,
                              ENGINE_BIND(this, FishingManager::OnRandomFishingResult), true);
}

// Each part goes through its setter, so listeners hear about the change. The message's character
// id fills the accessory slot, the same pairing SendFishingEquipmentChange uses on the way out.
void FishingManager::OnFishInfo(TcpClientEventArgs e) {
  l2c_fish_info msg;
  if (!Parse(msg, e, "fishing state")) return;
  engine::console::Log("钓鱼装备更新" + msg.ShortDebugString());
  const auto& tools = msg.fishing_equipments();
  SetEquipingRod(tools.fishing_rod());
  SetEquipingBait(tools.bait());
  SetEquipingAccessory(tools.character_id());
  SetFishingLevel(msg.fishing_level());
  SetFishingExp(msg.fishing_exp());
}

// An unchanged id raises no event, so a repeated state push does not make listeners refresh. The
// bait and accessory setters follow the same rule.
void FishingManager::SetEquipingRod(int id) {
  if (id == rodId) return;
  rodId = id;
  Messenger::DispatchEvent("FISHING_ROD_UPDATED", id);
}

void FishingManager::SetEquipingBait(int id) {
  if (id == baitId) return;
  baitId = id;
  Messenger::DispatchEvent("FISHING_BAIT_UPDATED", id);
}

void FishingManager::SetEquipingAccessory(int id) {
  if (id == accessoryId) return;
  accessoryId = id;
  Messenger::DispatchEvent("FISHING_ACCESSORY_UPDATED", id);
}

void FishingManager::SetFishingLevel(int level) {
  // The login resets the level to 0, so its first state opens no panel.
  if (level != fishingLevel && fishingLevel != 0) PopupMessageManager::ShowFishingLevel(fishingLevel, level);
  // Stored only after the panel call above, which needs the old level beside the new one. Unlike
  // the equipment setters, the event below goes out even when the level is unchanged.
  fishingLevel = level;
  Messenger::DispatchEvent("FISHING_LEVEL_UPDATED");
}

void FishingManager::SetFishingExp(int exp) {
  fishingExp = exp;
  Messenger::DispatchEvent("FISHING_EXP_UPDATED");
}

// The request carries all three slots, so changing one resends the other two as currently held.
// Nothing is stored here: the local ids move when the server's state arrives in OnFishInfo.
void FishingManager::setRod(int RodID) { SendFishingEquipmentChange(RodID, EquipingBait(), EquipingAccessory()); }
void FishingManager::setBait(int BaitID) { SendFishingEquipmentChange(EquipingRod(), BaitID, EquipingAccessory()); }
void FishingManager::setAccessory(int AccessoryID) {
  SendFishingEquipmentChange(EquipingRod(), EquipingBait(), AccessoryID);
}

// Both fields are set before the screen is shown, so a view that asks IsNormalMode or
// InRandomStageSpace while loading gets answers for the new space.
void FishingManager::LoadTargetFishingSpace(int fishingSpace, std::shared_ptr<RandomStageInfo> stage) {
  fishingSpaceID = fishingSpace;
  randomStage = std::move(stage);
  ShowFishingSpace(fishingSpace);
}

void FishingManager::EnterFishingView(int fishingSpace, Opening<engine::Component> asker) {
  auto spaces = FishingSpaceDB::gi();
  auto row = spaces ? spaces->GetDataById(fishingSpace) : nullptr;
  auto downloader = ResourceDownloaderManager::gi();
  if (!row || !downloader) {
    engine::console::Error("FishingManager: fishing space " + std::to_string(fishingSpace) + " cannot be entered");
    return;
  }
  // The space opens only once its background is reported ready. That can be later than this call,
  // so the id and asker are captured by value and the asker is questioned again inside the
  // callback.
  downloader->ResourceCheckPaths({"Atlas/UI/场景/" + row->Background + ".jpg"},
                                 CallBack<bool>([fishingSpace, asker](bool ready) {
                                   if (ready && asker.OpensFor("FishingView")) ShowFishingSpace(fishingSpace);
                                 }));
}

void FishingManager::ResetRandomStage() {
  fishingSpaceID = 0;
  randomStage = nullptr;
}

void FishingManager::OnFishRecord(TcpClientEventArgs e) {
  l2c_fish_record msg;
  if (!Parse(msg, e, "catch record page")) return;
  // Records are merged by fish id and the store is not cleared first, so successive pages add up.
  // InitializeData is what empties it.
  for (const auto& record : msg.records()) fishRecords.Set(record.fish_id(), std::make_shared<FishRecordData>(record));
}

void FishingManager::OnFishRecordUpd(TcpClientEventArgs e) {
  l2c_fish_record_upd msg;
  if (!Parse(msg, e, "catch record")) return;
  // Reading an absent submessage yields protobuf defaults, which would file an empty record under
  // fish id 0.
  if (!msg.has_records()) {
    engine::console::Error("FishingManager: a catch record push without its record skipped");
    return;
  }
  fishRecords.Set(msg.records().fish_id(), std::make_shared<FishRecordData>(msg.records()));
}

void FishingManager::SendFishingEquipmentChange(int rod, int bait, int character) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_upd_fishing_equipments msg;
  auto* tools = msg.mutable_fishing_equipments();
  tools->set_fishing_rod(rod);
  tools->set_bait(bait);
  tools->set_character_id(character);
  network->SendPkt(LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS, msg);
}

// Returns true only when the request was sent; false means onStart will not run. An errored or
// unreadable reply also ends without onStart.
bool FishingManager::StartFishing(int fishingSpace, CallBack<int, int> onStart) {
  const double now = engine::Time::realtimeSinceStartup();
  if (now < startGuardUntil) return false;
  auto network = NetworkManager::gi();
  // Entered last of the checks, so a call turned down by the time guard or a missing network does
  // not leave a "start" waiting for a reply that was never asked for. Answered below is given the
  // same key.
  if (!network || !requests.Enter("start")) return false;
  startGuardUntil = now + kStartGuardSeconds;
  c2l_start_fishing req;
  req.set_fishing_space(fishingSpace);
  const bool random = InRandomStageSpace(fishingSpace);
  if (random) {
    *req.mutable_random_info() = IndexOf(*randomStage);
    // True for the first start of a random stage only: with the count at 0 the request says true,
    // and after the increment the next says false. Either of the random result paths sets the
    // count back to 0.
    req.set_is_random_init(randomStartCount == 0);
    ++randomStartCount;
  }
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_START_FISHING, req, LOGIC_MSG_L2C_START_FISHING,
      NetworkManager::Handler(requests.Answered("start", [random, onStart](TcpClientEventArgs e) {
        // Runs ahead of the early returns, so an errored or unreadable reply ends the wait as
        // well.
        StopWait();
        auto self = FishingManager::gi();
        if (!self || e.hasErrors) return;  // an error body holds no fish
        l2c_start_fishing reply;
        if (!Parse(reply, e, "start reply")) return;
        if (!reply.result()) engine::console::Error("我也不知道这个result有什么用, 先打个log好了");
        // Kept for CatchSuccess, which compares it with the fish in the catch reply.
        self->startFishId = reply.fish_id();
        if (reply.fish_id() == 0) engine::console::Error("返回的鱼ID为0， 错误！");
        if (onStart) onStart(reply.fish_id(), random ? engine::saturate::ToInt(reply.remain_secs()) : 0);
      })));
  return true;
}

// Reports either outcome of a round: a result below 1 is a loss, sent without a reply handler and
// with neither callback run. From 1 up it is a catch, and onCatch receives the server's fish, size
// and rewards.
void FishingManager::CatchSuccess(int fishingSpace, int result, CallBack<SingleFishingResult> onCatch,
                                  CallBack<> onRefused) {
  auto network = NetworkManager::gi();
  if (!network) return;
  // Lifts the time guard left by StartFishing, so the next cast need not wait out the remaining
  // seconds.
  startGuardUntil = 0;
  engine::console::Log("钓鱼成功!  渔场ID" + std::to_string(fishingSpace) + "钓鱼状态" + std::to_string(result));
  c2l_fishing_success req;
  req.set_fishing_space(fishingSpace);
  // Worked out when the request is made and captured by the reply handler, since the stage may be
  // reset before the answer comes.
  const bool random = InRandomStageSpace(fishingSpace);
  if (random) *req.mutable_random_info() = IndexOf(*randomStage);
  req.set_result(result);
  if (result < 1) {
    network->SendPkt(LOGIC_MSG_C2L_FISHING_SUCCESS, req);  // the screen reports a random stage's loss
    return;
  }
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_FISHING_SUCCESS, req, LOGIC_MSG_L2C_FISHING_SUCCESS,
      NetworkManager::Handler([random, onCatch, onRefused](TcpClientEventArgs e) {
        StopWait();
        auto self = FishingManager::gi();
        if (!self) return;
        if (e.hasErrors) {  // no catch panel for an error body, and no screen left waiting for one
          if (onRefused) onRefused();
          return;
        }
        l2c_fishing_success reply;
        if (!Parse(reply, e, "catch reply")) return;
        // A mismatch is only logged; the fish named in the catch reply is the one passed on.
        if (reply.fish_id() != self->startFishId)
          engine::console::Error("FishingManager: caught fish " + std::to_string(reply.fish_id()) +
                                 ", the start promised " + std::to_string(self->startFishId));
        if (random) {
          self->randomProcess = reply.process();
          engine::console::Log("CatchSuccess:" + std::to_string(reply.process()));
        }
        SingleFishingResult caught;
        caught.FishID = reply.fish_id();
        caught.FishSize = reply.fish_size();
        for (const auto& reward : reply.rewards())
          caught.FishingRewards.push_back({reward.nid(), reward.etype(), reward.ncount()});
        if (onCatch) onCatch(caught);
      }));
}

// Sends the outcome of an untimed random stage and begins the count of starts afresh. Timed stages
// send nothing from here, and their count is cleared when the server's result arrives in
// OnRandomFishingResult.
void FishingManager::RandomStageFishingResult(bool success) {
  auto network = NetworkManager::gi();
  if (!network || !randomStage || RandomStageIsTimed()) return;
  c2l_random_fishing_result msg;
  *msg.mutable_random_info() = IndexOf(*randomStage);
  msg.set_result(success);
  network->SendPkt(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT, msg);
  randomStartCount = 0;
}

void FishingManager::OnRandomFishingResult(TcpClientEventArgs e) {
  l2c_random_fishing_result msg;
  if (!Parse(msg, e, "random stage result")) return;
  randomStartCount = 0;
  std::string rewards;
  for (const auto& reward : msg.rewards()) rewards += reward.ShortDebugString() + ";";
  engine::console::Log("LogicMsgL2CRandomFishingResult:" + std::string(msg.result() ? "True" : "False") + ":" + rewards);
  // Rewards, success and progress are all stored before the event at the end, so a listener that
  // reads them from the manager sees this result and not the previous one.
  randomRewards.clear();
  for (const auto& reward : msg.rewards()) randomRewards.push_back(std::make_shared<PTGameElement>(reward));
  randomSuccess = msg.result();
  randomProcess = 0;
  Messenger::DispatchEvent(msg.result() ? "FISHING_RANDOM_STAGE_GAME_SUCCESS" : "FISHING_RANDOM_STAGE_GAME_FAIL");
}

void FishingManager::EnterFishActivity(int actID, CallBack<> successCallBack, CallBack<> FailCallBack,
                                       Opening<engine::Component> asker) {
  FishActivityInit(actID, std::move(successCallBack), std::move(FailCallBack), asker);
}

// For a task of TaskType 1 the value is a number of seconds left, stored as an end time: 60
// received at 1000 is kept as 1060. Other tasks, and ids without a row, keep the value as sent.
void FishingManager::StoreTask(int taskId, int value) {
  auto table = FishingActivityTaskDB::gi();
  auto row = table ? table->GetDataById(taskId) : nullptr;
  tasks.Set(taskId, row && row->TaskType == 1 ? Now() + value : value);
}

void FishingManager::FishActivityInit(int actID, CallBack<> successCallBack, CallBack<> FailCallBack,
                                      Opening<engine::Component> asker) {
  auto network = NetworkManager::gi();
  if (!network) return;
  curActivityId = actID;
  // Emptied before the request, so tasks of an earlier activity do not linger beside the new id.
  // The round results are replaced only once a good reply is in.
  tasks = {};
  c2l_fishing_activity_enter req;
  req.set_activity_id(actID);
  // An entry tapped again (or a round push) while the activity's state is out asks nothing more: each asker's
  // callback takes the one answer, and opens only while its own opening is shown.
  network->AskWithCallback(
      LOGIC_MSG_C2L_FISHING_ACTIVITY_ENTER, req, LOGIC_MSG_L2C_FISHING_ACTIVITY_ENTER,
      NetworkManager::Handler([successCallBack, FailCallBack, asker](TcpClientEventArgs e) {
        auto self = FishingManager::gi();
        if (!self) return;
        if (e.hasErrors) {
          engine::console::Error("钓鱼活动进入初始化错误");
          return;
        }
        l2c_fishing_activity_enter reply;
        if (!Parse(reply, e, "activity entry")) return;
        engine::console::Log("钓鱼活动进入初始化" + reply.ShortDebugString());
        if (!reply.result()) {
          engine::console::Error("进入失败");
          return;
        }
        // One reading of the clock serves both end times, so they share a base: at 1000, with 300
        // seconds for the round and 900 for the activity, they become 1300 and 1900.
        const int64_t now = Now();
        self->curRound = reply.cur_round();
        self->roundEndTime = now + reply.round_secs();
        self->activityEndTime = now + reply.activity_secs();
        self->roundResults = {};
        for (const auto& round : reply.round_infos()) self->roundResults.Set(round.round_id(), round.result());
        for (const auto& task : reply.tasks()) self->StoreTask(task.task_id(), task.value());
        // Comes after the round, times, results and tasks are stored, because it picks the space
        // from curRound and shows a screen that may read the rest.
        self->OpenActivityRound(successCallBack, FailCallBack, asker);
        auto network = NetworkManager::gi();
        if (!network) return;
        network->RegisterMsgHandler(LOGIC_MSG_L2C_FISHING_ACTIVITY_TASK_UPD,
                                    ENGINE_BIND(self.get(), FishingManager::OnActivityTaskUpd), true);
        network->RegisterMsgHandler(LOGIC_MSG_L2C_FISHING_ACTIVITY_ROUND_UPD,
                                    ENGINE_BIND(self.get(), FishingManager::OnActivityRoundUpd), true);
      }));
}

// FailCallBack runs when the activity has no row, the round is out of range or the round has no
// space. If the asker's opening is gone, neither callback runs.
void FishingManager::OpenActivityRound(CallBack<> successCallBack, CallBack<> FailCallBack,
                                       const Opening<engine::Component>& asker) {
  auto activities = FishingActivityDB::gi();
  auto row = activities ? activities->GetDataById(curActivityId) : nullptr;
  if (!row) engine::console::Error("FishingManager: fishing activity " + std::to_string(curActivityId) + " has no row");
  // Rounds count from 1 up to and including TotalRound: with a total of 3, rounds 1 to 3 go on
  // while 0 and 4 fail.
  if (!row || curRound < 1 || curRound > row->TotalRound) {
    if (FailCallBack) FailCallBack();
    return;
  }
  const auto spaces = fishing_parts::CellPairs(row->RoundLimitTime, 0, 1, "FishingActivity RoundLimitTime");
  const int* space = spaces.Find(curRound);
  if (!space) {  // a round without its space has nowhere to be played
    engine::console::Error("FishingManager: round " + std::to_string(curRound) + " of fishing activity " +
                           std::to_string(curActivityId) + " has no fishing space");
    if (FailCallBack) FailCallBack();
    return;
  }
  // The round's state is the account's and stays; its screen is not opened over wherever the player went.
  if (!asker.OpensFor("FishingManager: the fishing screen of activity " + std::to_string(curActivityId))) return;
  ShowFishingSpace(*space);
  if (successCallBack) successCallBack();
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_FISHING_ACTIVITY_END, ENGINE_BIND(this, FishingManager::OnActivityEnd), true);
}

void FishingManager::OnActivityTaskUpd(TcpClientEventArgs e) {
  l2c_fishing_activity_task_upd msg;
  if (!Parse(msg, e, "activity task")) return;
  engine::console::Log("钓鱼任务计数更新" + msg.ShortDebugString());
  StoreTask(msg.task_id(), msg.value());
  // StoreTask has just set this id, so Find has an entry to point to. The event carries the stored
  // value, which for a timed task is the end time and not the seconds from the message.
  Messenger::DispatchEvent("FISHING_ACTIVITY_TASK_UPD", msg.task_id(), *tasks.Find(msg.task_id()));
}

void FishingManager::OnActivityRoundUpd(TcpClientEventArgs e) {
  l2c_fishing_activity_round_upd msg;
  if (!Parse(msg, e, "activity round")) return;
  engine::console::Log("钓鱼任务轮数更新" + msg.ShortDebugString());
  if (msg.activity_id() != curActivityId) engine::console::Error("????当前活动id怎么不太对劲");
  curActivityId = msg.activity_id();
  // The event carries the round held since entry and then the pushed one, so listeners can compare
  // them. curRound itself is not changed here; it is loaded from the entry reply.
  Messenger::DispatchEvent("FISHING_ACTIVITY_ROUND_UPD", curRound, msg.cur_round());
}

void FishingManager::OnActivityEnd(TcpClientEventArgs e) {
  l2c_fishing_activity_end msg;
  if (!Parse(msg, e, "activity end")) return;
  engine::console::Log("钓鱼活动结束更新" + msg.ShortDebugString());
  // Only a win is written, under the round held in curRound; a loss leaves the results from entry
  // as they were.
  if (msg.result()) roundResults.Set(curRound, true);
  // Copied into a vector of its own because msg ends with this handler, then moved into the event.
  std::vector<PTGameElement> rewards(msg.rewards().begin(), msg.rewards().end());
  Messenger::DispatchEvent("FISHING_ACTIVITY_END", msg.activity_id(), msg.result(), std::move(rewards));
}

}  // namespace varel::game
