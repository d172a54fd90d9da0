#include "config/config_joins.h"

namespace varel::game {

void WireConfigJoins() {}

}  // namespace varel::game
