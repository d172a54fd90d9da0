#pragma once
// Common tip panels.
#include "core/singleton.h"

namespace varel::game {

class CommonTipsManager : public SingleMonoBehaviour<CommonTipsManager> {};

}  // namespace varel::game
