#pragma once
// Activity stage map screens.
#include "core/singleton.h"

namespace varel::game {

class ActivityMapViewManager : public SingleMonoBehaviour<ActivityMapViewManager> {};

}  // namespace varel::game
