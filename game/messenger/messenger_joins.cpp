/*
 * Keeps one shared set of joins, built on the first call.
 */
#include "game/messenger/messenger_joins.h"

namespace varel::game {

MessengerJoins& MessengerJoins::Get() {
  static MessengerJoins joins;
  return joins;
}

}  // namespace varel::game
