#pragma once
// Computes character attributes.
#include "core/singleton.h"

namespace varel::game {

class RoleAttr : public SingleMonoBehaviour<RoleAttr> {};

}  // namespace varel::game
