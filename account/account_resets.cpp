#include "account/account_resets.h"

namespace varel::game {

void AddAccountResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::EscTaken();
  resets::VersionCheck();
}

}  // namespace varel::game
