#include "game/wardrobe/wardrobe_leaves.h"

#include <string>

#include "config/tables/daily_stage_tables.h"
#include "engine/base/log.h"
#include "frame/view/view_mgr.h"
#include "game/items/tmp_static_data_save.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/stage_map_manager.h"
#include "game/towers/individual_tower_manager.h"
#include "game/wardrobe/wardrobe_joins.h"

namespace varel::game {

namespace {

int EditingRole() {
  auto sets = ClothEquipping::gi();
  return sets ? sets->currentEditingRoleID : 1;
}

void CloseWardrobe() {
  if (auto effects = ClothSpecialEffectManager::gi()) effects->HideSPEffect();
  ViewMgr::CloseView("ClothingView");
}

void Open(const char* view) {
  if (!ViewMgr::ShowView(std::string(view)))
    engine::console::Error(std::string("Wardrobe: could not open ") + view);
}

// The daily stage type of the stored pre-battle stage; 0 without the data or its row.
int DailyTypeOfPrebattle() {
  const auto& stored = TmpStaticDataSave::CurrentPrebattleModel();
  auto& stageOf = WardrobeJoins::Get().prebattleStageId;
  const int stage = stored.has_value() && stageOf ? stageOf(stored) : 0;
  auto stages = DailyStageDB::gi();
  // The pre-battle data may be a later screen's, of a stage that is no daily one: asked without a miss line.
  auto row = stage > 0 && stages ? stages->GetDataByProperty("Id", stage) : nullptr;
  return row ? row->Type : 0;
}

}  // namespace

void WardrobeLeaves::OpenPreBattle() {
  const auto& stored = TmpStaticDataSave::CurrentPrebattleModel();
  if (!stored.has_value()) {
    engine::console::Error("无跳转数据！");
    return;
  }
  if (!ViewMgr::ShowView(std::string("UIPreBattle"), stored))
    engine::console::Error("Wardrobe: could not open UIPreBattle");
}

void WardrobeLeaves::Back() {
  TmpStaticDataSave::FromClothingToUpgrade(0);
  TmpStaticDataSave::CharacterRoleID(EditingRole());
  // Read before the close, which hands the wardrobe back to the story that opened it.
  const bool fromStory = TmpStaticDataSave::FromAVGToClothChange() == 1;
  CloseWardrobe();
  if (fromStory) {
    // The story player that opened the wardrobe carries on as it closes.
    TmpStaticDataSave::FromAVGToClothChange(0);
    return;
  }
  if (TmpStaticDataSave::FromPreBattleToClothChange() == 1) {
    TmpStaticDataSave::FromPreBattleToClothChange(0);
    Open("MainView");
    if (auto maps = StageMapManager::gi()) maps->EnterLastStageMap(false);
    OpenPreBattle();
    return;
  }
  if (TmpStaticDataSave::FromIndividualTower() == 1) {
    TmpStaticDataSave::FromIndividualTower(0);
    if (auto* tower = ViewMgr::GetView("IndividualTowerView")) {
      tower->SendMessage("AlphaSwitch", true);
    } else if (auto towers = IndividualTowerManager::gi()) {
      towers->OpenIndividualView(1, CallBack<>([] {
                                   ViewMgr::CloseView("TailorView");
                                   ViewMgr::CloseView("UpgradeView");
                                 }));
    }
    OpenPreBattle();
    return;
  }
  if (TmpStaticDataSave::FromDailyQuest() == 1) {
    TmpStaticDataSave::FromDailyQuest(0);
    if (ViewMgr::GetView("DailyMissionView")) {
      Open("DailyMissionView");
      OpenPreBattle();
      return;
    }
    const int type = DailyTypeOfPrebattle();
    if (type <= 0) {
      // The daily origin outlived its pre-battle data (another stage's pre-battle opened since): home instead
      // of a pre-battle screen over nothing.
      engine::console::Warning("Wardrobe: no daily stage in the pre-battle data, back to home");
      Open("MainView");
      return;
    }
    if (auto daily = DailyMissionManager::gi()) daily->ShowDailyMissionView(type);
    OpenPreBattle();
    return;
  }
  if (TmpStaticDataSave::FromMainViewRandomStage() == 1) {
    TmpStaticDataSave::FromMainViewRandomStage(0);
    Open("MainView");
    OpenPreBattle();
    return;
  }
  Open("CharacterView");
}

void WardrobeLeaves::ToUpgrade() {
  TmpStaticDataSave::FromClothingToUpgrade(EditingRole());
  CloseWardrobe();
  Open("UpgradeView");
}

void WardrobeLeaves::ToPhoto() {
  const int role = EditingRole();
  CloseWardrobe();
  auto* photo = ViewMgr::ShowView(std::string("PhotographView"));
  if (!photo) {
    engine::console::Error("Wardrobe: could not open PhotographView");
    return;
  }
  photo->SendMessage("InitView", role, true);
}

}  // namespace varel::game
