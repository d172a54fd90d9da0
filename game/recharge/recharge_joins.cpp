// What the layers below ask of the recharge offers.
#include "game/recharge/recharge_joins.h"

#include <map>
#include <string>

#include "account/account_joins.h"
#include "engine/base/join.h"
#include "game/recharge/apple_purchase_proxy.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

RechargeJoins& RechargeJoins::Get() {
  static RechargeJoins joins;
  return joins;
}

void WireRechargeJoins() {
  const engine::joins::WiringStep step("WireRechargeJoins");
  // The gift-bag registry's pending tip waits for the tip on show to finish.
  PopupJoins::Get().afterTipFinished = [] {
    if (auto gifts = GiftBagCollectionManager::gi()) gifts->OpenView();
  };
  AccountJoins::Get().storeAnswers = [](const std::map<std::string, std::string>& answer) {
    auto proxy = ApplePurchaseProxy::gi();
    if (!proxy || !proxy->storeAsked) return false;
    proxy->SDKPayCallBack(answer);
    return true;
  };
}

}  // namespace varel::game
