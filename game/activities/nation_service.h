#pragma once
// Nations and their prestige.
#include "core/singleton.h"

namespace varel::game {

class NationService : public BaseService<NationService> {};

}  // namespace varel::game
