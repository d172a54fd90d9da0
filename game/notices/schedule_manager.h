#pragma once
// Scheduled jobs such as vitality recovery.
#include "core/singleton.h"

namespace varel::game {

class ScheduleManager : public SingleMonoBehaviour<ScheduleManager> {};

}  // namespace varel::game
