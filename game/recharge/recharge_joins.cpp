// What the layers below ask of the recharge offers.
#include "game/recharge/recharge_joins.h"

#include "game/recharge/gift_bag_collection_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

void WireRechargeJoins() {
  // The gift-bag registry's pending tip waits for the tip on show to finish.
  PopupMessageManager::afterTipFinished = [] {
    if (auto gifts = GiftBagCollectionManager::gi()) gifts->OpenView();
  };
}

}  // namespace varel::game
