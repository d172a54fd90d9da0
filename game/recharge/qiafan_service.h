#pragma once
// The recharge hub: real-money purchases through the purchase proxy of the platform, the purchase lock of
// the order-opening proxies, the delivery push, and the recharge-goods state (first-purchase doubles, the
// first-recharge offer, accumulated recharge) with its claims.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "proto/logic_fwd.h"

class l2c_recharge_goods_upd;

namespace varel::game {

enum class SDKType;

// One way of paying real money for a Recharge row.
class PurchaseProxy {
 public:
  virtual ~PurchaseProxy() = default;
  virtual void Buy(int productId, CallBack<> onSuccess, CallBack<> onFail) = 0;
};

class QiafanService : public BaseService<QiafanService> {
 public:
  static constexpr int kLockedTip = 2802;

  // One accumulated-recharge record (active id 0: the account's overall record).
  struct SumRecord {
    int64_t rechargePoint = 0;
    std::set<int> canAward;
    std::set<int> ownAward;
  };

  // The first-recharge offer is open and its reward can still be collected.
  bool IsFirstRechargeOpen = false;
  // The current accumulated-recharge activity; below 1 when none.
  int curActivityId = 0;

  // Recharge rows whose first-purchase double is spent; records by active id.
  std::set<int> doubleGoods;
  std::map<int, SumRecord> sumRecords;
  bool goodsStateKnown = false;

  // The purchase lock: products with an order under way, and whether the lock is in force at all.
  std::set<int> lockList;
  bool lockOn = true;
  std::shared_ptr<PurchaseProxy> proxy;

  // On the logic server's initial state: the proxy for `sdk` (the App Store's on iPhone) and the
  // delivery push.
  void Init(SDKType sdk, bool iPhone = false);
  // The recharge-goods state, then its push.
  void InitializeData();

  // Starts a purchase of Recharge row `productId`; true once handed to the proxy (or refused with a tip).
  bool BuyWithMoney(int productId, CallBack<> onSuccess = {}, CallBack<> onFail = {});
  bool IsLocked(int productId) const { return lockOn && lockList.count(productId) != 0; }
  void Lock(int productId) { lockList.insert(productId); }
  void Unlock(int productId) { lockList.erase(productId); }
  // The delivered order's number: "x|<id>" releases that product, any other form ends the lock.
  void HandleLockList(const std::string& appOrderNo);

  // A row whose double is not spent is offered doubled.
  bool IsDoubled(int rechargeId) const { return doubleGoods.count(rechargeId) == 0; }
  // The overall record's points: 0 before the first payment.
  int64_t PaidPoints() const;
  // A tier of the running activity: 2 claimed, 1 claimable, 0 out of reach.
  int TierState(int awardId) const;
  // Claims a tier of `activeId` (or the first-recharge reward: -1, 0); `done` gets whether it was granted.
  void GetSumAward(int activeId, int awardId, CallBack<bool> done = {});
  void ClaimFirstRecharge(CallBack<bool> done = {}) { GetSumAward(-1, 0, std::move(done)); }

  void ApplyGoods(const l2c_recharge_goods_upd& msg, bool whole);
};

// Publisher payments through the native SDK, on an order of the logic server.
class DovmarPurchaseProxy : public PurchaseProxy {
 public:
  void Buy(int productId, CallBack<> onSuccess, CallBack<> onFail) override;
};
// Development builds: the logic server's payment test mode stands in for a payment.
class FakePurchaseProxy : public PurchaseProxy {
 public:
  void Buy(int productId, CallBack<> onSuccess, CallBack<> onFail) override;
};
// Google Play: order, store purchase, token report, consumption.
class GooglePurchaseProxy : public PurchaseProxy {
 public:
  void Buy(int productId, CallBack<> onSuccess, CallBack<> onFail) override;
  // A paid purchase as the store reports it: reported, then consumed; `onSuccess`/`onFail` of a new one.
  static void ReportToken(const std::map<std::string, std::string>& answer, CallBack<> onSuccess, CallBack<> onFail);
};

}  // namespace varel::game
