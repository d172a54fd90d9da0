#pragma once
// Random stages.
#include "core/singleton.h"

namespace varel::game {

class RandomStageManager : public SingleMonoBehaviour<RandomStageManager> {};

}  // namespace varel::game
