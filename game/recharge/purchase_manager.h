#pragma once
// The top-up hub.
#include "core/singleton.h"

namespace varel::game {

class PurchaseManager : public SingleMonoBehaviour<PurchaseManager> {};

}  // namespace varel::game
