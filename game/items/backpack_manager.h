#pragma once
// The backpack screens.
#include "core/singleton.h"

namespace varel::game {

class BackpackManager : public SingleMonoBehaviour<BackpackManager> {};

}  // namespace varel::game
