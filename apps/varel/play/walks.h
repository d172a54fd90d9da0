#pragma once
// The play-through's walks, in the order they are played; adding a feature is adding its file and a line in
// walks.cpp.
#include <vector>

#include "apps/varel/play/walk.h"

namespace varel::client::play {

std::vector<Walk> Walks();

}  // namespace varel::client::play
