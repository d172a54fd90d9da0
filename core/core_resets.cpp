#include "core/core_resets.h"

namespace varel::game {

void AddCoreResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::Logger();
  resets::Textures();
  resets::SharedUtils();
  resets::MainThreadQueue();
  resets::TestClock();
  resets::Bus();
}

}  // namespace varel::game
