// individual-tower: character 2's ladder in the side-stage hub's single-character tower, the level he stands
// on fought from the pre-battle screen and won, back on the tower with the next level open.
#include <memory>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "game/battle/tower_level_info.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/tower_widgets.h"

namespace varel::client::play {

namespace {

constexpr int kRole = 2;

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
  Then(s, OpenTheTowers());
  s.push_back(TapAt("character 2's ladder", []() -> engine::GameObject* {
    auto* tower = TowerScreen();
    if (!tower) return nullptr;
    auto it = tower->roleChooseBtn.find(kRole);
    return it == tower->roleChooseBtn.end() ? nullptr : Shown(it->second.btn.get());
  }));
  // The ladder's open level: the one its character stands on.
  s.push_back(TapTowerLevel("the ladder's open level", false, CurrentLevel, fought));
  // The tower's tips, when they come up before the pre-battle screen, are closed as a player closes them.
  s.push_back(Play("the level's pre-battle screen", [](Hand& hand) {
    if (Shown("UIPreBattle:UIBottom/BtnStart")) return Outcome::Done();
    if (auto* tower = TowerScreen())
      if (engine::GameObject* mask = Shown(tower->btnTipsMask.get())) return KeepGoing(hand.Tap(mask));
    return Outcome::Pending("the pre-battle screen is not shown");
  }));
  s.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  Then(s, WinTheBattle());
  s.push_back(NextLevelOpen(CurrentLevel, fought));
  Then(s, LeaveTheTowers());
  return walk;
}

}  // namespace varel::client::play
