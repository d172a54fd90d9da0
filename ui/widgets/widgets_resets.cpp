/*
 * Registers the widgets' reset handlers, here the notch offset's one.
 */
#include "ui/widgets/widgets_resets.h"

namespace varel::game {

void AddWidgetsResetHandlers() {
  resets::NotchOffset();
}

}  // namespace varel::game
