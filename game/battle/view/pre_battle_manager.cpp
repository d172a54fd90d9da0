/*
 * Turns a fight type and a stage id into a UIPreBattleModel, shows the pre-battle screen with it
 * and, when asked, sweeps the stage once. Story and cave stages, main or activity, are built from
 * the stage record their service holds; daily stages are built from the table row and the player's
 * daily results. Both builders return null when a lookup fails, and then no screen is shown. The
 * sweep is called on the shown screen, so it has to come after the screen is opened.
 */
#include "game/battle/view/pre_battle_manager.h"

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/daily_stage_tables.h"
#include "config/tables/stage_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/stage_data.h"

namespace varel::game {

namespace {

constexpr const char* kManagerLog = "PreBattleManager: ";

std::shared_ptr<UIPreBattleModel> ManagerStageMapModel(FightType fightType, int stageId) {
  std::shared_ptr<StageData> stage;
  if (fightType == FightType::Story || fightType == FightType::Cave) {
    auto rows = StageDataDB::gi();
    auto row = rows ? rows->GetDataById(stageId) : nullptr;
    auto chapters = ChapterService::gi();
    if (!row || !chapters) {
      engine::console::Error(std::string(kManagerLog) + "main stage " + std::to_string(stageId) + " has no row");
      return nullptr;
    }
    // The records are keyed by chapter and then by stage id, so the row's Chapter is needed to
    // reach the one for stageId. A chapter or stage without a record leaves stage null and ends in
    // the error below.
    auto chapter = chapters->ChapterDataDict.find(row->Chapter);
    if (chapter != chapters->ChapterDataDict.end())
      if (auto it = chapter->second.find(stageId); it != chapter->second.end()) stage = it->second;
  } else {
    auto activity = ActivityStageMapService::gi();
    // An activity stage that may not be entered gives null without a log line here.
    if (!activity || !activity->StageCanEnter(stageId, true)) return nullptr;
    stage = activity->GetStageData(stageId);
  }
  if (!stage) {
    engine::console::Error(std::string(kManagerLog) + "no record of stage " + std::to_string(stageId));
    return nullptr;
  }
  return VModel::New<UIPreBattleModel>(stage);
}

std::shared_ptr<UIPreBattleModel> ManagerDailyModel(int stageId) {
  auto rows = DailyStageDB::gi();
  auto row = rows ? rows->GetDataById(stageId) : nullptr;
  auto daily = DailyMissionService::gi();
  if (!row || !daily) {
    engine::console::Error(std::string(kManagerLog) + "daily stage " + std::to_string(stageId) + " has no row");
    return nullptr;
  }
  // Stays empty when the type or the stage has no record, so each star then shows as unmet.
  std::vector<int> met;
  if (auto type = daily->DailyMissionDataDict.find(row->Type); type != daily->DailyMissionDataDict.end()) {
    const auto& results = type->second.MissionResults;
    auto record = std::find_if(results.begin(), results.end(), [stageId](const auto& r) { return r.ID == stageId; });
    if (record != results.end()) met = record->StarNum;
  }
  // The record names the star conditions met, as a main stage's does.
  std::vector<bool> stars;
  std::vector<int> conds;
  try {
    conds = Utils::ParseEncodedIntArray(row->StarCondition);
  } catch (const std::exception& e) {
    engine::console::Error(std::string(kManagerLog) + "daily stage " + std::to_string(stageId) + " StarCondition: " +
                           e.what());
  }
  // Keeps the order of the StarCondition column: conditions 3, 5 and 7 with only 5 met give false,
  // true, false.
  for (int cond : conds) stars.push_back(std::find(met.begin(), met.end(), cond) != met.end());
  // The limit is read from this stage's row, while the attempts left are asked for by mission
  // type.
  return VModel::New<UIPreBattleModel>(stageId, stars, row->DailyLimit + row->ExtraDailyLimit(),
                                       daily->GetRemainNum(row->Type));
}

}  // namespace

void PreBattleManager::OpenPrebattle(FightType fightType, int stageId, bool doSweep) {
  std::shared_ptr<UIPreBattleModel> model;
  switch (fightType) {
    case FightType::Story:
    case FightType::Cave:
    case FightType::ActivityStory:
    case FightType::ActivityCave: model = ManagerStageMapModel(fightType, stageId); break;
    case FightType::Daily: model = ManagerDailyModel(stageId); break;
    // Random stages end here too, since their model is built from a RandomStageClientInfo and not
    // from a stage id.
    default: engine::console::Log("不支持"); return;
  }
  if (!model) return;
  auto* screen = ViewMgr::ShowView<UIPreBattle>(std::any(model));
  if (!screen) {
    engine::console::Error(std::string(kManagerLog) + "the pre-battle screen could not be shown");
    return;
  }
  screen->OpenImmediate();
  if (doSweep) screen->DoOnceSweep();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PreBattleManager, engine::Component) {}
