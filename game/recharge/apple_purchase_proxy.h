#pragma once
// Purchases through the App Store: the purchase ask, the store's answers, the receipt sent in pages with
// the collected transactions, the verdict push, finished and failed transactions, and the recovery after
// login. Lives for the whole run.
#include <map>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "game/recharge/qiafan_service.h"

namespace varel::game {

class ApplePurchaseProxy : public SingleClass<ApplePurchaseProxy>, public PurchaseProxy {
 public:
  static constexpr size_t kPageUnits = 2000;
  enum class ApplePayState { Success = 0, Fail = 1, Cancel = 2, NotFound = 3, NotAllow = 4, Purchasing = 5 };

  // One store transaction as collected.
  struct Transaction {
    std::string transactionId;
    std::string productId;
    int num = 0;
    std::string orderIndex;
  };
  // One page of a receipt.
  struct Page {
    int total = 0;
    int index = 0;
    std::string payToken;
  };

  std::vector<Transaction> AppleOrders;
  std::string VoucherData;
  std::vector<std::string> ServerOrders;
  std::vector<std::string> ServerOrders2;
  bool overlayShown = false;
  // The start-up ask went out: the store reports what it holds once per run.
  bool initAsked = false;
  // The store was asked from here: its answers come to this proxy from then on.
  bool storeAsked = false;

  // Registers the verdict push (beside any other handler of it).
  ApplePurchaseProxy();

  void Pay(int productId, CallBack<> onSuccess, CallBack<> onFail) override;
  // The store's answer, sorted by "PayType".
  void SDKPayCallBack(const std::map<std::string, std::string>& answer);
  // At start: asks the store for its unfinished transactions.
  void ApplePurchaseInit();
  // After the logic login: what the server settled and what it holds open.
  void GetServerPayInfo();
  // The receipt and the collected transactions, in pages; nothing when either is missing or when a page
  // would not fit one frame (the state is kept for a later send).
  void VerifyVoucherData();
  // A receipt of `length` UTF-16 units goes in this many pages.
  static int PageCount(size_t length) { return length == 0 ? 1 : static_cast<int>((length + kPageUnits - 1) / kPageUnits); }
  static std::vector<Page> Paginate(const std::string& receipt);
  void ResetData();

 private:
  void AddAppleOrders(const std::map<std::string, std::string>& answer);
  void DelOrderInApple(const std::string& transactionId);
  void FailOrderToServer(const std::string& orderIndex);
  void IosRechargeRep(const std::string& bytes);
  void HideOverlay();
  CallBack<> onSuccess_, onFail_;
};

}  // namespace varel::game
