#pragma once
// Outfit growth requests.
#include "core/singleton.h"

namespace varel::game {

class UpgradeService : public BaseService<UpgradeService> {};

}  // namespace varel::game
