/*
 * Puts the popup queue's reset handler in place through one call.
 */
#include "ui/popup/popup_resets.h"

namespace varel::game {

void AddPopupResetHandlers() {
  resets::PopupQueue();
}

}  // namespace varel::game
