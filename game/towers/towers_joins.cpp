#include "game/towers/towers_joins.h"

namespace varel::game {

void WireTowersJoins() {}

}  // namespace varel::game
