#pragma once
// What the tutorial reads of the running battle, and its one pause of the battle screen; filled at start, as
// the battle includes the guide. No battle when unset.
#include <optional>

#include "engine/base/join.h"

namespace varel::game {

struct RunningBattle {
  bool mainStage = false;
  int stageId = 0;
  bool over = false;
};

struct GuideJoins {
  static GuideJoins& Get();

  engine::RequiredJoin<std::optional<RunningBattle>()> runningBattle{"GuideJoins::runningBattle"};
  // True: hold the battle screen, false: let it go; the battle screen keeps the speed that comes back.
  engine::RequiredJoin<void(bool)> holdBattle{"GuideJoins::holdBattle"};
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireGuideJoins();
}  // namespace varel::game
