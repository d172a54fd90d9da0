/*
 * Keeps the single set of account joins, shared by reference.
 */
#include "account/account_joins.h"

namespace varel::game {

AccountJoins& AccountJoins::Get() {
  static AccountJoins joins;
  return joins;
}

}  // namespace varel::game
