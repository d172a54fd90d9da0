#include "game/notices/notices_joins.h"

namespace varel::game {

void WireNoticesJoins() {}

}  // namespace varel::game
