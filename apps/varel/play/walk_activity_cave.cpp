// activity-cave: the fight stage of the running stage-map activity, from the side-stage hub's button to its
// map, won from its pre-battle screen and passed on the map.
#include "apps/varel/play/walks.h"

namespace varel::client::play {

namespace {

constexpr int kActivity = 30;
constexpr int kStage = 8102;

}  // namespace

Walk ActivityCave() {
  Walk walk{"activity-cave", {}};
  auto& s = walk.steps;
  Then(s, StartActivityStage(kActivity, kStage));
  Then(s, WinTheBattle());
  s.push_back(WaitForShown("ActivityMapView:", 60));
  s.push_back(WaitFor("the fight passed on the activity's map", [] { return ActivityStagePassed(kStage); }));
  s.push_back(Tap("ActivityMapView:Top/BtnBack"));
  s.push_back(Tap("ZhixianView:Entries/Exit"));
  return walk;
}

}  // namespace varel::client::play
