#include "ui/popup/popup_joins.h"

namespace varel::game {

void WirePopupJoins() {}

}  // namespace varel::game
