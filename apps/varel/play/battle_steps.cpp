// The stretches several walks share: a stage's or a mini-game's node on its map, an activity's map, a stage's
// story read, the tower screen's ways in, to a level and out, and a battle fought to its win.
#include <fmt/format.h>

#include <functional>
#include <string>

#include "apps/varel/play/walk.h"
#include "account/account_data_service.h"
#include "config/level_walk.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/tower_level_info.h"
#include "game/battle/view/battle_view.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/hub/zhixian_view.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/stage_data.h"
#include "game/story/game_story_manager.h"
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

namespace {

// The node on `map` that `pick` accepts, tapped.
Step TapNodeWhere(std::string what, std::string map, std::function<bool(const game::ui::StageMapNodeView&)> pick) {
  return TapAt(std::move(what), [map = std::move(map), pick = std::move(pick)] {
    return FindUnder(map + ":", [&pick](engine::GameObject* object) -> engine::GameObject* {
      auto* node = object->GetComponent<game::ui::StageMapNodeView>();
      return node && node->model && node->btnEnter && pick(*node) ? node->btnEnter->gameObject() : nullptr;
    });
  });
}

Step TapNodeOn(const std::string& map, int stage) {
  return TapNodeWhere(fmt::format("the node of stage {} on {}", stage, map), map, [stage](const auto& node) {
    return node.model->data && node.model->data->StageID == stage;
  });
}

}  // namespace

Step TapStageNode(int stage) { return TapNodeOn("StageMapView", stage); }

Step TapActivityStageNode(int stage) { return TapNodeOn("ActivityMapView", stage); }

Step TapMiniGameNode(game::StageMapNodeState state, int funcId) {
  return TapNodeWhere(fmt::format("the map's mini-game node {} of kind {}", funcId, static_cast<int>(state)),
                      "StageMapView", [state, funcId](const auto& node) {
                        return node.model->state == state && node.model->funcId == funcId;
                      });
}

std::vector<Step> OpenActivityMap(int activity) {
  std::vector<Step> steps;
  steps.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/branch"));
  // The hub's activity buttons follow the registry's list of the activities it shows.
  steps.push_back(TapAt(fmt::format("the hub's button of activity {}", activity), [activity]() -> engine::GameObject* {
    auto* hub = game::ViewMgr::GetView<game::ZhixianView>();
    auto registry = game::ActivityStateService::gi();
    if (!hub || !registry || !Shown("ZhixianView:")) return nullptr;
    const auto& listed = registry->ActivityInfos;
    for (size_t i = 0; i < listed.size(); ++i) {
      if (!listed[i] || listed[i]->Id != activity) continue;
      auto held = hub->createdBtns.find(static_cast<int>(i));
      engine::GameObject* button = held != hub->createdBtns.end() ? held->second.get() : nullptr;
      return button && button->activeInHierarchy() ? button : nullptr;
    }
    return nullptr;
  }));
  steps.push_back(WaitForShown("ActivityMapView:", 60));
  return steps;
}

engine::Button* StoryWindowButton(const char* path) {
  engine::GameObject* part = StoryWindowPart(path);
  return part ? part->GetComponent<engine::Button>() : nullptr;
}

engine::GameObject* StoryWayOn() {
  for (const char* path : {"SceneWindow/ClickChoice/Choice/ChoiceBtn_0", "SceneWindow/SendGift/Choice/Button_0",
                           "SceneWindow/Acount/Confirm"})
    if (engine::Button* button = StoryWindowButton(path)) return button->gameObject();
  if (engine::GameObject* reaction = StoryWindowPart("SceneWindow/SendGiftRoleFeel")) return reaction;
  engine::Button* scene = StoryWindowButton("SceneWindow/ClickBackground");
  return scene ? scene->gameObject() : nullptr;
}

Step ReadTheStory(std::string what, std::function<bool()> until, double seconds) {
  return Play(std::move(what), [until = std::move(until), guide = GuideTaps()](Hand& hand) {
    if (until()) return Outcome::Done();
    if (auto playing = guide(hand)) return *playing;
    if (engine::GameObject* back = Shown("ClothingView:BackBtn")) return KeepGoing(hand.Tap(back));
    if (engine::GameObject* on = StoryWayOn()) return KeepGoing(hand.Tap(on));
    return Outcome::Pending("the story's scene is not shown");
  }, seconds);
}

namespace {

bool InBattle() { return Battle() != nullptr; }

}  // namespace

std::vector<Step> PlayTheStoryAndItsBattle(const std::string& map) {
  std::vector<Step> steps;
  steps.push_back(ReadTheStory("the story up to its battle", InBattle, 120));
  Then(steps, WinTheBattle());
  steps.push_back(WaitFor("the story going on after the battle",
                          [] { return StoryWindowButton("SceneWindow/ClickBackground") != nullptr; }, 60));
  steps.push_back(ReadTheStory("the story after the battle, to " + map,
                               [map] { return Shown(map + ":") != nullptr; }, 120));
  return steps;
}

std::vector<Step> StartActivityStage(int activity, int stage, std::shared_ptr<int> vitality) {
  std::vector<Step> steps = OpenActivityMap(activity);
  steps.push_back(TapActivityStageNode(stage));
  steps.push_back(WaitForShown("UIPreBattle:UIBottom/BtnStart"));
  steps.push_back(Check("the vitality before the start", [vitality]() -> std::optional<std::string> {
    *vitality = Vitality();
    return std::nullopt;
  }));
  steps.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  return steps;
}

int Vitality() {
  auto account = game::AccountDataService::gi();
  return account ? account->getAccountData().vitality : -1;
}

bool StagePassed(int stage) {
  auto chapters = game::ChapterService::gi();
  auto record = chapters ? chapters->GetMainStageData(stage) : nullptr;
  return record && record->IsPassed();
}

bool ActivityStagePassed(int stage) {
  auto service = game::ActivityStageMapService::gi();
  auto record = service ? service->GetActivityStageData(stage) : nullptr;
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

Step NextLevelOpen(std::function<int()> open, std::shared_ptr<int> fought) {
  return Poll(
      "the next level open",
      [open = std::move(open), fought] {
        if (open() == game::level_walk::Plus(*fought, 1)) return Outcome::Done();
        return Outcome::Pending(fmt::format("level {} is open after {}", open(), *fought));
      },
      60);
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
  steps.push_back(Play("turning on the battle's auto play", [](Hand& hand) {
    auto view = game::BattleView::gi();
    if (!view || !view->model || !view->model->battleIsStart) return Outcome::Pending("the battle has not started");
    if (!BattlePart("Top/Auto")) return Outcome::Done();
    engine::GameObject* tgl = BattlePart("Top/Auto/TglAuto");
    auto* toggle = tgl ? tgl->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle) return Outcome::Pending("the auto play's toggle is not shown");
    if (toggle->isOn()) return Outcome::Done();
    return KeepGoing(hand.Tap(tgl));
  }));
  steps.push_back(Play(
      "the battle's verdict",
      [guide = GuideTaps()](Hand& hand) {
        if (auto playing = guide(hand); playing && playing->failed()) return *playing;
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
  steps.push_back(Play("the win screen's leave button", [](Hand& hand) {
    engine::GameObject* shown = game::ViewMgr::GetShownView("BattleWinView");
    auto* win = shown ? shown->GetComponent<game::BattleWinView>() : nullptr;
    if (!win) return hand.Completed() ? Outcome::Done() : Outcome::Failed("the win screen went away");
    for (engine::Button* leave : {win->btnConfirmB.get(), win->btnConfirmY.get()})
      if (leave && leave->gameObject()->activeInHierarchy()) return KeepGoing(hand.Tap(leave->gameObject()));
    if (win->btnLevelUp2Drops && win->btnLevelUp2Drops->gameObject()->activeInHierarchy())
      return KeepGoing(hand.Tap(win->btnLevelUp2Drops->gameObject()));
    return Outcome::Pending("no way on from the win screen is shown");
  }));
  return steps;
}

}  // namespace varel::client::play
