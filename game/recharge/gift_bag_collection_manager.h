#pragma once
// Time-limited gift bags.
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"

namespace varel::game {

class Resource;

struct GiftBagCollectionInfo {
  int id = 0;
  float countdown = 0;  // seconds left
  // What the gift-bag tip shows of it.
  std::string name;
  bool isDiscount = false;
  std::string discountPersent;
  bool isMoneyBuyType = false;
  std::string priceWhitoutFlag;  // the price without its currency symbol
  bool isLimitBuy = false;
  float countTime = 0;  // seconds left, 0 when over
  std::vector<std::shared_ptr<Resource>> resList;
};

class GiftBagCollectionManager : public SingleMonoBehaviour<GiftBagCollectionManager> {
 public:
  // The gift bags whose countdown is above 0; null until the gift-bag data arrived.
  std::shared_ptr<std::vector<GiftBagCollectionInfo>> infos;
  // The shortest countdown of `infos`, 0 when there is none.
  float shortTime = 0;
  // A new gift bag not yet marked seen for this account.
  bool newGiftBag = false;
  // A new gift bag's tip waits to be shown; the gift-bag screen comes with the recharge feature, so
  // OpenView only counts the tips it would have shown.
  bool tipPending = false;
  int tipsShown = 0;

  bool HaveNewGiftBag() const { return newGiftBag; }
  void OpenView() {
    if (!tipPending) return;
    tipPending = false;
    ++tipsShown;
  }
};

}  // namespace varel::game
