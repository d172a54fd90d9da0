#pragma once
// Login state.
#include "core/singleton.h"

namespace varel::game {

class LoginService : public BaseService<LoginService> {};

}  // namespace varel::game
