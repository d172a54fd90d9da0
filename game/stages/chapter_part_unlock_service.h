#pragma once
// Chapter part unlocks.
#include "core/singleton.h"

namespace varel::game {

class ChapterPartUnlockService : public BaseService<ChapterPartUnlockService> {};

}  // namespace varel::game
