#pragma once
// The CG gallery.
#include "core/singleton.h"

namespace varel::game {

class CGListManager : public SingleMonoBehaviour<CGListManager> {};

}  // namespace varel::game
