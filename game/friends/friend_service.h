#pragma once
// Friends.
#include "core/singleton.h"

namespace varel::game {

class FriendService : public BaseService<FriendService> {};

}  // namespace varel::game
