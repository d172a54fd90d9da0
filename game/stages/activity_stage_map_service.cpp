#include "game/stages/activity_stage_map_service.h"

#include <algorithm>
#include <charconv>

#include "config/tables/activity_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "frame/local/native_data_manager.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/sweep_response.h"
#include "game/stages/sweep_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

std::shared_ptr<ActivityStageDataModel> ActivityStageRow(int stageID) {
  auto table = ActivityStageDataDB::gi();
  return table ? table->GetDataById(stageID) : nullptr;
}

std::optional<int> ActivityIdText(const std::string& text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void ActivityStageMapService::InitializeData() {
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_ACTIVITY_STORY_UPD,
                                ENGINE_BIND(this, ActivityStageMapService::LogicMsgL2CActivityStoryUpd), true);
  if (!listening) {
    listening = true;
    Messenger::AddEventListener("LOG_OUT", this, ENGINE_BIND(this, ActivityStageMapService::ResetData));
  }
  requests.Clear();
}

void ActivityStageMapService::RequestActivityMapData(std::shared_ptr<ActivityInfo> activityInfo, CallBack<> onBack) {
  // One map loads at a time: a second tap while it loads would open the map twice.
  if (requests.Awaited(kLoading)) return;
  CurActivityInfo = activityInfo;
  auto network = NetworkManager::gi();
  if (!network || !activityInfo) {
    engine::console::Error("ActivityMapData 初始化失败: no network or no activity");
    return;
  }
  const int activityId = activityInfo->Id;
  c2l_activity_story_init request;
  request.set_act_id(activityId);
  requests.Enter(kLoading);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_ACTIVITY_STORY_INIT, request, LOGIC_MSG_L2C_ACTIVITY_STORY_INIT,
      NetworkManager::Handler(requests.Answered(kLoading, [activityId,
                                                           onBack = std::move(onBack)](TcpClientEventArgs e) {
        auto self = ActivityStageMapService::gi();
        l2c_activity_story_init reply;
        if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("ActivityMapData 初始化失败");
          return;
        }
        self->ChapterDataDict.clear();
        engine::console::Log("=====Activity:" + std::to_string(activityId) + " AllData ======\n" +
                             std::to_string(reply.chapter_info_size()) + " chapters");
        self->MaxStageId = reply.cur_max_id();
        self->MaxHardStageId = reply.cur_max_difficult_id();
        for (const auto& chapter : reply.chapter_info()) {
          auto& stages = self->ChapterDataDict[chapter.chapter_id()];
          for (const auto& stage : chapter.stage_info())
            stages[stage.stage_id()] = std::make_shared<StageData>(stage);
        }
        if (onBack) onBack();
      })));
}

void ActivityStageMapService::ClearCurActivityStageData() {
  CurActivityInfo.reset();
  MaxStageId = 0;
  MaxHardStageId = 0;
}

void ActivityStageMapService::LogicMsgL2CActivityStoryUpd(TcpClientEventArgs e) {
  l2c_activity_story_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("ActivityStoryUpd 错误");
    return;
  }
  const int stageID = msg.stage_info().stage_id();
  engine::console::Log("=============Activity Story Upd============\nstage " + std::to_string(stageID));
  if (!ActivityStageRow(stageID)) {
    engine::console::Error("ActivityStoryUpd: stage " + std::to_string(stageID) + " has no row, dropped");
    return;
  }
  auto old = GetActivityStageData(stageID);
  const bool wasPassed = old && old->IsPassed();
  auto data = std::make_shared<StageData>(msg.stage_info());
  AddStageDataToDict(data);
  Messenger::DispatchEvent(Notif::UPDATE_STAGE_NODE, data);
  if (data->IsPassed() && !wasPassed) Messenger::DispatchEvent(Notif::PASSED_STAGE_NODE, data, true);
}

int ActivityStageMapService::CurActivityId() const { return CurActivityInfo ? CurActivityInfo->Id : 0; }

std::shared_ptr<StageData> ActivityStageMapService::GetStageData(int stageId) const {
  for (const auto& [chapter, stages] : ChapterDataDict)
    if (auto it = stages.find(stageId); it != stages.end()) return it->second;
  return nullptr;
}

std::shared_ptr<StageData> ActivityStageMapService::GetActivityStageData(int stageID) const {
  auto row = ActivityStageRow(stageID);
  if (!row) return nullptr;
  auto chapter = ChapterDataDict.find(row->Chapter);
  if (chapter == ChapterDataDict.end()) return nullptr;
  auto stage = chapter->second.find(stageID);
  return stage == chapter->second.end() ? nullptr : stage->second;
}

void ActivityStageMapService::AddStageDataToDict(std::shared_ptr<StageData> data) {
  auto row = data ? ActivityStageRow(data->StageID) : nullptr;
  if (!row) {
    engine::console::Error("ActivityStageMapService: a record without a stage row is not filed");
    return;
  }
  ChapterDataDict[row->Chapter][data->StageID] = std::move(data);
}

std::string ActivityStageMapService::StoredKey(const char* name) const {
  const int64_t end = CurActivityInfo ? CurActivityInfo->EndTimeStamp : 0;
  return std::string(name) + "_" + std::to_string(CurActivityId()) + "_" + std::to_string(end);
}

int ActivityStageMapService::HighestChapter(bool hard) const {
  int highest = -1;
  for (const auto& row : GetActivityChapterInfos(-1))
    if (!(hard ? row->FirstStageIdHard : row->FirstStageId).empty()) highest = std::max(highest, row->ChapterId);
  return highest;
}

int ActivityStageMapService::MaxNormalChapter() const {
  if (!CurActivityInfo) {
    engine::console::Warning("ActivityStageMapService: no current activity, highest chapter 1");
    return 1;
  }
  auto store = NativeDataManager::gi();
  const int stored = store ? store->GetInt(StoredKey("MaxActNormalChapter"), 0) : 0;
  int reached = 1;
  if (MaxStageId >= 1)
    if (auto row = ActivityStageRow(MaxStageId)) reached = row->Chapter;
  return std::max(stored, reached);
}

void ActivityStageMapService::MaxNormalChapter(int value) {
  auto store = NativeDataManager::gi();
  if (!CurActivityInfo || !store) {
    engine::console::Warning("ActivityStageMapService: no current activity, the highest chapter is not stored");
    return;
  }
  const int cap = HighestChapter(false);
  store->SetInt(StoredKey("MaxActNormalChapter"), cap >= 0 ? std::min(value, cap) : value);
}

int ActivityStageMapService::MaxHardChapter() const {
  if (!CurActivityInfo) {
    engine::console::Warning("ActivityStageMapService: no current activity, highest hard chapter 0");
    return 0;
  }
  auto store = NativeDataManager::gi();
  const int stored = store ? store->GetInt(StoredKey("MaxActHardChapter"), 0) : 0;
  int reached = 0;
  if (MaxHardStageId >= 1)
    if (auto row = ActivityStageRow(MaxHardStageId)) reached = row->Chapter;
  return std::max(stored, reached);
}

void ActivityStageMapService::MaxHardChapter(int value) {
  auto store = NativeDataManager::gi();
  if (!CurActivityInfo || !store) {
    engine::console::Warning("ActivityStageMapService: no current activity, the highest hard chapter is not stored");
    return;
  }
  const int cap = HighestChapter(true);
  store->SetInt(StoredKey("MaxActHardChapter"), cap >= 0 ? std::min(value, cap) : value);
}

std::vector<std::shared_ptr<ActivityChapterInfoModel>> ActivityStageMapService::GetActivityChapterInfos(
    int activityId) const {
  std::vector<std::shared_ptr<ActivityChapterInfoModel>> rows;
  if (activityId == -1) {
    if (!CurActivityInfo) return rows;
    activityId = CurActivityId();
  }
  if (auto table = ActivityChapterInfoDB::gi())
    for (const auto& row : table->GetAllData())
      if (row && row->ActivityId == activityId) rows.push_back(row);
  return rows;
}

std::vector<std::shared_ptr<SubActivityChapterInfoModel>> ActivityStageMapService::GetActivitySubChapterInfos(
    int activityId) const {
  std::vector<std::shared_ptr<SubActivityChapterInfoModel>> rows;
  if (activityId == -1) {
    if (!CurActivityInfo) return rows;
    activityId = CurActivityId();
  }
  if (auto table = SubActivityChapterInfoDB::gi())
    for (const auto& row : table->GetAllData())
      if (row && row->ActivityId == activityId) rows.push_back(row);
  return rows;
}

bool ActivityStageMapService::IsHardChapterOpen(int chapterID) const {
  auto chapter = ChapterDataDict.find(chapterID);
  if (chapter == ChapterDataDict.end()) return false;
  return AnyHardStageOpen(chapter->second);
}

bool ActivityStageMapService::ChapterAllPassed(int chapterID, bool isHard) const {
  auto chapter = ChapterDataDict.find(chapterID);
  if (chapter == ChapterDataDict.end()) return false;
  for (const auto& row : GetActivityChapterInfos(-1)) {
    if (row->ChapterId != chapterID) continue;
    auto last = ActivityIdText(isHard ? row->LastStageIdHard : row->LastStageId);
    if (!last) {
      engine::console::Error("ActivityChapterInfo " + std::to_string(row->Id) + ": bad LastStageId, skipped");
      return false;
    }
    auto stage = chapter->second.find(*last);
    return stage != chapter->second.end() && stage->second && stage->second->IsPassed();
  }
  return false;
}

bool ActivityStageMapService::StageCanEnter(int stageId, bool showTips) const {
  if (!GetActivityStageData(stageId)) return false;
  return ActivityCanEnter(ActivityStageRow(stageId)->ActivityId, showTips);
}

bool ActivityStageMapService::ActivityCanEnter(int activityId, bool showTips) const {
  auto registry = ActivityStateService::gi();
  auto open = registry ? registry->GetActivityInfoList(ActivityType::ActivityStageMap, true) : std::nullopt;
  if (!open) return false;
  for (const auto& info : *open)
    if (info && info->Id == activityId) return true;
  if (showTips) {
    auto texts = TextDB::gi();
    auto row = texts ? texts->GetDataById(2620) : nullptr;
    if (row) PopupMessageManager::ShowInfo(row->ReturnText());
    else engine::console::Error("ActivityStageMapService: text 2620 is missing");
  }
  return false;
}

bool ActivityStageMapService::StageCanSweep(int stageID, int restSweepCount) const {
  auto data = GetActivityStageData(stageID);
  if (!data) return false;
  auto row = data->GetCfg<ActivityStageDataModel>();
  if (!row || row->StageSign == 1) return false;
  if (data->StarStates.size() < 3) return false;
  for (bool lit : data->StarStates)
    if (!lit) return false;
  if (row->DailyLimit == 0) return true;
  if (restSweepCount != -1) return restSweepCount > 0;
  return data->HasFightResult && data->FightResult.RemainingCount > 0;
}

void ActivityStageMapService::SweepStage(int stageId, int sweepNum,
                                         CallBack<std::shared_ptr<SweepResponseData>> callback,
                                         bool showSweepView, Opening<engine::Component> asker) {
  auto network = NetworkManager::gi();
  if (!network || !requests.Enter(kSweep)) return;
  c2l_activity_story_fast request;
  request.set_stage_id(stageId);
  request.set_times(sweepNum);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_ACTIVITY_STORY_FAST, request, LOGIC_MSG_L2C_ACTIVITY_STORY_FAST,
      NetworkManager::Handler(requests.Answered(kSweep, [stageId, sweepNum, callback, showSweepView,
                                                         asker](TcpClientEventArgs e) {
        l2c_activity_story_fast reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("ActivityStageMapService: the sweep of stage " + std::to_string(stageId) +
                                 " was refused");
          return;
        }
        auto data = std::make_shared<SweepResponseData>();
        data->Init(reply);
        if (showSweepView) ui::ShowSweepView(sweepNum, *data, asker);
        callback(data);
      })));
}

}  // namespace varel::game
