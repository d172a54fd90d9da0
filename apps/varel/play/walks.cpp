#include "apps/varel/play/walks.h"

namespace varel::client::play {

// Each walk is declared here and defined in its own walk_<name>.cpp; only walks that pass are listed.
Walk CaveStage();
Walk DailyStage();
Walk StoryStage();
Walk IndividualTower();
Walk Exploration();
Walk Tutorial();
Walk Wardrobe();
Walk Workshop();
Walk Tailoring();
Walk Settings();
Walk Photo();

std::vector<Walk> Walks() {
  return {CaveStage(), StoryStage(), DailyStage(), IndividualTower(), Exploration(), Tutorial(),
          Wardrobe(), Workshop(), Tailoring(), Settings(), Photo()};
}

}  // namespace varel::client::play
