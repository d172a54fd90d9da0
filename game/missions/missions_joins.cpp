/*
 * Holds the one set of joins, built on first use and shared after.
 */
#include "game/missions/missions_joins.h"

namespace varel::game {

MissionsJoins& MissionsJoins::Get() {
  static MissionsJoins joins;
  return joins;
}

}  // namespace varel::game
