/*
 * Connects the two towers to the stage and battle layers, which reach them through joins: the
 * openers of the tower screen, the level and buff lookups for a fight, and the reporting of its
 * result. An opening claims the screen's name, requests the tower data and shows the screen from
 * the last answer; when a request is refused, the asker has gone or the screen fails, the claim is
 * given back. The battle lookups read the services and the manager when called, and answer null or
 * leave fields at their defaults while those don't exist. Reporting a result or reopening a tower
 * creates the service or manager it needs first.
 */
#include "game/towers/towers_joins.h"

#include <utility>

#include "config/tables/tower_tables.h"
#include "engine/base/join.h"
#include "engine/base/log.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_joins.h"
#include "game/stages/stages_joins.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/multi_tower_service.h"
#include "proto/logic.pb.h"

namespace varel::game {

// Built on the first call, so the wiring and later callers share one instance whatever order
// static objects are set up in.
TowersJoins& TowersJoins::Get() {
  static TowersJoins joins;
  return joins;
}

namespace {

// Null after a logged error when the screen did not open; the caller still holds the claim then
// and must release it.
ui::IndividualTowerView* ShowTowerScreen() {
  auto* view = ViewMgr::ShowView<ui::IndividualTowerView>(std::any(VModel::New<ui::IndividualTowerViewModel>()));
  if (!view) engine::console::Error("IndividualTowerView: the screen did not open");
  return view;
}

// An answer that finds the asking screen left opens nothing over wherever the player went, and lets the
// claim go at once rather than at its hold's end.
auto LeftLetsGo(Opening<engine::Component> askedFrom, std::string screen) {
  // True tells the caller to stop, with the claim already released. The captures are copies
  // because this runs when an answer arrives, after the opener has returned.
  return [askedFrom, screen] {
    if (askedFrom.OpensFor(screen)) return false;
    ViewMgr::ReleaseOpening(screen);
    return true;
  };
}

// Both towers' data, then the screen; on `CurRoleID`'s ladder when asked.
void WireTowerScreen() {
  auto& towers = TowersJoins::Get();
  towers.openIndividualView = [](IndividualTowerManager& manager, bool enterRoloLevel, CallBack<> onOpen,
                                 Opening<engine::Component> askedFrom) {
    // Both services must exist before the first request: the chain below uses gi() of each without
    // a null check.
    IndividualTowerService::Create();
    MultiTowerService::Create();
    // The screen comes with the second answer: until then no other entrance opens a screen under it.
    const std::string screen = ViewMgr::NameOf<ui::IndividualTowerView>();
    // A refused claim ends the call quietly: nothing is requested and onOpen does not run.
    if (!ViewMgr::ClaimOpening(screen)) return;
    // Shared by both requests, so a refusal at either step frees the screen's name.
    CallBack<> refused([screen] { ViewMgr::ReleaseOpening(screen); });
    auto left = LeftLetsGo(askedFrom, screen);
    engine::Ref<IndividualTowerManager> self(&manager);
    auto afterTower = [self, enterRoloLevel, onOpen, refused, screen, left] {
      // Tested after each answer, since the player can leave the asking screen during either wait.
      if (left()) return;
      MultiTowerService::gi()->RequestMultiTowerData(CallBack<>([self, enterRoloLevel, onOpen, screen, left] {
        if (left()) return;
        auto* view = ShowTowerScreen();
        if (!view) {
          ViewMgr::ReleaseOpening(screen);
          return;
        }
        // CurRoleID is read now, not when the opening was asked for. If the manager is gone the
        // screen stays open without the jump, and onOpen still runs.
        if (enterRoloLevel && self) view->SwitchToLevels(self->CurRoleID);
        if (onOpen) onOpen();
      }), refused);
    };
    IndividualTowerService::gi()->RequestTowerData(CallBack<>(afterTower), refused);
  };
  // Same claim and release steps as above, but with one request: the individual tower's data is
  // not asked for on this way in.
  towers.openMultiTowerDirectly = [](IndividualTowerManager&, CallBack<> onOpen,
                                     Opening<engine::Component> askedFrom) {
    MultiTowerService::Create();
    const std::string screen = ViewMgr::NameOf<ui::IndividualTowerView>();
    if (!ViewMgr::ClaimOpening(screen)) return;
    auto left = LeftLetsGo(askedFrom, screen);
    MultiTowerService::gi()->RequestMultiTowerData(CallBack<>([onOpen, screen, left] {
      if (left()) return;
      auto* view = ShowTowerScreen();
      if (!view) {
        ViewMgr::ReleaseOpening(screen);
        return;
      }
      // The switch comes before onOpen, so the callback finds the screen already on the multi
      // tower's level.
      view->SwitchToCurMultiLevel();
      if (onOpen) onOpen();
    }), CallBack<>([screen] { ViewMgr::ReleaseOpening(screen); }));
  };
  // False means there is no manager and nothing was started. True means the manager was asked, not
  // that the screen is open.
  StagesJoins::Get().openIndividualTower = [](CallBack<> onOpen, Opening<engine::Component> asker) {
    auto tower = IndividualTowerManager::gi();
    if (!tower) return false;
    tower->OpenIndividualView(0, std::move(onOpen), asker);
    return true;
  };
}

// A tower fight is set up from the level the towers keep and reports its win to the tower it was fought in.
void WireTowerBattles() {
  auto& battles = BattleJoins::Get();
  battles.towerLevel = [](FightType type, int stageId) -> std::shared_ptr<const TowerLevelInfo> {
    // An individual fight goes from stage row to RoleId to that character's CurLevel. Any other
    // type takes the manager's CurLevelInfo, and stageId plays no part.
    if (type == FightType::Individual) {
      auto stages = SingleStageDB::gi();
      auto row = stages ? stages->GetDataById(stageId) : nullptr;
      auto towers = IndividualTowerService::gi();
      if (!row || !towers) return nullptr;
      auto it = towers->RoleInfos.find(row->RoleId);
      return it == towers->RoleInfos.end() ? nullptr : it->second.CurLevel;
    }
    auto manager = IndividualTowerManager::gi();
    return manager ? manager->CurLevelInfo : nullptr;
  };
  battles.towerStartBuffs = [] {
    TowerStartBuffs buffs;
    if (auto manager = IndividualTowerManager::gi()) buffs.clothesBuff = manager->CurBuffInfo;
    if (auto multi = MultiTowerService::gi()) {
      buffs.wishBuffs = multi->CurBuffs;
      // 0 means no one-time buff is waiting. It is added to the copy, so held buffs 3 and 5 with a
      // waiting 9 give the fight 3, 5, 9 while CurBuffs keeps two entries.
      if (multi->NextStageOnceBuffId != 0) buffs.wishBuffs.push_back(multi->NextStageOnceBuffId);
      buffs.skillClothId = multi->SelectedClothId;
    }
    return buffs;
  };
  // Null both when the service does not exist and when the character has no entry yet.
  battles.towerRoleState = [](int roleId) -> std::shared_ptr<const MultiTowerRoleInfo> {
    auto multi = MultiTowerService::gi();
    if (!multi) return nullptr;
    auto it = multi->RoleInfoDict.find(roleId);
    return it == multi->RoleInfoDict.end() ? nullptr : it->second;
  };
  battles.individualTowerResult = [](int stageId, BattleJoins::IndividualResult callback) {
    IndividualTowerService::Create();
    IndividualTowerService::gi()->GotBattleResult(stageId, true, std::move(callback));
  };
  battles.multiTowerResult = [](int stageId, const std::vector<MultiTowerRoleInfo>& roles,
                           BattleJoins::MultiResult callback) {
    MultiTowerService::Create();
    MultiTowerService::gi()->GotBattleResult(stageId, true, roles, std::move(callback));
  };
  // Every type other than MultiTower goes back through the individual opener.
  battles.reopenTower = [](FightType type) {
    IndividualTowerManager::Create(false);
    if (type == FightType::MultiTower) IndividualTowerManager::gi()->OpenMultiTowerDirectly();
    else IndividualTowerManager::gi()->OpenIndividualView(1);
  };
}

}  // namespace

// Stores the functions without running them: no service is created and no data requested until a
// join is called.
void WireTowersJoins() {
  const engine::joins::WiringStep step("WireTowersJoins");
  WireTowerScreen();
  WireTowerBattles();
}

}  // namespace varel::game
