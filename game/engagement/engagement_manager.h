#pragma once
// Dates.
#include "core/singleton.h"

namespace varel::game {

class EngagementManager : public SingleMonoBehaviour<EngagementManager> {};

}  // namespace varel::game
