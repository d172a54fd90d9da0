#pragma once
// The side-stage hub.
#include "core/singleton.h"

namespace varel::game {

class ZhixianManager : public SingleMonoBehaviour<ZhixianManager> {};

}  // namespace varel::game
