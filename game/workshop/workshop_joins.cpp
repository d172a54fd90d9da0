/*
 * Holds the one WorkshopJoins, built on the first Get call.
 */
#include "game/workshop/workshop_joins.h"

namespace varel::game {

WorkshopJoins& WorkshopJoins::Get() {
  static WorkshopJoins joins;
  return joins;
}

}  // namespace varel::game
