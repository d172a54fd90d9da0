#pragma once
// Item-info pop-ups.
#include "core/singleton.h"

namespace varel::game {

class SpecialItemPopUpManager : public SingleMonoBehaviour<SpecialItemPopUpManager> {};

}  // namespace varel::game
