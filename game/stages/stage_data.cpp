/*
 * Turns the server's stage and chapter messages into client records and joins them with their
 * table rows. Both message constructors set MapType, then run FillCommon, which copies the shared
 * fields and ends in InitClientData; that looks up the row and has RefreshStarStates work out the
 * stars. The order matters, because the table is chosen by MapType and the stars need both the row
 * and the fight result. The remaining functions query finished records and, for front stages, the
 * records held by the two map services.
 */
#include "game/stages/stage_data.h"

#include <algorithm>
#include <charconv>

#include "config/activity_stage_data_db.h"
#include "config/stage_data_db.h"
#include "engine/base/log.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// A trigger of type 3 with parameters 10 and 2 becomes "3_10_2", and one without parameters just
// "3". A lock without triggers still adds an empty group, so positions match the server's lock
// entries.
std::vector<std::vector<std::string>> CondStrs(const google::protobuf::RepeatedPtrField<StoryLockInfo>& locks) {
  std::vector<std::vector<std::string>> out;
  for (const auto& lock : locks) {
    auto& group = out.emplace_back();
    for (const auto& trigger : lock.trigger_infos()) {
      std::string text = std::to_string(trigger.trigger_type());
      for (int param : trigger.trigger_param()) text += "_" + std::to_string(param);
      group.push_back(std::move(text));
    }
  }
  return out;
}

// Keeps the first occurrence and the order: 5, 3, 5 becomes 5, 3.
std::vector<int> Unique(const google::protobuf::RepeatedField<int32_t>& ids) {
  std::vector<int> out;
  for (int id : ids)
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  return out;
}

// Accepts only a text that is a number from end to end; "", " 12", "12a" and a value too large for
// int give nullopt.
std::optional<int> Decimal(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The steps both server forms share, up to the client data and the mixed-stage check.
template <class Msg>
void FillCommon(StageData& data, const Msg& msg) {
  data.StageID = msg.stage_id();
  data.State = static_cast<StageState>(msg.state());
  data.Paid = msg.cost();
  data.StoryIsComleted = msg.plot_complete();
  data.FinishedCount = msg.finished_count();
  data.NodeIDs = std::vector<int>(msg.nodes().begin(), msg.nodes().end());
  data.FrontStageIDs = Unique(msg.front_ids());
  // An unset combate_result reads as protobuf's default message, so the record then holds zeros
  // and no stars. HasFightResult is still set, since it marks a reported stage and not a fought
  // one.
  data.FightResult = FightInfo(msg.combate_result());
  data.HasFightResult = true;
  data.UnlockCondStrs = CondStrs(msg.lock_infos());
  // Has to come last, as it reads MapType, StageID and the fight result. The cast works because
  // both enums number the states 0 to 3 alike.
  data.InitClientData(static_cast<StageMapNodeState>(msg.state()));
}

// Only logs the contradiction of a mixed stage whose story is complete without a won fight; the
// record stays as received.
template <class Msg>
void CheckMixedStage(const StageData& data, int type, const Msg& msg) {
  if (type != static_cast<int>(StageType::StoryNFight) || !msg.plot_complete()) return;
  if (msg.has_combate_result() && msg.combate_result().win()) return;
  engine::console::Error("主线地图混合关卡数据错误！战斗未胜利，但剧情标记为完成！Id:" + std::to_string(data.StageID) +
                         " Fight:" + (msg.has_combate_result() ? "lose" : "null"));
}

}  // namespace

FightInfo::FightInfo(const CombatInfo& combat)
    : RemainingCount(combat.limit()),
      IsWon(combat.win()),
      MaxWave(combat.wave()),
      StarIDs(combat.stars().begin(), combat.stars().end()),
      KilledMonsters(combat.kill_monsters().begin(), combat.kill_monsters().end()),
      LineUp(combat.phalanx().begin(), combat.phalanx().end()) {}

StageData::StageData(const l2c_story_upd& msg) {
  MapType = StageMapType::Main;
  RemainingSecond = msg.limit_sec();
  BuyCount = msg.buy_cnts();
  FillCommon(*this, msg);
  // mainCfg is set only once FillCommon has run, and without a row the type is unknown, so the
  // check is skipped.
  if (mainCfg) CheckMixedStage(*this, mainCfg->Type, msg);
}

StageData::StageData(const ActivityStoryStage& msg) {
  MapType = StageMapType::Activity;
  FillCommon(*this, msg);
  // Must follow FillCommon, which replaces the whole FightResult.
  FightResult.MaxWave = 0;  // the activity record carries no wave
  if (activityCfg) CheckMixedStage(*this, activityCfg->Type, msg);
  LockInfos.assign(msg.lock_infos().begin(), msg.lock_infos().end());
  Element.assign(msg.element().begin(), msg.element().end());
}

StageData::StageData(StageMapType type, int stageID) {
  MapType = type;
  StageID = stageID;
  InitClientData(StageMapNodeState::Close);
}

void StageData::InitClientData(StageMapNodeState nodeTpe) {
  NodeState = nodeTpe;
  // Both rows are cleared first, so at most one is set afterwards and GetCfg for the other map's
  // type gives null.
  mainCfg.reset();
  activityCfg.reset();
  if (MapType == StageMapType::Activity) {
    if (auto table = ActivityStageDataDB::gi()) activityCfg = table->GetDataById(StageID);
  } else if (auto table = StageDataDB::gi()) {
    mainCfg = table->GetDataById(StageID);
  }
  RefreshStarStates();
}

// StarStates follows the row's condition order: "101|102|103" with 101 and 103 met gives true,
// false, true.
void StageData::RefreshStarStates() {
  if (!NodeIDs) NodeIDs = std::vector<int>();
  std::string condition;
  bool hasRow = false;
  if (MapType == StageMapType::Activity && activityCfg) {
    hasRow = true;
    condition = activityCfg->StarCondition;
  } else if (MapType == StageMapType::Main && mainCfg) {
    hasRow = true;
    condition = mainCfg->StarCondition;
  }
  // Without a row or a condition there are still three stars, all unmet.
  if (!hasRow || condition.empty()) {
    StarStates.assign(3, false);
    return;
  }
  // The parts are views into condition, which therefore has to outlive them and stay unchanged.
  std::vector<std::string_view> parts;
  std::string_view rest = condition;
  for (size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1))
    parts.push_back(rest.substr(0, bar));
  parts.push_back(rest);
  StarStates.assign(parts.size(), false);
  if (!HasFightResult) return;
  const auto& met = FightResult.StarIDs;
  // A part that is not a number stays false but keeps its slot, so the later stars do not shift.
  for (size_t i = 0; i < parts.size(); ++i)
    if (auto id = Decimal(parts[i])) StarStates[i] = std::find(met.begin(), met.end(), *id) != met.end();
}

// The values come in FrontStageIDs order and are not sorted. An empty result can mean that no
// front stage is passed, but also that a table, a service or this record's own row is missing.
std::vector<int> StageData::FrontNodesSorting() const {
  std::vector<int> sorting;
  if (MapType == StageMapType::Main) {
    auto table = StageDataDB::gi();
    auto chapters = ChapterService::gi();
    if (!table || !chapters || !mainCfg) return sorting;
    for (int id : FrontStageIDs) {
      auto row = table->GetDataById(id);
      if (!row || row->Chapter != mainCfg->Chapter || row->Diffculty != mainCfg->Diffculty) continue;
      // find is used because operator[] would add an empty chapter to the service's cache. A stage
      // without a record counts as not passed.
      auto chapter = chapters->ChapterDataDict.find(row->Chapter);
      if (chapter == chapters->ChapterDataDict.end()) continue;
      auto record = chapter->second.find(id);
      if (record == chapter->second.end() || !record->second || !record->second->IsPassed()) continue;
      sorting.push_back(row->Sorting);
    }
  } else {
    auto table = ActivityStageDataDB::gi();
    auto activities = ActivityStageMapService::gi();
    if (!table || !activities || !activityCfg) return sorting;
    for (int id : FrontStageIDs) {
      auto row = table->GetDataById(id);
      if (!row || row->Chapter != activityCfg->Chapter || row->Diffculty != activityCfg->Diffculty) continue;
      auto record = activities->GetStageData(id);
      if (!record || !record->IsPassed()) continue;
      sorting.push_back(row->Sorting);
    }
  }
  return sorting;
}

int StageData::Difficulty() const {
  if (MapType == StageMapType::Activity) return activityCfg ? activityCfg->Diffculty : 0;
  return mainCfg ? mainCfg->Diffculty : 0;
}

// Difficulty 2 is hard. A stage without a row reports 0 and so never counts, whatever its state.
bool AnyHardStageOpen(const std::map<int, std::shared_ptr<StageData>>& stages) {
  for (const auto& [id, data] : stages)
    if (data && data->Difficulty() == 2 && (data->State == StageState::Open || data->State == StageState::Finish))
      return true;
  return false;
}

// The star total is taken as the server counted it; nothing is summed up from stage records.
ChapterData::ChapterData(const l2c_chapter_upd& msg)
    : chapterID(msg.chapter()),
      diffculty(msg.diffcultly()),
      isCompeleted(msg.is_compeled()),
      currentStars(msg.cur_stage_stars()),
      collectedTreasures(msg.cur_stage_treasures().begin(), msg.cur_stage_treasures().end()) {}

}  // namespace varel::game
