#pragma once
// The mall's entries: a goods entry of a supply, activity or tower store, a gift bag with its server
// counts, the gift-bag tip's record, and a store's server record. Countdowns are end points on the
// unscaled clock, so the game's time scale never moves them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/items/resource.h"
#include "game/shop/shop_unlock_info.h"
#include "proto/logic_fwd.h"
#include "ui/popup/buy_tip_info.h"

class StoreGoods;
class StorePackages;
class l2c_store_upd;

namespace engine {
class Sprite;
}

namespace varel::game {

struct StoreGoodsModel;
struct StorePackageModel;
struct GiftBagCollectionInfo;

class SupplyItemInfo {
 public:
  SupplyItemInfo() = default;
  SupplyItemInfo(int id, int restcount) : id(id), restcount(restcount) {}

  int id = 0;
  int restcount = 0;

  // The goods row, looked up again while missing.
  std::shared_ptr<StoreGoodsModel> Model() const;
  // What one purchase gives and what it costs; null (logged) without the goods row.
  std::shared_ptr<Resource> ResData() const;
  std::shared_ptr<Resource> CostData() const;
  std::shared_ptr<Resource> GetCurBuyGood(int buyNum) const;
  bool CostItemIsEnough() const;
  bool isShow() const;
  std::string discountPersent() const;
  int discoutPrice() const;
  std::string limitBuyDes() const;
  std::vector<ShopUnlockInfo>& UnlockInfo();
  bool IsOpen();
  int64_t unlockCountTime() const;
  std::string UnLockTip();
  void UpdateUnlockInfoDic(int type, const std::vector<int>& param);
  // Marks the conditions the server still lists as limiting.
  void MarkServerLocks(const std::vector<std::pair<int, std::vector<int>>>& triggers);

 private:
  mutable std::shared_ptr<StoreGoodsModel> model_;
  mutable std::shared_ptr<Resource> resData_, costData_;
  std::vector<ShopUnlockInfo> unlockInfo_;
  bool unlockBuilt_ = false;
};

// The buy tip's record of a goods entry.
std::shared_ptr<BuyTipInfo> BuyTipOf(SupplyItemInfo& info);
// The buy tip's record of a ticket or exchange: those three alone.
std::shared_ptr<BuyTipInfo> BuyTipOf(const Resource& buyRes, const Resource& costRes, int feeOneBuyRes);

class GiftBagServerData {
 public:
  GiftBagServerData();
  explicit GiftBagServerData(const StorePackages& data);

  int curBuyNum = 0;
  bool isNeedStartTime = false;

  // Seconds left (never below 0); setting one stores the moment it reaches 0.
  float remainFreshTime() const;
  float startTime() const;
  float endTime() const;
  void remainFreshTime(float seconds);
  void startTime(float seconds);
  void endTime(float seconds);

  void UpdateServerData(const StorePackages& data);
  void UpdateTime(const StorePackages& data);

 private:
  double tempRemainFreshTime = 0, tempStartTime = 0, tempEndTime = 0;
};

class GiftBagInfo {
 public:
  GiftBagInfo() = default;
  explicit GiftBagInfo(int id) : id(id) {}
  GiftBagInfo(int id, GiftBagServerData data) : id(id), serverData(data) {}

  int id = 0;
  GiftBagServerData serverData;

  std::shared_ptr<StorePackageModel> model() const;
  std::string name() const;
  engine::Sprite* icon() const;
  bool isMoneyBuyType() const;
  std::string showPrice() const;
  std::string discountPrice() const;
  engine::Sprite* FeeIcon() const;
  bool IsFree() const;
  bool isDiscount() const;
  std::string discountStr() const;
  bool isLimitBuy() const;
  bool isBuyFinish() const;
  std::string limitBuyCount() const;
  std::string limitBuyDes() const;
  bool donotNeedShow() const;
  const std::vector<std::shared_ptr<Resource>>& resources() const;
  // The cost of a bag not bought with money: element type, item id and amount; none when the cell is no
  // three decimals.
  bool Cost(int& type, int& itemId, int64_t& amount) const;

 private:
  mutable std::shared_ptr<StorePackageModel> model_;
  mutable std::vector<std::shared_ptr<Resource>> resources_;
};

struct GiftBagTipInfo {
  GiftBagTipInfo() = default;
  explicit GiftBagTipInfo(const GiftBagInfo& bag);
  explicit GiftBagTipInfo(const GiftBagCollectionInfo& package);

  std::string name;
  bool isDiscount = false;
  std::string discountStr;
  bool isMoneyBuyType = false;
  engine::Sprite* FeeIcon = nullptr;
  std::string showPrice;
  bool isLimitBuy = false;
  bool isBuyFinish = false;
  std::string limitBuyCount;
  std::string limitBuyDes;
  float remainFreshTime = 0;
  std::vector<std::shared_ptr<Resource>> resources;
};

// One ordinary store's state as the last store message gave it.
class ShoppingSupplyItemServerDataList {
 public:
  ShoppingSupplyItemServerDataList() = default;
  explicit ShoppingSupplyItemServerDataList(const l2c_store_upd& msg);

  int storeID = 0;
  double endTime = 0;
  int curRefreshIndex = 0;
  std::vector<std::shared_ptr<SupplyItemInfo>> goodslist;

  double resttime() const;
  bool CanEnter() const { return resttime() > 0; }
  std::vector<ShopUnlockInfo>& UnlockInfo();
  bool IsOpen();
  int64_t UnlockCountTime() const;
  std::string UnLockTip();
  // The diamonds of the next manual refresh of `shopType`; -1 when none is offered.
  int GetRefreshNeedFee(int shopType) const;
  void UpdateUnlockInfoDic(int type, const std::vector<int>& para);

 private:
  std::vector<ShopUnlockInfo> unlockInfo_;
  bool unlockBuilt_ = false;
};

// A goods entry as a store message lists it, its conditions marked with the limits the server reports.
std::shared_ptr<SupplyItemInfo> SupplyItemOf(const StoreGoods& goods);

// The server's clock in Unix seconds (0 before it is known).
int64_t ServerNow();
// The diamonds, gold or item count the player holds of a cost kind; every other kind counts as enough.
bool Affords(int costType, int costId, int64_t need);

}  // namespace varel::game
