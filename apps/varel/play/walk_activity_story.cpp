// activity-story: the story stage of the running stage-map activity, from its map: its story read up to the
// battle it leads into, the battle won, the story read on to its end, the stage passed on the map (again, by a
// returning player), its vitality spent and its coins taken from the reward popup.
#include <memory>

#include "apps/varel/play/walks.h"

namespace varel::client::play {

namespace {

constexpr int kActivity = 30;
constexpr int kStage = 8103;

}  // namespace

Walk ActivityStory() {
  Walk walk{"activity-story", {}};
  auto& s = walk.steps;
  auto vitality = std::make_shared<int>(-1);
  Then(s, StartActivityStage(kActivity, kStage, vitality));
  Then(s, PlayTheStoryAndItsBattle("ActivityMapView"));
  s.push_back(WaitFor("the story stage passed on the activity's map, its vitality spent",
                      [vitality] { return ActivityStagePassed(kStage) && Vitality() >= 0 && Vitality() < *vitality; }));
  // Its row of the activity's stage table pays 100 coins.
  Then(s, RewardsTaken("the story stage's coins", "gold:100"));
  s.push_back(Tap("ActivityMapView:Top/BtnBack"));
  s.push_back(Tap("ZhixianView:Entries/Exit"));
  return walk;
}

}  // namespace varel::client::play
