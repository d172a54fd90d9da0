#pragma once
// Stores: the mall's store state at login, the three store pushes routed by store group, purchases of
// goods and gift bags, and bought refreshes of a supply shop.
#include <optional>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "proto/logic_fwd.h"

class l2c_store_upd;
class l2c_store_goods_upd;
class l2c_store_package_upd;

namespace varel::game {

class ShoppingMallService : public BaseService<ShoppingMallService> {
 public:
  static constexpr int kSupplyGroup = 1, kGiftBagGroup = 3, kReputationGroup = 4, kActivityGroup = 5,
                       kGachaGroup = 6, kMultiTowerGroup = 7, kDollStore = 2;
  static constexpr int kNotEnoughTip = 135, kNoRefreshTip = 2521, kStoreClosedTip = 2620;

  // Clears the mall's data, registers the store pushes, asks for the gift-bag stores and the fund state.
  void InitializeData();

  // The store ids of a StoreGroup row; the group of a store id (0 for none).
  static std::vector<int> StoresOfGroup(int group);
  static int GroupOf(int storeId);

  // Entering the supply (1) or activity (5) shops: asks for them when one has no state yet.
  void RequestGroup(int group);
  // Takes a store's whole state to whoever holds its group.
  void Route(const l2c_store_upd& msg);
  void OnGoodsUpd(const l2c_store_goods_upd& msg);
  void OnPackageUpd(const l2c_store_package_upd& msg);

  void BuySupplyItem(int goodsId, int num, CallBack<> onSuccess = {});
  void C2S_BuyOneGiftBag(int packageId, CallBack<> onSuccess = {});
  // The diamonds the next refresh of `storeId` costs; none when no refresh is left (or the count is bad).
  std::optional<int> RefreshPrice(int storeId) const;
  void RefreshStore(int storeId, CallBack<> onSuccess = {});
};

}  // namespace varel::game
