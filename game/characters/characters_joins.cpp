#include "game/characters/characters_joins.h"

namespace varel::game {

void WireCharactersJoins() {}

}  // namespace varel::game
