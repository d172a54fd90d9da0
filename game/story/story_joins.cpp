#include "game/story/story_joins.h"

namespace varel::game {

void WireStoryJoins() {}

}  // namespace varel::game
