#pragma once
// Reachable from everywhere; holds no behaviour of its own.
#include "core/singleton.h"

namespace varel::game {

class UnlockingViewManager : public SingleMonoBehaviour<UnlockingViewManager> {};

}  // namespace varel::game
