#pragma once
// The claw machine.
#include "core/singleton.h"

namespace varel::game {

class JiaWawaService : public BaseService<JiaWawaService> {};

}  // namespace varel::game
