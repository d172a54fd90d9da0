#pragma once
// Bulletins and sign-in.
#include "core/singleton.h"

namespace varel::game {

class BulletinSignManager : public SingleMonoBehaviour<BulletinSignManager> {};

}  // namespace varel::game
