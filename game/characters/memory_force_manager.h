#pragma once
// Memory-force screens.
#include "core/singleton.h"

namespace varel::game {

class MemoryForceManager : public SingleMonoBehaviour<MemoryForceManager> {};

}  // namespace varel::game
