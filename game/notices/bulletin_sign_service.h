#pragma once
// Bulletins and sign-in.
#include "core/singleton.h"

namespace varel::game {

class BulletinSignService : public BaseService<BulletinSignService> {};

}  // namespace varel::game
