#pragma once
// The shopping mall's directory: store groups and the stores of each, activity shop sets, the server record
// of each ordinary store and its sorted goods lists, limit captions, unlock reports and the ways into the
// mall; and its gift-bag half: the gift bags of the gift-bag stores, their tabs, red dots, the
// recommendation pages and the fund's red dot at login.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/join.h"
#include "engine/base/ordered_map.h"
#include "frame/view/opening.h"
#include "game/shop/shop_entries.h"

class l2c_store_goods_upd;
class l2c_store_package_upd;
class l2c_foundation_init;

namespace varel::game {

struct StoreModel;
struct StoreActivityDisplayModel;

class ShoppingMallManager : public SingleMonoBehaviour<ShoppingMallManager> {
 public:
  static constexpr int SUPPLAY_GROUP = 1, LIBAO_GROUP = 3, COUNTRYNATIVESHOP_GROUP = 4, ACTIVITY_GROUP = 5,
                       GACHA_GROUP = 6, MULTI_TOWER_GROUP = 7;
  static constexpr int kActivityShopFunction = 2501, kFundFunction = 3401;
  static constexpr int kNoActivityShopTip = 234;

  enum class GiftBagType { None = 0, Super = 3, LimitTime = 4, Activity1 = 5, Activity2 = 6 };
  enum class RecommendType { CurRecommend = 1, Actitivty = 2, MonthCard = 3, Fund = 4 };

  using Records = std::map<int, std::shared_ptr<ShoppingSupplyItemServerDataList>>;
  using Goods = std::vector<std::shared_ptr<SupplyItemInfo>>;
  using Bags = std::vector<std::shared_ptr<GiftBagInfo>>;

  // ---- store groups

  // The store ids of a group, in text order. The list is reused by the next call: copy it to keep it.
  const std::vector<int>& ShopIDs(int groupID);
  // The first group, in table order, that lists `storeID` as a whole entry; 0 for none.
  static int GetShopGroup(int storeID);
  std::vector<int> ShopIDsInOneBigShopType(int storeID, int groupID) const;
  int ShopIDsInOneBigShopTypeIndex(int storeID, int groupID) const;
  int GetSupplyShopIDWithIndex(int storeGroup, int index);
  int GetSupplyIndexWithShopID(int storeGroup, int storeID);
  const std::vector<std::string>& supplyTypeName();
  const std::vector<std::string>& activityShoppingTypeName();
  std::vector<std::string> GetActivityShoppingTypeName(const std::vector<int>& ids) const;

  // ---- activity stores

  void InitLocalData();
  void InitActivityGroupShop();
  std::vector<int> ShopIDsAtFirst(const std::vector<int>& storeIDs);
  std::vector<int> GetActivityShopsWithActivityGroup(int storeid) const;
  std::vector<int> GetActivityShopsWithActivityGroupID(int group) const;
  std::vector<int> GetActivityShops() const;
  bool HaveActivityShop();
  // Activity group value to its group-5 stores, in the order the values first appear.
  engine::OrderedMap<int, std::vector<std::shared_ptr<StoreModel>>> activityGroup;

  // ---- server records and goods lists

  void SetSpplyServerItems(std::shared_ptr<ShoppingSupplyItemServerDataList> list, int storeID);
  // The held record, or a new empty one (not stored).
  std::shared_ptr<ShoppingSupplyItemServerDataList> SpplyServerItems(int storeID) const;
  std::shared_ptr<ShoppingSupplyItemServerDataList> SpplyServerItemsWithIndex(int storeGroup, int index);
  bool HasServerRecord(int storeID) const { return supplyItemServerData.count(storeID) != 0; }
  // Goods of the store whose row names the store, sorted by Grid (entries without a row dropped).
  Goods& GetSupplyItems(int storeID);
  static void SupplyItems(Goods* infos, int storeID);
  Goods GetSupplyItemsWithIndex(int group, int index);
  Goods GetActivityItems(int storeID);
  std::shared_ptr<SupplyItemInfo> UpdateSpplyServerItems(const l2c_store_goods_upd& data);
  void ClearData();

  // ---- requests and buying

  void RequestShoppingSupplyItems(const std::vector<int>& storeIDs, CallBack<> callBack = {});
  void RequestShoppingActivityItems(const std::vector<int>& storeIDs, CallBack<> callBack = {});
  void BuyOneSupplyItem(std::shared_ptr<SupplyItemInfo> info, int count, Opening<engine::Component> asker = {});

  // ---- captions and refresh

  static std::string BuyLimitTypeDes(int storeID);
  static std::string limitDes();
  static bool CanRefresh(int storeID);

  // ---- entry from other screens

  void EnterShopping(int storeID, const std::string& view, int buyID);
  void EnterActivityShop(int storeID, const std::string& view);
  std::string advanceView;
  // The mall screen's hand-offs: the supply sub-shop it shows, the activity shop set to show; nothing while
  // no screen is built, which then finds the choice kept below.
  static void ShowSupplyPage(int index);
  static void ShowActivityStore(int storeID);
  int pendingSupplyIndex = -1;
  int pendingActivityStore = 0;

  // ---- unlock reports

  void UpdateUnlockTip(int type, std::vector<int> para);
  void InitShoppingLocalPrice();

  // ---- gift bags

  const std::vector<int>& giftBagStoreIDs();
  void InitGiftBagDic(const l2c_store_upd& serverData);
  void UpdateSotreRemainTime(const l2c_store_upd& data);
  void UpdateGfitBagDic(const l2c_store_package_upd& data);
  void SortDic();
  const std::vector<std::shared_ptr<StoreModel>>& giftPackageModels();
  const std::vector<std::string>& giftTypeNames();
  // Reused lists: valid until the next call of either.
  const Bags& GetGiftBags(int index);
  const Bags& GetMonthGiftBag(int storeID);
  std::shared_ptr<GiftBagInfo> GetGiftBagInfo(int packageID) const;
  double GetGiftBagsRefreshTime(int index);
  double GetGiftBagsRefreshTimeWithStoreID(int storeID) const;
  int theFirstShowIndex() const { return 0; }

  // Queues the gift-bag panel for `bag`; its buy button buys the bag, or tells that it is sold out.
  static void OfferGiftBag(std::shared_ptr<GiftBagInfo> bag);

  bool LiBaoNeedTip(const GiftBagInfo& info) const;
  bool HaveLibaoNeedTip() const;
  bool HaveMonthLiBaoGiftRedDot(const Bags& infos) const;
  static std::string GetLocalLiBaoTipCache();
  static bool GetLocalLiBaoTipIsShow(int id);
  static void SaveLocalLiBaoTip(int id);

  std::vector<std::string> recommendName() const;
  std::vector<std::shared_ptr<StoreActivityDisplayModel>> GetDisPlayList(int type) const;
  int GetRecommendShopTypeIndex(int) const { return 0; }

  void InitFundData();
  // The login's fund rule: a reached tier or a claimable status sets it; nothing clears it but ClearData.
  void ApplyFundState(const l2c_foundation_init& state);
  bool haveFundRedDot = false;

  // Store id to its gift bags in arrival order; store id to its countdown's end (unscaled clock).
  engine::OrderedMap<int, Bags> giftBagDic;
  std::map<int, double> giftBagRemainTime;
  std::vector<std::shared_ptr<StoreActivityDisplayModel>> allRecommends;

  Records supplyItemServerData;
  std::map<int, Goods> supplyItems;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void RequestStoresThen(const std::vector<int>& storeIDs, CallBack<> callBack, const char* event);
  Bags& SortedBags(int storeID);

  std::vector<int> shopIDs;
  std::vector<int> giftBagStoreIDsTemp;
  bool giftBagStoreIDsBuilt = false;
  std::vector<std::string> supplyTypeNameTemp, activityShoppingTypeNameTemp, giftTypeNamesTemp;
  bool supplyTypeNameBuilt = false, activityShoppingTypeNameBuilt = false;
  std::vector<std::shared_ptr<StoreModel>> giftPackageModelsTemp;
  Bags tempInfo;
};

}  // namespace varel::game
