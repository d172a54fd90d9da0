// story-stage: chapter 1's story stage 104 from the stage map: its story played (a choice, the wardrobe it opens,
// then the battle it leads into), the battle won, the story played on to its end and the stage passed on the map.
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "game/battle/view/battle_view.h"

namespace varel::client::play {

namespace {

constexpr int kStage = 104;

bool InBattle() {
  auto view = game::BattleView::gi();
  return view && view->gameObject()->activeInHierarchy();
}

}  // namespace

Walk StoryStage() {
  Walk walk{"story-stage", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/Battle"));
  s.push_back(WaitForShown("StageMapView:"));
  s.push_back(Check("the stage not passed yet", []() -> std::optional<std::string> {
    if (StagePassed(kStage)) return "already passed";
    return std::nullopt;
  }));
  s.push_back(TapStageNode(kStage));
  s.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  s.push_back(ReadTheStory("the story up to its battle", InBattle, 120));
  Then(s, WinTheBattle());
  s.push_back(WaitFor("the story going on after the battle",
                      [] { return StoryWindowButton("SceneWindow/ClickBackground") != nullptr; }, 60));
  s.push_back(ReadTheStory("the story after the battle, to the stage map",
                           [] { return Shown("StageMapView:") != nullptr; }, 120));
  s.push_back(WaitFor("the stage passed on the map", [] { return StagePassed(kStage); }));
  s.push_back(Tap("StageMapView:Top/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
