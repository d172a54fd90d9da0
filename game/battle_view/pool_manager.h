#pragma once
// Pools of battle effects and floating numbers.
#include "core/singleton.h"

namespace varel::game {

class PoolManager : public SingleMonoBehaviour<PoolManager> {};

}  // namespace varel::game
