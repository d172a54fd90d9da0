#pragma once
// The fishing screen as a story opens it. The game itself comes with the fishing screens; until then the
// screen keeps the space it was asked for, logged, and its close button hands the player back.
#include "frame/view/view.h"

namespace varel::game {

class FishingView : public View {
  ENGINE_REFLECT(FishingView)

 public:
  int fishingSpaceID = 0;
  void LoadTargetFishingSpace(int fishingSpaceID);
};

}  // namespace varel::game
