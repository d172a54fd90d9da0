#pragma once
// The config tables' registry: every table accessor under its table name.
#include "core/singleton.h"

namespace varel::game {

class ConfigManager : public SingleClass<ConfigManager> {};

}  // namespace varel::game
