#pragma once
// The recharge hub: every real-money purchase goes through the purchase proxy of the build and platform;
// it holds the product lock that keeps one product from being ordered twice at once, shows delivered
// orders, buys packages that cost no money, and keeps the recharge goods state the logic server sends
// (spent first-purchase doubles, accumulated-recharge records, the first-recharge flag).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

class l2c_recharge_goods_upd;
class l2c_recharge_get_sum_award;
class l2c_recharge_goods_upd_SumRechargeInfo;

namespace varel::game {

enum class SDKType;
struct TcpClientEventArgs;
struct ValuePackageModel;

// One way of paying real money for a Recharge row. `success`: the store says the payment is done (the
// goods come with the delivered-order push); `fail`: the attempt ended without payment.
class PurchaseProxy {
 public:
  virtual ~PurchaseProxy() = default;
  virtual void Pay(int productID, CallBack<> success, CallBack<> fail) = 0;
};

// One accumulated-recharge record (id 0: the all-time record).
class ReChargeActivityInfo {
 public:
  int id = 0;
  int64_t sumMoney = 0;
  std::vector<int> can_reward;
  std::vector<int> own_reward;
  int64_t remainTime = 0;

  void SetData(const l2c_recharge_goods_upd_SumRechargeInfo& info);
};

class QiafanService : public BaseService<QiafanService> {
 public:
  static constexpr int kLockedTip = 2802;
  // The claim's `result` and the reply carrying its `awards`.
  using AwardCallback = CallBack<bool, const l2c_recharge_get_sum_award&>;
  ClaimGate awardClaims;  // a recharge total's award: once until its answer
  ClaimGate packageBuys;  // a package bought without money: once until its answer

  bool isCost = false;
  bool firstCanCollect = false;
  std::vector<int> doubleGoods;
  std::map<int, ReChargeActivityInfo> activityDic;
  std::vector<int> LockPIDsList;
  int curActivityId = -1;
  int64_t curSumMoney = 0;
  std::shared_ptr<PurchaseProxy> purchaseModule;

  bool PIDLock() const { return pidLock_; }
  bool IsOpen() const { return true; }
  bool IsFirstRechargeOpen() const { return IsOpen() && firstCanCollect; }

  // At every logic login: the first-payment flag, the delivered-order push, a new proxy.
  void Init(SDKType sdk);
  void InitPurchase(SDKType sdk);
  // The goods state, then its push.
  void InitializeData();
  void UpdateRecharge(const TcpClientEventArgs& args);

  bool BuyWithMoney(int id, CallBack<> success = {}, CallBack<> fail = {});
  // A package row: paid with money when its PurchaseType is 1, else bought from the logic server.
  void Buy(const std::shared_ptr<ValuePackageModel>& model, CallBack<> onSuccess = {}, CallBack<> onFail = {});
  void BuyWithNoMoney(const std::shared_ptr<ValuePackageModel>& model, CallBack<> onSuccess = {},
                      CallBack<> onFail = {});

  void HandleServerBuyCallback(const TcpClientEventArgs& args);
  bool HandleLockList(int pid, bool lock);
  bool IsLocking(int pid) const;
  // Product id of a delivered order number "<order>|<id>"; false for any other form.
  static bool OrderProductId(const std::string& appOrderNo, int& pid, size_t& parts);

  // activityID -1 with rewardId 0 claims the first-recharge reward.
  void CollectRechargeReward(int activityID, int rewardId, AwardCallback callback = {});

  // Reads the doubles, records and flags from a goods message; `reply` empties the records first.
  void ApplyGoods(const l2c_recharge_goods_upd& msg, bool reply);
  // A product not in `doubleGoods` is offered doubled.
  bool IsDoubled(int rechargeId) const;
  // The running activity's record, null when none.
  const ReChargeActivityInfo* CurrentActivity() const;

 private:
  bool pidLock_ = true;
};

// Development builds: the logic server's payment test mode stands in for a payment.
class FakePurchaseProxy : public PurchaseProxy {
 public:
  void Pay(int productID, CallBack<> success, CallBack<> fail) override;
};
// Publisher payments through the native SDK, on an order of the logic server.
class DovmarPurchaseProxy : public PurchaseProxy {
 public:
  // The pay JSON the publisher SDK takes, members in its order.
  static std::string BuildJson(int goodsID, const std::string& orderID);
  // The loading overlay during a payment, on iPhone only.
  static void SetLoadingViewState(bool state);
  void Pay(int productID, CallBack<> success, CallBack<> fail) override;
};
// Google Play: order, store purchase, token report, consumption.
class GooglePurchaseProxy : public PurchaseProxy {
 public:
  static std::string BuildJson(int goodsID, const std::string& orderNumber);
  void Pay(int productID, CallBack<> success, CallBack<> fail) override;
  // Reports a store purchase; `callback` gets its order number once the server answered. An error answer
  // runs `onFail` instead and leaves the purchase unconsumed.
  static void GoogleVerify(int state, const std::map<std::string, std::string>& data,
                           std::function<void(const std::string&)> callback, CallBack<> onFail);
  static void ConsumeOrder(const std::string& orderNumber, CallBack<> callback);
};

}  // namespace varel::game
