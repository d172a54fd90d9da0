#pragma once
// Analytics events of stage progress.
#include "core/singleton.h"

namespace varel::game {

class StageTrackingManager : public SingleClass<StageTrackingManager> {};

}  // namespace varel::game
