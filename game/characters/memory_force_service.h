#pragma once
// Memory-force cards.
#include "core/singleton.h"

namespace varel::game {

class MemoryForceService : public BaseService<MemoryForceService> {};

}  // namespace varel::game
