#pragma once
// Runs skill actions.
#include "core/singleton.h"

namespace varel::game {

class SKillActionManager : public SingleClass<SKillActionManager> {};

}  // namespace varel::game
