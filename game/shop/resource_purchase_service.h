#pragma once
// Buying vitality and gold with diamonds. The offers and their popups come with the shopping-mall
// feature; until then a request is counted and logged, and no popup opens.
#include <vector>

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
  // The server's last vitality purchase state: price in diamonds and purchases left.
  int curVitalityPrice = 0;
  int curVitalityCanBuyTimes = 0;
  int GetCurVitalityPrice() const { return curVitalityPrice; }
  int GetCurVitalityCanBuyTimes() const { return curVitalityCanBuyTimes; }

  int vitalityBuyRequests = 0;
  // Item counts asked to be used, small and big; a count of 0 sends nothing.
  std::vector<int> usedSmall, usedBig;

  void WTBVitality() {
    engine::console::Warning("ResourcePurchaseService: no vitality offer popup");
    ++vitalityBuyRequests;
  }
  void UseVitalityItems(int count) {
    if (count > 0) usedSmall.push_back(count);
  }
  void UseVitalityItemsBig(int count) {
    if (count > 0) usedBig.push_back(count);
  }
  void WTBGold() {
    engine::console::Warning("ResourcePurchaseService: no gold purchase popup");
    ++goldRequests;
  }
};

}  // namespace varel::game
