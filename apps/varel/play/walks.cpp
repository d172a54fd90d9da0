#include "apps/varel/play/walks.h"

namespace varel::client::play {

std::vector<Walk> Walks() { return {}; }

}  // namespace varel::client::play
