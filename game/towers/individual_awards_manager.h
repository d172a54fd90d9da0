#pragma once
// Tower rewards.
#include "core/singleton.h"

namespace varel::game {

class IndividualAwardsManager : public SingleMonoBehaviour<IndividualAwardsManager> {};

}  // namespace varel::game
