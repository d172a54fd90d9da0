#pragma once
// The claw machine.
#include "core/singleton.h"

namespace varel::game {

class JiaWawaManager : public SingleMonoBehaviour<JiaWawaManager> {};

}  // namespace varel::game
