#pragma once
// Login screens.
#include "core/singleton.h"

namespace varel::game {

class LoginManager : public SingleMonoBehaviour<LoginManager> {};

}  // namespace varel::game
