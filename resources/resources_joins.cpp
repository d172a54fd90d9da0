#include "resources/resources_joins.h"

namespace varel::game {

void WireResourcesJoins() {}

}  // namespace varel::game
