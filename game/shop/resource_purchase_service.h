#pragma once
// Buying vitality and gold with diamonds. The offers and their popups come with the shopping-mall
// feature; until then a request is counted and logged, and no popup opens.
#include "core/singleton.h"
#include "engine/base/log.h"

namespace varel::game {

class ResourcePurchaseService : public BaseService<ResourcePurchaseService> {
 public:
  int vitalityRequests = 0;
  int goldRequests = 0;

  void WTAddVitality() {
    engine::console::Warning("ResourcePurchaseService: no vitality purchase popup");
    ++vitalityRequests;
  }
  void WTBGold() {
    engine::console::Warning("ResourcePurchaseService: no gold purchase popup");
    ++goldRequests;
  }
};

}  // namespace varel::game
