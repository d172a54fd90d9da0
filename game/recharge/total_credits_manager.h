#pragma once
// Accumulated recharge.
#include "core/singleton.h"

namespace varel::game {

class TotalCreditsManager : public SingleMonoBehaviour<TotalCreditsManager> {};

}  // namespace varel::game
