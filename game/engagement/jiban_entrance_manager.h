#pragma once
// The date entrance.
#include "core/singleton.h"

namespace varel::game {

class JibanEntranceManager : public SingleMonoBehaviour<JibanEntranceManager> {};

}  // namespace varel::game
