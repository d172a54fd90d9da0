// multi-tower: the tower screen turned to the multi-character tower from its fan, its open stage fought by the
// team from the pre-battle screen and won; back on the tower the wish panel offers the stage's wishes, the
// lasting one is taken and fills the first wish slot.
#include <fmt/format.h>

#include <memory>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "game/battle/tower_level_info.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/multi_tower_service.h"
#include "game/towers/tower_widgets.h"

namespace varel::client::play {

namespace {

constexpr int kWish = 3;  // lasting: taken without a character to aim it at

template <class Control>
engine::GameObject* Shown(Control* control) {
  return control && control->gameObject()->activeInHierarchy() ? control->gameObject() : nullptr;
}
engine::GameObject* Shown(engine::GameObject* object) {
  return object && object->activeInHierarchy() ? object : nullptr;
}

int CurrentStage() {
  auto multi = game::MultiTowerService::gi();
  return multi && multi->CurLevelInfo ? multi->CurLevelInfo->StageID : 0;
}

// The wish panel's offer of `wish`, once shown.
game::ui::MultiTowerBuff* Offer(int wish) {
  auto* tower = TowerScreen();
  if (!tower || !Shown(tower->selectBuffPanel.get())) return nullptr;
  for (auto& item : tower->newBuffItems)
    if (item && item->Model && item->Model->BuffId == wish && Shown(item.get())) return item.get();
  return nullptr;
}

}  // namespace

Walk MultiTower() {
  auto fought = std::make_shared<int>(0);
  Walk walk{"multi-tower", {}};
  auto& s = walk.steps;
  Then(s, OpenTheTowers());
  s.push_back(TapAt("the fan's multi-character tower", []() -> engine::GameObject* {
    auto* tower = TowerScreen();
    return tower ? Shown(tower->multiEntryBtn.get()) : nullptr;
  }));
  s.push_back(TapTowerLevel("the multi tower's open stage", true, [] {
    auto* tower = TowerScreen();
    return tower && Shown(tower->multiUI.get()) ? CurrentStage() : 0;
  }, fought));
  s.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  Then(s, WinTheBattle());
  // The tower's stages follow in their numbers' order.
  s.push_back(Poll(
      "the next stage open",
      [fought] {
        if (CurrentStage() == *fought + 1) return Outcome::Done();
        return Outcome::Pending(fmt::format("stage {} is open after {}", CurrentStage(), *fought));
      },
      60));
  s.push_back(WaitFor("the wish panel offering the cleared stage's wishes", [] {
    auto* tower = TowerScreen();
    return tower && Shown(tower->titleSeleting.get()) && Offer(1) && Offer(2) && Offer(kWish);
  }, 60));
  s.push_back(TapAt("the lasting wish", []() -> engine::GameObject* {
    auto* offer = Offer(kWish);
    return offer ? Shown(offer->tgl.get()) : nullptr;
  }));
  s.push_back(TapAt("the wish's confirm", []() -> engine::GameObject* {
    auto* tower = TowerScreen();
    return tower ? Shown(tower->btnSelectConfirm.get()) : nullptr;
  }));
  s.push_back(WaitFor("the wish in the first slot, the panel closed", [] {
    auto* tower = TowerScreen();
    auto multi = game::MultiTowerService::gi();
    if (!tower || !multi || Shown(tower->selectBuffPanel.get()) || tower->curBuffItems.empty()) return false;
    auto& first = tower->curBuffItems.front();
    return !multi->CurBuffs.empty() && multi->CurBuffs.front() == kWish && first && first->Model &&
           first->Model->BuffId == kWish;
  }));
  Then(s, LeaveTheTowers());
  return walk;
}

}  // namespace varel::client::play
