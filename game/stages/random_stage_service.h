#pragma once
// Random stages.
#include "core/singleton.h"

namespace varel::game {

class RandomStageService : public BaseService<RandomStageService> {};

}  // namespace varel::game
