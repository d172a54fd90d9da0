#include "resources/resources_resets.h"

namespace varel::game {

void AddResourcesResetHandlers() {
  resets::ResourceRoots();
  resets::GameSettings();
}

}  // namespace varel::game
