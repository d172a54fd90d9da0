#pragma once
// Value packages.
#include "core/singleton.h"

namespace varel::game {

class ValuePackageService : public BaseService<ValuePackageService> {};

}  // namespace varel::game
