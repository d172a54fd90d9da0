// individual-tower: character 2's ladder in the side-stage hub's single-character tower, the level he stands
// on fought from the pre-battle screen and won, back on the tower with the next level open.
#include <memory>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "frame/view/view_mgr.h"
#include "game/battle/tower_level_info.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/tower_widgets.h"

namespace varel::client::play {

namespace {

constexpr int kRole = 2;

game::ui::IndividualTowerView* Tower() {
  engine::GameObject* shown = game::ViewMgr::GetShownView("IndividualTowerView");
  return shown ? shown->GetComponent<game::ui::IndividualTowerView>() : nullptr;
}

engine::GameObject* Shown(engine::Button* button) {
  return button && button->gameObject()->activeInHierarchy() ? button->gameObject() : nullptr;
}

int CurrentLevel() {
  auto towers = game::IndividualTowerService::gi();
  auto* info = towers ? towers->RoleInfos.Find(kRole) : nullptr;
  return info && info->CurLevel ? info->CurLevel->StageID : 0;
}

}  // namespace

Walk IndividualTower() {
  auto fought = std::make_shared<int>(0);
  Walk walk{"individual-tower", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/branch"));
  s.push_back(Tap("ZhixianView:Entries/Tower"));
  s.push_back(TapAt("character 2's ladder", []() -> engine::GameObject* {
    auto* tower = Tower();
    if (!tower) return nullptr;
    auto it = tower->roleChooseBtn.find(kRole);
    return it == tower->roleChooseBtn.end() ? nullptr : Shown(it->second.btn.get());
  }));
  // The ladder's open level: the one its character stands on.
  s.push_back(TapAt("the ladder's open level", [fought]() -> engine::GameObject* {
    auto* tower = Tower();
    if (!tower || CurrentLevel() == 0) return nullptr;
    for (auto& item : tower->levelItems)
      if (item && item->model && item->model->StageID == CurrentLevel())
        if (engine::GameObject* at =
                Shown(item->btnNor.get()) ? Shown(item->btnNor.get()) : Shown(item->btnSpe.get())) {
          *fought = CurrentLevel();
          return at;
        }
    return nullptr;
  }));
  // The tower's tips, when they come up before the pre-battle screen, are closed as a player closes them.
  s.push_back(Poll("the level's pre-battle screen", [] {
    if (Shown("UIPreBattle:UIBottom/BtnStart")) return Outcome::Done();
    if (auto* tower = Tower())
      if (engine::GameObject* mask = Shown(tower->btnTipsMask.get()))
        mask->GetComponent<engine::Button>()->Press();
    return Outcome::Pending();
  }));
  s.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  Then(s, WinTheBattle());
  s.push_back(WaitFor(
      "the next level open", [fought] { return CurrentLevel() != 0 && CurrentLevel() != *fought; }, 60));
  s.push_back(WaitFor(
      "back on the tower", [] { return Tower() != nullptr; }, 60));
  s.push_back(TapAt("the tower's way back", []() -> engine::GameObject* {
    auto* tower = Tower();
    return tower ? Shown(tower->btnBack.get()) : nullptr;
  }));
  s.push_back(Tap("ZhixianView:Entries/Exit"));
  return walk;
}

}  // namespace varel::client::play
