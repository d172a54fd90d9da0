// What the layers below ask of the mall: the outfit tip's offers, the fund page's red dot, the vitality
// purchase and the package use of the backpack.
#include "game/shop/shop_joins.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/base/join.h"
#include "engine/base/log.h"
#include "game/activities/activities_joins.h"
#include "game/items/backpack_select_item_panel.h"
#include "game/items/items_joins.h"
#include "game/outfits/clothing_tips_view.h"
#include "game/outfits/outfits_joins.h"
#include "game/recharge/recharge_joins.h"
#include "game/shop/resource_purchase_service.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shopping_mall_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_joins.h"

namespace varel::game {

// The one instance is built on the first call and kept until the program ends, so joins may be
// filled or read in any start-up order.
ShopJoins& ShopJoins::Get() {
  static ShopJoins joins;
  return joins;
}

// Each lambda looks its manager or service up with gi() when it is called, not here, so the wiring
// may run before those objects exist. Storing the pointer instead would tie the joins to whatever
// existed at wiring time.
void WireShopJoins() {
  const engine::joins::WiringStep step("WireShopJoins");
  auto& reach = OutfitsJoins::Get();
  reach.shopGoods = [](const SupplyItemInfo& offer) { return offer.ResData(); };
  reach.shopCost = [](const SupplyItemInfo& offer) { return offer.CostData(); };
  // The offer comes in by value so that its shared ownership can be moved on to the mall without a
  // second reference.
  reach.shopBuyOne = [](std::shared_ptr<SupplyItemInfo> offer, int count) {
    if (auto mall = ShoppingMallManager::gi()) mall->BuyOneSupplyItem(std::move(offer), count);
  };

  // A missing mall is logged with the store id here, while the other joins pass over a missing
  // target without a message.
  ActivitiesJoins::Get().openActivityShop = [](int storeId, const std::string& returnView) {
    if (auto mall = ShoppingMallManager::gi()) mall->EnterActivityShop(storeId, returnView);
    else engine::console::Error("no mall to open activity store " + std::to_string(storeId));
  };

  RechargeJoins::Get().fundStoreRedDot = [](bool on) {
    if (auto mall = ShoppingMallManager::gi()) mall->haveFundRedDot = on;
  };

  auto& vitality = PopupJoins::Get();
  // Without the service the price and the remaining purchases both read 0, so the popup always
  // gets a number.
  vitality.vitalityPrice = [] {
    auto self = ResourcePurchaseService::gi();
    return self ? self->GetCurVitalityPrice() : 0;
  };
  vitality.vitalityCanBuyTimes = [] {
    auto self = ResourcePurchaseService::gi();
    return self ? self->GetCurVitalityCanBuyTimes() : 0;
  };
  vitality.buyVitality = [] {
    if (auto self = ResourcePurchaseService::gi()) self->WTBVitality();
  };
  vitality.useSmallVitality = [](int count) {
    if (auto self = ResourcePurchaseService::gi()) self->UseVitalityItems(count);
  };
  vitality.useBigVitality = [](int count) {
    if (auto self = ResourcePurchaseService::gi()) self->UseVitalityItemsBig(count);
  };
  // Both callbacks are moved on to the service, which then owns them. The element stays the
  // caller's pointer: nothing here copies it or takes ownership.
  ItemsJoins::Get().UsePackageItem = [](int packageId, int count, const PTGameElement* element,
                                                   CallBack<std::vector<PTGameElement>> onSuccess,
                                                   CallBack<> onError) {
    if (auto self = ResourcePurchaseService::gi())
      self->UsePackageItem(packageId, count, element, std::move(onSuccess), std::move(onError));
  };
}

}  // namespace varel::game
