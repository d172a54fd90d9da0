#pragma once
// The home screen's view manager; the home view and its panels do the work.
#include "core/singleton.h"

namespace varel::game {

class MainManager : public SingleMonoBehaviour<MainManager> {};

}  // namespace varel::game
