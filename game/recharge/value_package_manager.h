#pragma once
// Value packages.
#include "core/singleton.h"

namespace varel::game {

class ValuePackageManager : public SingleMonoBehaviour<ValuePackageManager> {};

}  // namespace varel::game
