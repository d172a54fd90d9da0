#pragma once
// Value packages: the time-limited package on offer, the gift-bag list of packages with their countdowns,
// and the package push that opens or ends any package's offer.
#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "proto/logic_fwd.h"

class l2c_time_limit_package_init;
class l2c_time_limit_package_upd;

namespace varel::game {

class ValuePackageService : public BaseService<ValuePackageService> {
 public:
  // A listed package: its end on the running clock (unscaled seconds) or in Unix seconds.
  struct GiftBag {
    int packageId = 0;
    double end = 0;
    bool runningClock = false;
  };

  int activePackageId = 0;
  int64_t activeExpiry = 0;  // Unix seconds
  bool activeOn = false;
  std::vector<GiftBag> giftBags;
  // The package whose tip the home screen shows next; 0 for none.
  int nextTipPackage = 0;

  // Empties the gift-bag list, asks for the time-limited package and registers the package push.
  void InitializeData();

  GiftBag* FindGiftBag(int packageId);
  // Adds a package (its row's Type 2 counts on the running clock), or restarts a listed one's countdown.
  void ListGiftBag(int packageId, int remainSeconds, bool makeTip);
  void ExpireGiftBag(int packageId);
  int SecondsLeft(const GiftBag& bag) const;

  void OnTimeLimitInit(const l2c_time_limit_package_init& msg);
  void OnPackagePush(const l2c_time_limit_package_upd& msg);
};

}  // namespace varel::game
