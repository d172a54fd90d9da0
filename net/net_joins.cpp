#include "net/net_joins.h"

namespace varel::game {

void WireNetJoins() {}

}  // namespace varel::game
