#pragma once
// Story progress.
#include "core/singleton.h"

namespace varel::game {

class GameStoryService : public BaseService<GameStoryService> {};

}  // namespace varel::game
