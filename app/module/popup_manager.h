#pragma once
// Reachable from everywhere; holds no behaviour of its own.
#include "core/singleton.h"

namespace varel::game {

class PopupManager : public SingleMonoBehaviour<PopupManager> {};

}  // namespace varel::game
