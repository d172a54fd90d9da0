#pragma once
// Player settings.
#include "core/singleton.h"

namespace varel::game {

class SettingService : public BaseService<SettingService> {};

}  // namespace varel::game
