/*
 * Holds the single WardrobeJoins instance, built on the first Get().
 */
#include "game/wardrobe/wardrobe_joins.h"

namespace varel::game {

WardrobeJoins& WardrobeJoins::Get() {
  static WardrobeJoins joins;
  return joins;
}

}  // namespace varel::game
