#pragma once
// Tutorial progress on the server.
#include "core/singleton.h"

namespace varel::game {

class NewBirdService : public BaseService<NewBirdService> {};

}  // namespace varel::game
