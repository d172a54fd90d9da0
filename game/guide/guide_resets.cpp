/*
 * Registers the guide's reset handler, which drops the loaded picture guides.
 */
#include "game/guide/guide_resets.h"

namespace varel::game {

void AddGuideResetHandlers() {
  resets::Guides();
}

}  // namespace varel::game
