#pragma once
// Timed vitality.
#include "core/singleton.h"

namespace varel::game {

class DailyVitalityManager : public SingleMonoBehaviour<DailyVitalityManager> {};

}  // namespace varel::game
