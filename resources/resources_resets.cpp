#include "resources/resources_resets.h"

namespace varel::game {

void AddResourcesResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::ResourceRoots();
  resets::GameSettings();
}

}  // namespace varel::game
