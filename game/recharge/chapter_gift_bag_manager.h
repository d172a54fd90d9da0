#pragma once
// Chapter gift bags.
#include "core/singleton.h"

namespace varel::game {

class ChapterGiftBagManager : public SingleMonoBehaviour<ChapterGiftBagManager> {};

}  // namespace varel::game
