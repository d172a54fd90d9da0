#include "config/config_resets.h"

namespace varel::game {

void AddConfigResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::DataConfigRun();
}

}  // namespace varel::game
