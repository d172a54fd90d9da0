#pragma once
// Chapter gift bags.
#include "core/singleton.h"

namespace varel::game {

class ChapterGiftBagService : public BaseService<ChapterGiftBagService> {};

}  // namespace varel::game
