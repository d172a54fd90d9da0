#pragma once
// Reachable from everywhere; holds no behaviour of its own.
#include "core/singleton.h"

namespace varel::game {

class IpadAdapterManager : public SingleMonoBehaviour<IpadAdapterManager> {};

}  // namespace varel::game
