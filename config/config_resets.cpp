/*
 * Gathers the config library's reset handlers behind one call.
 */
#include "config/config_resets.h"

namespace varel::game {

void AddConfigResetHandlers() {
  resets::DataConfigRun();
}

}  // namespace varel::game
