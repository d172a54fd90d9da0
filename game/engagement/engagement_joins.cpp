/*
 * Hands out one shared set of hooks, created on first use.
 */
#include "game/engagement/engagement_joins.h"

namespace varel::game {

EngagementJoins& EngagementJoins::Get() {
  static EngagementJoins joins;
  return joins;
}

}  // namespace varel::game
