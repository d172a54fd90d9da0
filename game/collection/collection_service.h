#pragma once
// The suit collection book.
#include "core/singleton.h"

namespace varel::game {

class CollectionService : public BaseService<CollectionService> {
 public:
  // Any of the collection's red-dot flags.
  bool overAllRedDot = false;

  bool NeedShowOverAllRedDot() const { return overAllRedDot; }
};

}  // namespace varel::game
