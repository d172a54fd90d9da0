// multi-tower: the tower screen turned to the multi-character tower from its fan, its open stage fought by the
// team from the pre-battle screen and won, and the next stage open; a stage that offers wishes (every third)
// brings the wish panel back on the tower, where the lasting wish is taken and fills a wish slot, while after
// another stage (a returning player's) no panel comes.
#include <algorithm>
#include <memory>

#include "apps/varel/play/walks.h"
#include "config/tables/tower_tables.h"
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

// Whether the multi tower's stage offers wishes once won, as its row tells.
bool OffersWishes(int stage) {
  auto rows = varel::game::DeepDreamStageDataDB::gi();
  auto row = rows ? rows->GetDataById(stage) : nullptr;
  return row && !row->WishBuffLibrary.empty();
}

// How many wish slots hold `wish`.
int Held(int wish) {
  auto multi = game::MultiTowerService::gi();
  return multi ? static_cast<int>(std::count(multi->CurBuffs.begin(), multi->CurBuffs.end(), wish)) : 0;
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
  s.push_back(NextLevelOpen(CurrentStage, fought));
  auto held = std::make_shared<int>(0);
  std::vector<Step> wish;
  wish.push_back(WaitFor("the wish panel offering the cleared stage's wishes", [held] {
    auto* tower = TowerScreen();
    *held = Held(kWish);
    return tower && Shown(tower->titleSeleting.get()) && Offer(1) && Offer(2) && Offer(kWish);
  }, 60));
  wish.push_back(TapAt("the lasting wish", []() -> engine::GameObject* {
    auto* offer = Offer(kWish);
    return offer ? Shown(offer->tgl.get()) : nullptr;
  }));
  wish.push_back(TapAt("the wish's confirm", []() -> engine::GameObject* {
    auto* tower = TowerScreen();
    return tower ? Shown(tower->btnSelectConfirm.get()) : nullptr;
  }));
  wish.push_back(WaitFor("the wish in one more slot, shown there, the panel closed", [held] {
    auto* tower = TowerScreen();
    if (!tower || Shown(tower->selectBuffPanel.get()) || Held(kWish) != *held + 1) return false;
    return std::any_of(tower->curBuffItems.begin(), tower->curBuffItems.end(),
                       [](const auto& item) { return item && item->Model && item->Model->BuffId == kWish && Shown(item.get()); });
  }));
  ThenIf(s, [fought] { return OffersWishes(*fought); }, std::move(wish));
  s.push_back(Check("no wish panel after a stage that offers none", [fought]() -> std::optional<std::string> {
    auto* tower = TowerScreen();
    if (OffersWishes(*fought) || !tower || !Shown(tower->selectBuffPanel.get())) return std::nullopt;
    return "the wish panel is shown";
  }));
  Then(s, LeaveTheTowers());
  return walk;
}

}  // namespace varel::client::play
