#include "frame/items/owned_items.h"

namespace varel::game {
namespace {
// Built before the ordinary static initialisers whatever the link order, so that none finds it unbuilt.
OwnedItems ownedItems;
}  // namespace

OwnedItems& OwnedItems::Get() { return ownedItems; }

}  // namespace varel::game
