#pragma once
// Reachable from everywhere; holds no behaviour of its own.
#include "core/singleton.h"

namespace varel::game {

class CommonManager : public SingleMonoBehaviour<CommonManager> {};

}  // namespace varel::game
