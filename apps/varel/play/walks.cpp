#include "apps/varel/play/walks.h"

namespace varel::client::play {

// Each walk is declared here and defined in its own walk_<name>.cpp; only walks that pass are listed.
Walk CaveStage();
Walk DailyStage();
Walk StoryStage();
Walk IndividualTower();
Walk Exploration();
Walk Tutorial();
Walk Mail();
Walk Missions();
Walk Achievements();
Walk SignIn();
Walk Share();

std::vector<Walk> Walks() {
  return {CaveStage(), StoryStage(), DailyStage(), IndividualTower(), Exploration(), Tutorial(),
          Mail(), Missions(), Achievements(), SignIn(), Share()};
}

}  // namespace varel::client::play
