#pragma once
// The CG gallery.
#include "core/singleton.h"

namespace varel::game {

class CGListService : public BaseService<CGListService> {};

}  // namespace varel::game
