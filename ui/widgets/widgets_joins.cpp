#include "ui/widgets/widgets_joins.h"

namespace varel::game {

void WireWidgetsJoins() {}

}  // namespace varel::game
