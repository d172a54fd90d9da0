/*
 * Holds the single CollectionJoins, built on the first Get call.
 */
#include "game/collection/collection_joins.h"

namespace varel::game {

CollectionJoins& CollectionJoins::Get() {
  static CollectionJoins joins;
  return joins;
}

}  // namespace varel::game
