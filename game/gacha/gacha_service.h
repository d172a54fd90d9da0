#pragma once
// Gacha pools.
#include "core/singleton.h"

namespace varel::game {

class GachaService : public BaseService<GachaService> {};

}  // namespace varel::game
