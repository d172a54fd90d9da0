#pragma once
// Outfit upgrade.
#include "core/singleton.h"

namespace varel::game {

class UpgradeManager : public SingleMonoBehaviour<UpgradeManager> {};

}  // namespace varel::game
