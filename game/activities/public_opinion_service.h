#pragma once
// Public opinion.
#include "core/singleton.h"

namespace varel::game {

class PublicOpinionService : public BaseService<PublicOpinionService> {};

}  // namespace varel::game
