#include "game/guide/guide_resets.h"

namespace varel::game {

void AddGuideResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::Guides();
}

}  // namespace varel::game
