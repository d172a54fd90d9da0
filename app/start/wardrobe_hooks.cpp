// The wardrobe's and the workshop's reach above them: the stage of the pre-battle data the wardrobe
// stored, for the way back to a daily stage; the way back from a star-up material's source; the redraw of
// the workshop's edited outfit button; the chapters service for the star-up panel's one-click sweep.
#include <any>
#include <memory>
#include <string>

#include "app/start/top_wiring.h"
#include "config/tables/outfit_tables.h"
#include "engine/base/join.h"
#include "engine/base/log.h"
#include "frame/items/equip_item.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/items/tmp_static_data_save.h"
#include "game/stages/chapter_service.h"
#include "game/stages/sweep_response.h"
#include "game/stages/sweep_view.h"
#include "game/wardrobe/wardrobe_joins.h"
#include "game/workshop/workshop_joins.h"
#include "game/workshop/workshop_panels.h"

namespace varel::game {
namespace {

// Looks the outfit up by id in the inventory on each call; an id that is not owned gives null.
std::shared_ptr<EquipItem> Current(int id) {
  const auto* record = InventoryService::EquipItemInventory.Find(id);
  return record ? *record : nullptr;
}

// The action captures nothing and reads `upgradeItem` only when it runs, so one static object
// serves every caller. `returnActionFor` has to store the item before handing the action out.
CallBack<> BackToUpgrade() {
  static const CallBack<> action([] {
    const auto& kept = TmpStaticDataSave::upgradeItem;
    auto outfits = ItemEquipDB::gi();
    auto row = kept && outfits ? outfits->GetDataById(kept->id) : nullptr;
    // Passes the record the inventory holds now, not the pointer stored on leaving, which may be
    // out of date after a sweep.
    TmpStaticDataSave::TargetEquipItem(kept ? Current(kept->id) : nullptr);
    // The role comes from the outfit's table row; with no kept item, no table or no row it is 0.
    TmpStaticDataSave::FromClothingToUpgrade(row ? row->RoleId : 0);
    if (!ViewMgr::ShowView(std::string("UpgradeView"))) engine::console::Error("Workshop: could not open UpgradeView");
  });
  return action;
}

// Works as `BackToUpgrade` does, except that the item can only be handed over once the view is
// open, and it goes back as it was stored, without a fresh look-up.
CallBack<> BackToTailor() {
  static const CallBack<> action([] {
    auto* view = ViewMgr::ShowView(std::string("TailorView"));
    if (!view) {
      engine::console::Error("Workshop: could not open TailorView");
      return;
    }
    if (auto* recipe = view->GetComponentInChildren<TailorRecipeControl>(true))
      recipe->Init(TmpStaticDataSave::tailorItem);
  });
  return action;
}

}  // namespace

// The lambdas fetch their services and controllers when called, so this step can run before any of
// those exist.
void top::WireWardrobe() {
  const engine::joins::WiringStep step("top::WireWardrobe");
  WardrobeJoins::Get().prebattleStageId = [](const std::any& stored) {
    // The pointer form of `any_cast` gives null instead of throwing. An empty value, another type
    // and a null model all end as stage 0.
    const auto* model = std::any_cast<std::shared_ptr<UIPreBattleModel>>(&stored);
    return model && *model ? (*model)->StageID : 0;
  };
  auto& workshop = WorkshopJoins::Get();
  workshop.returnActionFor = [](const std::string& viewType) -> CallBack<> {
    if (viewType == "UpgradeView") {
      auto controller = UpgradeController::gi();
      TmpStaticDataSave::upgradeItem = controller ? controller->m_equipItem : nullptr;
      return BackToUpgrade();
    }
    if (viewType == "TailorView") {
      auto* recipe = engine::FindObjectOfType<TailorRecipeControl>();
      TmpStaticDataSave::tailorItem = recipe ? recipe->_equipItem : nullptr;
      return BackToTailor();
    }
    // Any other view name gets an empty action and stores nothing.
    return {};
  };
  workshop.refreshEditedButton = [](engine::GameObject* button, int changedId,
                                    const std::shared_ptr<EquipItem>& current) {
    auto* cell = button ? button->GetComponent<ItemBtn>() : nullptr;
    // Compares ids, not pointers, as `current` may be another object for the same outfit. False
    // means the button was not redrawn.
    if (!cell || !cell->_equipItem || cell->_equipItem->id != changedId) return false;
    cell->UpdateUpgradeBtn(current);
    return true;
  };
  workshop.canSweep = [](int stageId) {
    auto chapters = ChapterService::gi();
    return chapters && chapters->StageCanSweep(stageId, -1);
  };
  // Without the chapters service `failed` runs before this returns. Neither callback is tested, so
  // both must be set: calling an empty `std::function` throws.
  workshop.sweep = [](int stageId,
                      std::function<void(std::vector<std::vector<std::pair<int, int64_t>>>, std::any)> done,
                      std::function<void()> failed) {
    auto chapters = ChapterService::gi();
    if (!chapters) {
      failed();
      return;
    }
    chapters->SweepMainStage(stageId, 1, CallBack<std::shared_ptr<SweepResponseData>>([done](std::shared_ptr<SweepResponseData> data) {
                               std::vector<std::vector<std::pair<int, int64_t>>> drops;
                               if (data)
                                 for (const auto& result : data->results) {
                                   // One row for each result, even one without drops: results with
                                   // drops {(5, 1)} and {} give two rows, the second empty.
                                   auto& row = drops.emplace_back();
                                   for (const auto& drop : result.drops) row.emplace_back(drop.id, drop.amount);
                                 }
                               // A null response still counts as done, with no rows. The `any`
                               // holds exactly the shared pointer type that `showResults` casts
                               // to, so the two must change together.
                               done(std::move(drops), std::any(data));
                             }),
                             false, CallBack<>([failed] { failed(); }));
  };
  // Joins the results of several sweeps into one list, skipping null responses and values of other
  // types: responses with 2 and 3 results open the view with a count of 5.
  workshop.showResults = [](const std::vector<std::any>& results, Opening<engine::Component> asker) {
    SweepResponseData all;
    for (const auto& held : results)
      if (const auto* data = std::any_cast<std::shared_ptr<SweepResponseData>>(&held); data && *data)
        all.results.insert(all.results.end(), (*data)->results.begin(), (*data)->results.end());
    ui::ShowSweepView(static_cast<int>(all.results.size()), all, asker);
  };
}

}  // namespace varel::game
