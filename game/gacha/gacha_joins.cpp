#include "game/gacha/gacha_joins.h"

namespace varel::game {

void WireGachaJoins() {}

}  // namespace varel::game
