#include "frame/frame_joins.h"

namespace varel::game {

void WireFrameJoins() {}

}  // namespace varel::game
