#include "ui/popup/popup_resets.h"

namespace varel::game {

void AddPopupResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::PopupQueue();
}

}  // namespace varel::game
