/*
 * Keeps the player's activities grouped by type and answers questions about them. A login asks for
 * the whole list, whose reply rebuilds ActivityStates; from then on a push swaps in one entry and
 * tells listeners through Messenger. The queries read that map and filter it by end time together
 * with either the opened function or the server's verdict. The stage bonus joins the open drop
 * activities with the rows of StageDropActivityDB.
 */
#include "game/activities/activity_state_service.h"

#include <google/protobuf/util/json_util.h>

#include <charconv>
#include <limits>
#include <string>

#include "config/tables/stage_tables.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"
#include "game/collection/encyclopedia_manager.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

int64_t Now() { return Utils::SecondsTimeStamp(); }

std::string JsonOf(const google::protobuf::Message& msg) {
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(msg, &out).ok()) out = msg.ShortDebugString();
  return out;
}

// An entry as the server's record read it: id, end time, verdict and condition codes.
std::string JsonOf(const ActivityInfo& info) {
  // Gives nested arrays: one list with 1_1001 and 2_3_5 becomes [["1_1001","2_3_5"]]. Codes are
  // numbers joined by underscores, so they need no escaping.
  auto codes = [](const std::vector<std::vector<std::string>>& lists) {
    std::string out = "[";
    for (size_t i = 0; i < lists.size(); ++i) {
      out += i ? ",[" : "[";
      for (size_t j = 0; j < lists[i].size(); ++j) out += (j ? ",\"" : "\"") + lists[i][j] + "\"";
      out += "]";
    }
    return out + "]";
  };
  return "{\"Id\":" + std::to_string(info.Id) + ",\"EndTimeStamp\":" + std::to_string(info.EndTimeStamp) +
         ",\"HasMetConditions\":" + (info.HasMetConditions ? "true" : "false") +
         ",\"FrontUnlockCondStrs\":" + codes(info.FrontUnlockCondStrs) +
         ",\"LimitUnlockCondStrs\":" + codes(info.LimitUnlockCondStrs) + "}";
}

std::shared_ptr<ActivitySummaryModel> SummaryRow(int id) {
  auto table = ActivitySummaryDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

// The integers of `text` split at `sep`; nullopt when any piece is not a whole number.
std::optional<std::vector<int>> Numbers(const std::string& text, char sep) {
  // With '|' as separator, 3|5 gives 3 and 5. An empty text, an empty piece as in 3||5, a trailing
  // separator, a blank or a number too big for int rejects the whole text, so callers don't work
  // with half a cell. The loop still runs when start equals the size, so that a last empty piece
  // is seen too.
  std::vector<int> numbers;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(sep, start);
    if (end == std::string::npos) end = text.size();
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || ptr != last) return std::nullopt;
    numbers.push_back(value);
    start = end + 1;
  }
  return numbers;
}

void AppendTexts(std::string& text, const std::vector<std::string>& codes) {
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) text += "、";
    text += EncyclopediaManager::GetLimitTips(codes[i]);
  }
}

// The pointers lead into the message, so use them only while it lives; the ActivityInfo
// constructor turns them into strings before it returns.
std::vector<const l2c_activity_upd_TriggerInfo*> Triggers(
    const google::protobuf::RepeatedPtrField<l2c_activity_upd_TriggerInfo>& field) {
  std::vector<const l2c_activity_upd_TriggerInfo*> triggers;
  for (const auto& trigger : field) triggers.push_back(&trigger);
  return triggers;
}

}  // namespace

// The server sends seconds left, which become an end time on the device clock: 3600 left at 1000
// gives 4600. Later checks compare with the same clock, so the server's own time isn't needed.
ActivityInfo::ActivityInfo(const l2c_activity_upd& info)
    : Id(info.id()), EndTimeStamp(Now() + info.remains_secs()), HasMetConditions(info.is_open()) {
  SetUnlockCondStrs(FrontUnlockCondStrs, Triggers(info.front_triggers()));
  SetUnlockCondStrs(LimitUnlockCondStrs, Triggers(info.limit_triggers()));
  Model = SummaryRow(Id);
}

// Trigger type 2 with parameters 3 and 5 becomes 2_3_5. One inner list is added per call even
// without triggers, so an activity without limit conditions holds one empty list, which Tip skips.
void ActivityInfo::SetUnlockCondStrs(std::vector<std::vector<std::string>>& unlockCondStrs,
                                     const std::vector<const l2c_activity_upd_TriggerInfo*>& triggers) {
  std::vector<std::string> codes;
  for (const auto* trigger : triggers) {
    std::string code = std::to_string(trigger->trigger_type());
    for (int param : trigger->trigger_param()) code += "_" + std::to_string(param);
    codes.push_back(std::move(code));
  }
  unlockCondStrs.push_back(std::move(codes));
}

std::shared_ptr<ActivitySummaryModel> ActivityInfo::GetModel() {
  if (!Model) Model = SummaryRow(Id);
  return Model;
}

// Only the stage map and fishing types depend on a function. Others are open, and so is an entry
// whose Model is still missing, as this const method doesn't look it up again. Without a
// FunctionService those two types count as closed.
bool ActivityInfo::FunctionIsOpen() const {
  int type = Model ? Model->ActivityType : 0;
  int function = 0;
  if (type == static_cast<int>(ActivityType::ActivityStageMap)) function = FunctionService::FunctionType::ActivityStageMap;
  else if (type == static_cast<int>(ActivityType::ThemeFishing)) function = FunctionService::FunctionType::FishingMatch;
  if (function == 0) return true;
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionAllOpen(function);
}

bool ActivityInfo::IsAcess() const { return Now() < EndTimeStamp && FunctionIsOpen(); }

bool ActivityInfo::CanEnter() const { return Now() < EndTimeStamp && HasMetConditions; }

// The subtraction is done in whole seconds before the conversion: a float near 1.7 billion moves
// in steps of 128, so converting the two times first would lose the seconds. The result is
// negative once the end time has passed.
float ActivityInfo::restTime() const { return static_cast<float>(EndTimeStamp - Now()); }

const std::string& ActivityInfo::Tip() {
  tipsStrBuilder.clear();
  for (const auto& codes : FrontUnlockCondStrs) AppendTexts(tipsStrBuilder, codes);
  for (const auto& codes : LimitUnlockCondStrs) {
    if (codes.empty()) continue;
    tipsStrBuilder += "且\n";
    AppendTexts(tipsStrBuilder, codes);
  }
  return tipsStrBuilder;
}

std::shared_ptr<ActivityInfo> ActivityStateService::GetActivity(int id) const {
  for (const auto& [type, list] : ActivityStates)
    for (const auto& info : list)
      if (info && info->Id == id) return info;
  return nullptr;
}

void ActivityStateService::InitializeData() {
  InitActivityState();
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_ACTIVITY_UPD, ENGINE_BIND(this, ActivityStateService::LogicMsgL2CActivityUpd),
                                true);
  // Each login runs this method again, while the log-out listener is to be added just once.
  if (!listening) {
    listening = true;
    Messenger::AddEventListener("LOG_OUT", this, ENGINE_BIND(this, ActivityStateService::ResetData));
  }
}

void ActivityStateService::InitActivityState(CallBack<> onBack) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ActivityState 初始化失败: no network");
    Messenger::DispatchEvent("MODULE_INIT_FINISHED");
    return;
  }
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_ACTIVITY_INIT, c2l_activity_init(), LOGIC_MSG_L2C_ACTIVITY_INIT,
      NetworkManager::Handler([onBack = std::move(onBack)](TcpClientEventArgs e) {
        // Looks the service up when the reply arrives instead of holding this, since the service
        // may be gone by then.
        auto self = ActivityStateService::gi();
        l2c_activity_init reply;
        if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
          // The registry keeps what it had and the caller's action is dropped; the login still counts
          // this module as done so it never stalls.
          engine::console::Error("ActivityState 初始化失败");
          Messenger::DispatchEvent("MODULE_INIT_FINISHED");
          return;
        }
        self->ActivityStates.Clear();
        engine::console::Log("InitActivityState  " + JsonOf(reply));
        for (const auto& upd : reply.infos()) {
          // The row supplies the type under which the entry is filed, so an activity without one
          // can't be stored.
          auto row = SummaryRow(upd.id());
          if (!row) {
            engine::console::Error("缺少活动配置表：" + std::to_string(upd.id()));
            continue;
          }
          self->ActivityStates[row->ActivityType].push_back(std::make_shared<ActivityInfo>(upd));
        }
        Messenger::DispatchEvent("MODULE_INIT_FINISHED");
        if (onBack) onBack();
      }));
}

void ActivityStateService::LogicMsgL2CActivityUpd(TcpClientEventArgs e) {
  l2c_activity_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("ActivityUpd 更新错误");
    return;
  }
  auto row = SummaryRow(msg.id());
  if (!row) return;
  auto info = std::make_shared<ActivityInfo>(msg);
  auto& list = ActivityStates[row->ActivityType];
  // The old entry is replaced, not changed, so code that still holds its pointer keeps seeing the
  // former values. A first push for an id, or for a type not yet in the map, simply adds an entry.
  auto held = std::find_if(list.begin(), list.end(), [id = info->Id](const auto& entry) { return entry && entry->Id == id; });
  if (held != list.end()) list.erase(held);
  list.push_back(info);
  Messenger::DispatchEvent("ACTIVITY_INFOS_UPDATE", list);
  Messenger::DispatchEvent("ACTIVITY_INFO_REFRESH", info);
}

const ActivityStateService::InfoList* ActivityStateService::GetActivityInfoList(ActivityType activityType) const {
  return ActivityStates.Find(static_cast<int>(activityType));
}

std::optional<ActivityStateService::InfoList> ActivityStateService::GetActivityInfoList(ActivityType activityType,
                                                                                        bool onlyCanEnter) const {
  const auto* list = GetActivityInfoList(activityType);
  if (!list) return std::nullopt;
  if (!onlyCanEnter) return *list;
  // An empty result means that the type is known but nothing in it can be entered, which callers
  // can tell from nullopt.
  InfoList open;
  for (const auto& info : *list)
    if (info && info->CanEnter()) open.push_back(info);
  return open;
}

ActivityStateService::InfoList& ActivityStateService::GetAllActivityInfoList() {
  ActivityInfos.clear();
  for (const auto& [type, list] : ActivityStates) {
    bool shown = std::find(zhixianType.begin(), zhixianType.end(), static_cast<ActivityType>(type)) != zhixianType.end();
    if (!shown) continue;
    for (const auto& info : list)
      if (info && info->IsAcess()) ActivityInfos.push_back(info);
  }
  std::stable_sort(ActivityInfos.begin(), ActivityInfos.end(), [](const auto& a, const auto& b) {
    int left = a->Model ? a->Model->Id : a->Id;
    int right = b->Model ? b->Model->Id : b->Id;
    return left < right;
  });
  return ActivityInfos;
}

// Walks the table rows of each activity that can be entered. A row with Chapter 3|5 and Param 2_10
// adds 10 when addType is 2 and the chapter is 3 or 5; chapter 0 or an empty Chapter cell switches
// the chapter test off. Stage type 3 must match the dungeon type as well. An unreadable cell loses
// only its own row, and the other rows still count.
int ActivityStateService::GetStageBuffTotalValue(int stageType, int addType, int chapterID, int dailyType) const {
  const auto* list = GetActivityInfoList(ActivityType::StageDropAdd);
  if (!list) return 0;
  std::string listed = "[";
  for (const auto& info : *list)
    if (info) listed += (listed.size() > 1 ? "," : "") + JsonOf(*info);
  engine::console::Warning(listed + "]");
  int64_t total = 0;
  auto table = StageDropActivityDB::gi();
  for (const auto& info : *list) {
    if (!info || !info->CanEnter() || !table) continue;
    for (const auto& row : table->GetAllData()) {
      if (!row || row->ActivityId != info->Id) continue;
      if (row->StageType != stageType || (stageType == 3 && row->DungeonType != dailyType)) continue;
      if (chapterID != 0 && !row->Chapter.empty()) {
        auto chapters = Numbers(row->Chapter, '|');
        if (!chapters) {
          engine::console::Error("StageDropActivity " + std::to_string(row->Id) + ": bad Chapter \"" + row->Chapter + "\", skipped");
          continue;
        }
        if (std::find(chapters->begin(), chapters->end(), chapterID) == chapters->end()) continue;
      }
      auto param = Numbers(row->Param, '_');
      if (!param) {
        engine::console::Error("StageDropActivity " + std::to_string(row->Id) + ": bad Param \"" + row->Param + "\", skipped");
        continue;
      }
      if (param->size() >= 2 && (*param)[0] == addType) total += (*param)[1];
    }
  }
  // Summed in 64 bits and cut to the int range at the end, so two bonuses of 2000000000 give
  // 2147483647 and don't wrap to a negative number.
  total = std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  engine::console::Warning("TotalValue:" + std::to_string(total) + " \nStageType:" + std::to_string(stageType) +
                           " AddType:" + std::to_string(addType) + " DailyType:" + std::to_string(dailyType) + " ");
  return static_cast<int>(total);
}

}  // namespace varel::game
