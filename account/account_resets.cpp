/*
 * Registers the account library's reset handlers in one call.
 */
#include "account/account_resets.h"

namespace varel::game {

void AddAccountResetHandlers() {
  resets::EscTaken();
  resets::VersionCheck();
}

}  // namespace varel::game
