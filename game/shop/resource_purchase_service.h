#pragma once
// Buying vitality and gold with diamonds, and using vitality items, items and gift packages, through the
// logic server; confirmations and results go through the popup queue.
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

namespace varel::game {

struct TcpClientEventArgs;

class ResourcePurchaseService : public BaseService<ResourcePurchaseService> {
 public:
  static constexpr int kVitality = 7;
  static constexpr int kGold = 3;
  static constexpr int kDiamond = 4;

  // The kind (7 vitality, 3 gold) the open confirmation is about; 0 after a purchase reply.
  int curBuying = 0;
  bool listenerAdded = false;
  int curVitalityPrice = 0;
  int curCanBuyVitalityTimes = 20;
  // A purchase, an item's use, a package's opening, a price: once until its answer.
  ClaimGate requests;

  // Once per service life: listens for the confirmation and asks for the vitality price.
  void InitializeData();
  int GetCurVitalityPrice() const { return curVitalityPrice; }
  int GetCurVitalityCanBuyTimes() const { return curCanBuyVitalityTimes; }

  // The price, then the add-vitality panel.
  void WTAddVitality();
  // The price, then the purchase confirmation of vitality or of gold.
  void WTBVitality();
  void WTBGold();
  // On "RESOURCE_PURCHASE_CONFIRM": buys the kind the confirmation offered (vitality or gold), else nothing.
  void ConfirmBuy(int offered);

  // Nothing below a count of 1.
  void UseVitalityItems(int numOfUsing);
  void UseVitalityItemsBig(int numOfUsing);
  void UseItem(int itemID, int numOfUsing);
  // Opens `count` packages (nothing below 1); `element` is the reward chosen in a choice package, or null.
  // `successCallBack` gets what the packages gave; `errorCallback` runs after a server error.
  void UsePackageItem(int packageID, int count, const PTGameElement* element,
                      CallBack<std::vector<PTGameElement>> successCallBack, CallBack<> errorCallback);

 private:
  struct PriceRequest;
  // One price request of a kind on the way at a time; `purpose` names what its answer leads to (a tap's
  // panel, a refresh): another purpose meanwhile waits for the same answer, the same one again adds nothing.
  void RequestPrice(int kind, const char* purpose, CallBack<TcpClientEventArgs> onReply);
  void UseVitalityItem(const char* constant, int numOfUsing);

  // Kind -> the price request on the way and who waits for its answer.
  std::map<int, std::shared_ptr<PriceRequest>> prices_;
};

}  // namespace varel::game
