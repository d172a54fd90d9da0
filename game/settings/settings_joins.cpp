#include "game/settings/settings_joins.h"

namespace varel::game {

void WireSettingsJoins() {}

}  // namespace varel::game
