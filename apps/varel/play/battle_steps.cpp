// The stretches several walks share: a stage's node on its map, the tower screen's ways in, to a level and
// out, and a battle fought to its win.
#include <fmt/format.h>

#include "apps/varel/play/walk.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/tower_level_info.h"
#include "game/battle/view/battle_view.h"
#include "game/stages/chapter_service.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/stage_data.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/tower_widgets.h"

namespace varel::client::play {

namespace {

// The battle screen's own object, once it is shown.
engine::GameObject* Battle() {
  auto view = game::BattleView::gi();
  return view && view->gameObject()->activeInHierarchy() ? view->gameObject() : nullptr;
}

engine::GameObject* BattlePart(const char* path) {
  engine::GameObject* battle = Battle();
  engine::Transform* part = battle ? battle->transform()->Find(path) : nullptr;
  return part && part->gameObject()->activeInHierarchy() ? part->gameObject() : nullptr;
}

}  // namespace

Step TapStageNode(int stage) {
  return TapAt(fmt::format("the map's node of stage {}", stage), [stage] {
    return FindUnder("StageMapView:", [stage](engine::GameObject* object) -> engine::GameObject* {
      auto* node = object->GetComponent<game::ui::StageMapNodeView>();
      if (node && node->model && node->model->data && node->model->data->StageID == stage && node->btnEnter)
        return node->btnEnter->gameObject();
      return nullptr;
    });
  });
}

bool StagePassed(int stage) {
  auto chapters = game::ChapterService::gi();
  auto record = chapters ? chapters->GetMainStageData(stage) : nullptr;
  return record && record->IsPassed();
}

game::ui::IndividualTowerView* TowerScreen() {
  engine::GameObject* shown = game::ViewMgr::GetShownView("IndividualTowerView");
  return shown ? shown->GetComponent<game::ui::IndividualTowerView>() : nullptr;
}

std::vector<Step> OpenTheTowers() {
  return {Tap("MainView:Canvas/Panel/UI/BottomRightBtns/branch"), Tap("ZhixianView:Entries/Tower")};
}

Step TapTowerLevel(std::string what, bool multi, std::function<int()> stage, std::shared_ptr<int> fought) {
  return TapAt(std::move(what), [multi, stage = std::move(stage), fought]() -> engine::GameObject* {
    auto* tower = TowerScreen();
    const int open = stage();
    if (!tower || open == 0) return nullptr;
    auto shown = [](engine::Button* b) { return b && b->gameObject()->activeInHierarchy() ? b->gameObject() : nullptr; };
    for (auto& item : multi ? tower->topLevelItems : tower->levelItems)
      if (item && item->model && item->model->StageID == open)
        if (engine::GameObject* at = shown(item->btnNor.get()) ? shown(item->btnNor.get()) : shown(item->btnSpe.get())) {
          *fought = open;
          return at;
        }
    return nullptr;
  });
}

std::vector<Step> LeaveTheTowers() {
  return {WaitFor(
              "back on the tower", [] { return TowerScreen() != nullptr; }, 60),
          TapAt("the tower's way back",
                []() -> engine::GameObject* {
                  auto* tower = TowerScreen();
                  engine::Button* back = tower ? tower->btnBack.get() : nullptr;
                  return back && back->gameObject()->activeInHierarchy() ? back->gameObject() : nullptr;
                }),
          Tap("ZhixianView:Entries/Exit")};
}

std::vector<Step> WinTheBattle(int stars) {
  std::vector<Step> steps;
  steps.push_back(WaitFor("the battle screen", [] { return BattlePart("Top") != nullptr; }, 60));
  // A battle with a tutorial of its own hides the auto play; its units still fight, only their ultimates wait.
  steps.push_back(Poll("turning on the battle's auto play", [] {
    auto view = game::BattleView::gi();
    if (!view || !view->model || !view->model->battleIsStart) return Outcome::Pending();
    if (!BattlePart("Top/Auto")) return Outcome::Done();
    engine::GameObject* tgl = BattlePart("Top/Auto/TglAuto");
    auto* toggle = tgl ? tgl->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle || !toggle->IsInteractable()) return Outcome::Pending();
    if (!toggle->isOn()) toggle->isOn(true);
    return Outcome::Done();
  }));
  steps.push_back(Poll(
      "the battle's verdict",
      [guide = GuideTaps()] {
        guide();
        auto view = game::BattleView::gi();
        if (!view || !view->verdict) return Outcome::Pending();
        return *view->verdict ? Outcome::Done() : Outcome::Failed("the battle was lost");
      },
      180));
  steps.push_back(WaitForShown("BattleWinView:", 60));
  if (stars >= 0)
    steps.push_back(Poll(fmt::format("{} stars on the win screen", stars), [stars] {
      engine::GameObject* shown = game::ViewMgr::GetShownView("BattleWinView");
      auto* win = shown ? shown->GetComponent<game::BattleWinView>() : nullptr;
      int lit = 0;
      if (win)
        for (const auto& star : win->stars) lit += star && star->activeInHierarchy() ? 1 : 0;
      return lit == stars ? Outcome::Done() : Outcome::Pending();
    }, 10));
  // The level-up page, when the win brought one, goes on to the drops with a tap anywhere.
  steps.push_back(Poll("the win screen's leave button", [] {
    engine::GameObject* shown = game::ViewMgr::GetShownView("BattleWinView");
    auto* win = shown ? shown->GetComponent<game::BattleWinView>() : nullptr;
    if (!win) return Outcome::Failed("the win screen went away");
    for (engine::Button* leave : {win->btnConfirmB.get(), win->btnConfirmY.get()})
      if (leave && leave->gameObject()->activeInHierarchy() && leave->Press()) return Outcome::Done();
    if (win->btnLevelUp2Drops) win->btnLevelUp2Drops->Press();
    return Outcome::Pending();
  }));
  return steps;
}

}  // namespace varel::client::play
