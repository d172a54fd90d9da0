#include "ui/widgets/widgets_resets.h"

namespace varel::game {

void AddWidgetsResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::NotchOffset();
}

}  // namespace varel::game
