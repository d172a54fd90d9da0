#pragma once
// Exploration.
#include "core/singleton.h"

namespace varel::game {

class ExploreManager : public SingleMonoBehaviour<ExploreManager> {};

}  // namespace varel::game
