// The towers' way into a fight: the chosen level becomes the pre-battle screen's model, and an individual
// level carries the role's enhanced-clothes buff into the battle set-up.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "config/level_walk.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_helper.h"
#include "game/battle/battle_service.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/items/inventory_service.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/multi_tower_service.h"
#include "game/towers/tower_entry.h"

namespace varel::game {

namespace {

// An unknown id or an unloaded text table gives an empty string, so the screen shows a blank and
// not a tip with the id.
std::string TowerText(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : "";
}

// A bad cell is logged and shows nothing.
std::vector<int> TowerIds(const std::string& cell, const char* column) {
  // The parser throws on malformed text; catching it here costs one column only, and the rest of
  // the model is still built.
  try {
    return Utils::ParseEncodedIntArray(cell);
  } catch (const std::exception& e) {
    engine::console::Error(std::string("tower level ") + column + " \"" + cell + "\": " + e.what());
    return {};
  }
}
std::vector<std::vector<int>> TowerIdGroups(const std::string& cell, const char* column) {
  try {
    return Utils::ParseEncodedIntArrayArray(cell);
  } catch (const std::exception& e) {
    engine::console::Error(std::string("tower level ") + column + " \"" + cell + "\": " + e.what());
    return {};
  }
}

// Printed the way a general float format prints it: up to seven significant digits, no trailing zeros.
std::string TowerGeneralFloat(float value) {
  // Seven digits hide float noise, so a product a hair off 2.25 prints as 2.25. The longest
  // result, with sign, point and exponent, is well within 32 characters.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

}  // namespace

std::shared_ptr<UIPreBattleModel> TowerPreBattleModel(const TowerLevelInfo& level) {
  auto model = std::make_shared<UIPreBattleModel>();
  model->StageID = level.StageID;
  model->EnterType = level.IsIndividual ? FightType::Individual : FightType::MultiTower;
  model->WinCondIDs = TowerIdGroups(level.WinCondition, "WinCondition");
  // An empty cell is a level without fail conditions, so it is left unparsed.
  if (!level.FailCondition.empty()) model->FailCondIDs = TowerIdGroups(level.FailCondition, "FailCondition");
  model->MainEnemyIDs = TowerIds(level.NpcDisplay, "NpcDisplay");
  // Flattens the waves into one list in wave order. Zero ids are skipped; an enemy that appears in
  // several waves is listed once for each.
  for (const auto& wave : BattleHelper::GetRoundEnemys(level.NpcSet))
    for (int id : wave)
      if (id != 0) model->EnemyIDs.push_back(id);
  model->EnemyDescID = level.SpecialText;
  if (level.IsIndividual) {
    model->TeamType = 2;
    auto stages = SingleStageDB::gi();
    if (auto row = stages ? stages->GetDataById(level.StageID) : nullptr) {
      model->TitleTxt = TowerText(row->Title);
      model->DescTxt = TowerText(row->Desc);
      // Stays 0 for a role without a record, so its stage 1 still counts as a first clear.
      int best = 0;
      if (auto towers = IndividualTowerService::gi()) {
        auto it = towers->RoleInfos.find(row->RoleId);
        if (it != towers->RoleInfos.end()) best = it->second.HistoryMaxStageIdx;
      }
      // With a best of 4, stage 5 shows the first-clear drops and stage 4 the repeat ones. The
      // next line picks its column by this flag, so the flag has to be set first.
      model->IsFirstDrop = best < row->StageNum;
      model->DropShowIDs = TowerIds(model->IsFirstDrop ? row->FirstDropShow : row->DropShow, "DropShow");
      model->MustRoleIds = TowerIds(row->LimitRoleId, "LimitRoleId");
      model->SetReconmend(row->Recommend);
      model->CostVatality = row->Cost;
    } else {
      engine::console::Error("SingleStageDB 缺少关卡: " + std::to_string(level.StageID));
    }
  } else {
    model->TeamType = 3;
    // The description and the recommendation come from the level itself, so they are filled even
    // when the stage row is missing; an individual level takes both from its row.
    model->DescTxt = TowerText(level.Desc);
    auto stages = DeepDreamStageDataDB::gi();
    if (auto row = stages ? stages->GetDataById(level.StageID) : nullptr) {
      model->TitleTxt = TowerText(row->Title);
      auto multi = MultiTowerService::gi();
      // Without the service nothing is known to be cleared, so the drops count as first ones.
      model->IsFirstDrop = !multi || multi->MaxStageId < level.StageID;
      model->DropShowIDs = TowerIds(row->DropShow, "DropShow");
      model->MustRoleIds = TowerIds(row->LimitRoleId, "LimitRoleId");
    } else {
      engine::console::Error("DeepDreamStageDataDB 缺少关卡: " + std::to_string(level.StageID));
    }
    model->SetReconmend(level.Recommend);
  }
  // Plain copies for the start callback. Capturing the model in a function it holds itself would
  // keep it alive for good.
  const int type = static_cast<int>(model->EnterType), stage = level.StageID;
  // Tapped on the pre-battle screen: a start answered once that screen was left enters no fight.
  model->DoStart = [type, stage](bool) {
    if (auto battle = BattleService::gi())
      battle->RequestStart(type, stage, CallBack<>(),
                           Opening<engine::Component>(ViewMgr::GetView<UIPreBattle>()));
  };
  return model;
}

namespace {
void ShowTowerPreBattle(const TowerLevelInfo& level) {
  ViewMgr::ShowView<UIPreBattle>(std::any(TowerPreBattleModel(level)));
}
}  // namespace

// CurRoleID is stored for a closed or won level too, but only an open one goes on to the battle
// set-up. SetCurEnhancedBuffInfo reads CurRoleID, so the role must be set before it runs.
void IndividualTowerManager::EnterTowerLevel(const TowerLevelInfo& levelInfo) {
  CurRoleID = levelInfo.RoleID;
  if (levelInfo.State != TowerLevelState::Open) return;
  // The manager keeps a copy of its own, so the caller's level may change or go away afterwards.
  CurLevelInfo = std::make_shared<TowerLevelInfo>(levelInfo);
  SetCurEnhancedBuffInfo();
  ShowTowerPreBattle(levelInfo);
}

// Takes the level in any state and works out no clothes buff, which belongs to the individual
// tower.
void IndividualTowerManager::EnterMultiTower(const TowerLevelInfo& levelInfo) {
  CurLevelInfo = std::make_shared<TowerLevelInfo>(levelInfo);
  ShowTowerPreBattle(levelInfo);
}

// Adds up the ratios of those enhancing clothes of the role that the player owns; 0 when the
// service or the role's list is missing.
int IndividualTowerManager::GetRoleTotalAddRatio(int roleID) const {
  auto towers = IndividualTowerService::gi();
  if (!towers) return 0;
  const auto* equips = towers->RoleEnhancedEquipDict.Find(roleID);
  if (!equips) return 0;
  // Summed in 64 bits, so the additions cannot overflow before the total is narrowed to int.
  int64_t total = 0;
  for (const auto& equip : *equips)
    if (InventoryService::EquipItemInventory.Contains(equip.EquipID)) total += equip.EnhancedRatio;
  return level_walk::ToInt(total);
}

// Multiplies each configured attribute by the role's total ratio and joins the results as
// "id_value" pairs. With attributes 1: 0.01 and 2: 0.02 and a total of 1500, the text is
// "1_15|2_30". A total of 0 still makes a buff, with zero values.
void IndividualTowerManager::SetCurEnhancedBuffInfo() {
  const int total = GetRoleTotalAddRatio(CurRoleID);
  auto db = ConstantDB::gi();
  auto attributes = db ? db->GetDataById("SingleStageBuffAttribute") : nullptr;
  auto buffId = db ? db->GetDataById("SingleStageBuffId") : nullptr;
  engine::OrderedMap<int32_t, float> pairs;
  if (attributes) {
    try {
      pairs = Utils::ParseEncodedIntFloatDic(attributes->ValueStr);
    } catch (const std::exception& e) {
      // The failed parse assigned nothing, so pairs is still empty and the check below ends with
      // no buff.
      engine::console::Error(std::string("SingleStageBuffAttribute 格式错误: ") + e.what());
    }
  }
  // Without an attribute there is nothing to enhance: no buff rather than one with an empty attribute text.
  if (pairs.empty()) {
    engine::console::Error("SingleStageBuffAttribute 未配置");
    // Drops the buff of a level entered earlier, which would otherwise carry over into this fight.
    CurBuffInfo.reset();
    return;
  }
  std::string text;
  for (const auto& [id, value] : pairs) text += std::to_string(id) + "_" + TowerGeneralFloat(value * static_cast<float>(total)) + "|";
  // Removes the "|" after the last pair. The text cannot be empty here, since pairs has at least
  // one entry.
  text.pop_back();
  CurBuffInfo = std::make_pair(buffId ? buffId->Value : 0, text);
}

}  // namespace varel::game
