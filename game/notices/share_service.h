#pragma once
// Sharing.
#include "core/singleton.h"

namespace varel::game {

class ShareService : public BaseService<ShareService> {};

}  // namespace varel::game
