#pragma once
// Time-limited gift bags.
#include <memory>
#include <vector>

#include "core/singleton.h"

namespace varel::game {

struct GiftBagCollectionInfo {
  int id = 0;
  float countdown = 0;  // seconds left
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
