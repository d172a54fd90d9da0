#include "frame/items/owned_items.h"

namespace varel::game {

OwnedItems& OwnedItems::Get() {
  static OwnedItems hooks;
  return hooks;
}

}  // namespace varel::game
