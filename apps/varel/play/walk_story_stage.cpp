// story-stage: chapter 1's story stage 104 from the stage map: its story played (a choice, the wardrobe it opens,
// then the battle it leads into), the battle won, the story played on to its end, the stage passed on the map and
// its coins taken from the reward popup over the map; a returning player plays it again, passed already, for the
// same pay. The stage opens behind the cave 103: an account that has not passed the cave yet wins it first, as
// its player would. Then the chapter's star boxes: the nine stars of its three passed stages reach the first
// two, which a first visit opens at once, their rewards taken; a returning player finds them opened.
#include <fmt/format.h>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"

namespace varel::client::play {

namespace {

constexpr int kCave = 103;
constexpr int kStage = 104;
constexpr const char* kBoxes = "StageMapView:TreasurePanel/Holder";

// Whether star box `n`'s claim is shown, and whether it can still be tapped.
bool BoxReached(int n) { return Shown(fmt::format("{}/Rewards/Treasure{}/collectFlag", kBoxes, n)) != nullptr; }
bool BoxOpened(int n) {
  engine::GameObject* flag = Shown(fmt::format("{}/Rewards/Treasure{}/collectFlag", kBoxes, n));
  auto* button = flag ? flag->GetComponent<engine::Button>() : nullptr;
  return button && !button->interactable();
}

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

  s.push_back(Tap("StageMapView:Top/TopRightBtns/Treasure"));
  s.push_back(WaitFor("the chapter's nine stars on its star boxes",
                      [] { return TextAt(std::string(kBoxes) + "/CurrentStar") == "9"; }));
  {
    // Box 1 pays 20 diamonds, box 2 100 gold and a vitality potion (their StageReward rows' groups).
    std::vector<Step> open;
    open.push_back(Tap(std::string(kBoxes) + "/CollectAll"));
    Then(open, RewardsTaken("the first two boxes' rewards", "diamond:20 gold:100 10001:1"));
    ThenIf(s, [] { return Shown(std::string(kBoxes) + "/CollectAll") != nullptr; }, std::move(open));
  }
  s.push_back(WaitFor("the first two boxes opened, the third short of its stars", [] {
    return BoxOpened(1) && BoxOpened(2) && !BoxReached(3) && !Shown(std::string(kBoxes) + "/CollectAll");
  }));
  s.push_back(Tap(std::string(kBoxes) + "/Close"));
  s.push_back(WaitFor("the star boxes put away", [] { return !Shown("StageMapView:TreasurePanel"); }));
  s.push_back(Tap("StageMapView:Top/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
