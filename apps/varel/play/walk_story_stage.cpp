// story-stage: chapter 1's story stage 104 from the stage map: its story played (a choice, the wardrobe it opens,
// then the battle it leads into), the battle won, the story played on to its end, the stage passed on the map and
// its coins taken from the reward popup over the map; a returning player plays it again, passed already, for the
// same pay. The stage opens behind the cave 103: an account that has not passed the cave yet wins it first, as
// its player would.
#include "apps/varel/play/walks.h"

namespace varel::client::play {

namespace {

constexpr int kCave = 103;
constexpr int kStage = 104;

}  // namespace

Walk StoryStage() {
  Walk walk{"story-stage", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/Battle"));
  s.push_back(WaitForShown("StageMapView:"));
  {
    std::vector<Step> cave;
    cave.push_back(TapStageNode(kCave));
    cave.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
    Then(cave, WinTheBattle());
    cave.push_back(WaitFor(
        "the cave passed on the map", [] { return Shown("StageMapView:") && StagePassed(kCave); }, 60));
    auto closed = [] { return !StagePassed(kCave); };
    ThenIf(s, closed, std::move(cave));
  }
  s.push_back(TapStageNode(kStage));
  s.push_back(Tap("UIPreBattle:UIBottom/BtnStart"));
  Then(s, PlayTheStoryAndItsBattle("StageMapView"));
  s.push_back(WaitFor("the stage passed on the map", [] { return StagePassed(kStage); }));
  // The stage's table row pays 100 coins and names no first drop.
  Then(s, RewardsTaken("the stage's coins", "gold:100"));
  s.push_back(Tap("StageMapView:Top/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
