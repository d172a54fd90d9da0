#pragma once
// Fishing.
#include "core/singleton.h"

namespace varel::game {

class FishingManager : public SingleMonoBehaviour<FishingManager> {};

}  // namespace varel::game
