#pragma once
// Settings screens.
#include "core/singleton.h"

namespace varel::game {

class SettingManager : public SingleMonoBehaviour<SettingManager> {};

}  // namespace varel::game
