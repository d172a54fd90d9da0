#pragma once
// The client's end of the store protocol: the mall's login work, the three store pushes, each store's state
// handed by store group to its owner, and purchases of goods, gift bags, reputation goods and refreshes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

class l2c_store_upd;
class l2c_store_goods_upd;
class l2c_store_package_upd;

namespace varel::game {

class SupplyItemInfo;
class GiftBagInfo;
struct PublicOpinionShoppingInfo;

class ShoppingMallService : public BaseService<ShoppingMallService> {
 public:
  static constexpr int ShoppingMallID = 1, JiaWawaStoreID = 2, LiBaoStoreID = 3;
  static constexpr int kNotEnoughTip = 135, kNoRefreshTip = 2521, kStoreClosedTip = 2620, kMoneyFailedTip = 2251;
  static constexpr int kPublicOpinionItemId = 108301;

  ShoppingMallService();
  ~ShoppingMallService() override;

  void InitializeData();
  void RequestStores(const std::vector<int>& storeIDs, CallBack<> callBack = {});
  void RequestShoppingSupplyItems(int shopType);
  void RequestJiaWaWaItems(int shopType, CallBack<> callBack);
  void SetShopServerData(const l2c_store_upd& msg);
  void S2C_UpdateGiftBag();

  // A piece of clothing bought is shown on its card while `asker`'s opening (the screen whose goods were bought;
  // none: the card shows on its own) is shown, else told by the reward tip, as other goods are.
  void BuyOneSupplyItem(std::shared_ptr<SupplyItemInfo> info, CallBack<> callBack, int buyNum,
                        Opening<engine::Component> asker = {});
  void BuySccess(CallBack<> callBack);
  void C2S_BuyOneGiftBag(std::shared_ptr<GiftBagInfo> data, CallBack<> callBack = {});
  void C2S_BuyOnePublicOpinion(const PublicOpinionShoppingInfo& data, int num);
  void RequestRefreshShopping(int shopType, CallBack<> callBack = {});

  void OnGoodsUpd(const l2c_store_goods_upd& msg);

  // The goods of the last supply purchase that succeeded or the last reputation purchase answered.
  std::vector<std::shared_ptr<Resource>> buyResources;
  // The last state of each multi-character tower store.
  std::map<int, std::shared_ptr<l2c_store_upd>> MultiTowerStores;

 private:
  static std::string BuyKey(int storeId, int goodsId);
  std::vector<int> shopIDs;
  ClaimGate requests;  // a purchase of goods by store and goods, a store's refresh: once until the answer
};

}  // namespace varel::game
