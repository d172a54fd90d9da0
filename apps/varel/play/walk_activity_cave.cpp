// activity-cave: the fight stage of the running stage-map activity, from the side-stage hub's button to its
// map, won from its pre-battle screen (again, by a returning player), passed on the map and its vitality spent.
#include <memory>

#include "apps/varel/play/walks.h"

namespace varel::client::play {

namespace {

constexpr int kActivity = 30;
constexpr int kStage = 8102;

}  // namespace

Walk ActivityCave() {
  Walk walk{"activity-cave", {}};
  auto& s = walk.steps;
  auto vitality = std::make_shared<int>(-1);
  Then(s, StartActivityStage(kActivity, kStage, vitality));
  Then(s, WinTheBattle());
  s.push_back(WaitForShown("ActivityMapView:", 60));
  s.push_back(WaitFor("the fight passed on the activity's map, its vitality spent",
                      [vitality] { return ActivityStagePassed(kStage) && Vitality() >= 0 && Vitality() < *vitality; }));
  s.push_back(Tap("ActivityMapView:Top/BtnBack"));
  s.push_back(Tap("ZhixianView:Entries/Exit"));
  return walk;
}

}  // namespace varel::client::play
