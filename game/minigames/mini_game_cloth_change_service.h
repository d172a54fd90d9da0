#pragma once
// The dress-up challenge.
#include "core/singleton.h"

namespace varel::game {

class MiniGameClothChangeService : public BaseService<MiniGameClothChangeService> {};

}  // namespace varel::game
