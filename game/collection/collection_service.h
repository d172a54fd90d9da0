#pragma once
// The suit collection book.
#include "core/singleton.h"

namespace varel::game {

class CollectionService : public BaseService<CollectionService> {};

}  // namespace varel::game
