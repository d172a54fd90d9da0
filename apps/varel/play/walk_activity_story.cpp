// activity-story: the story stage of the running stage-map activity, from its map: its story read up to the
// battle it leads into, the battle won, the story read on to its end and the stage passed on the map.
#include <optional>
#include <string>

#include "apps/varel/play/walks.h"

namespace varel::client::play {

namespace {

constexpr int kActivity = 30;
constexpr int kStage = 8103;

}  // namespace

Walk ActivityStory() {
  Walk walk{"activity-story", {}};
  auto& s = walk.steps;
  Then(s, OpenActivityMap(kActivity));
  s.push_back(Check("the story stage not passed yet", []() -> std::optional<std::string> {
    if (ActivityStagePassed(kStage)) return "already passed";
    return std::nullopt;
  }));
  s.push_back(TapActivityStageNode(kStage));
  s.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  s.push_back(ReadTheStory("the story up to its battle", InBattle, 120));
  Then(s, WinTheBattle());
  s.push_back(WaitFor("the story going on after the battle",
                      [] { return StoryWindowButton("SceneWindow/ClickBackground") != nullptr; }, 60));
  s.push_back(ReadTheStory("the story after the battle, to the activity's map",
                           [] { return Shown("ActivityMapView:") != nullptr; }, 120));
  s.push_back(WaitFor("the story stage passed on the activity's map", [] { return ActivityStagePassed(kStage); }));
  s.push_back(Tap("ActivityMapView:Top/BtnBack"));
  s.push_back(Tap("ZhixianView:Entries/Exit"));
  return walk;
}

}  // namespace varel::client::play
