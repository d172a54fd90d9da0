#pragma once
// The suit collection book.
#include "core/singleton.h"

namespace varel::game {

class CollectionManager : public SingleMonoBehaviour<CollectionManager> {};

}  // namespace varel::game
