#pragma once
// Rules and help panels.
#include "core/singleton.h"

namespace varel::game {

class RulesManager : public SingleMonoBehaviour<RulesManager> {};

}  // namespace varel::game
