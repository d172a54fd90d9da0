#pragma once
// One place where an item can be obtained, as the item information view lists it.
#include <vector>

#include "core/callback.h"

namespace varel::game {

class ItemReferenceRendererModel {
 public:
  ItemReferenceRendererModel() = default;
  // `numbers`: the function id, then the stage or character id it needs (0 when absent).
  ItemReferenceRendererModel(const std::vector<int>& numbers, int itemId, int numRequired, CallBack<> jumpbackAction)
      : functionId(numbers.empty() ? 0 : numbers[0]),
        levelId(numbers.size() > 1 ? numbers[1] : 0),
        itemId(itemId),
        numRequired(numRequired),
        jumpbackAction(std::move(jumpbackAction)) {}

  int functionId = 0;
  int levelId = 0;
  int itemId = 0;
  int numRequired = 0;
  CallBack<> jumpbackAction;
};

}  // namespace varel::game
