/*
 * Turns config table rows and server store messages into the entries the mall shows: goods, gift
 * bags, whole stores and the records their tips read. Table rows are looked up by id on demand and
 * cached once found, so an entry can exist before its row does, and most getters then fall back to
 * a neutral value. Server data supplies what changes, such as remaining counts, countdowns and
 * unlock progress. Countdowns are stored as end moments on the unscaled clock and turned back into
 * seconds left when read, so nothing has to tick them. Unlock conditions are parsed on first use,
 * then marked in place from server triggers.
 */
#include "game/shop/shop_entries.h"

#include <algorithm>

#include "config/tables/store_tables.h"
#include "config/texts.h"
#include "core/time_service.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "frame/frame_joins.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/versions_control.h"
#include "game/shop/shop_text.h"
#include "game/shop/shopping_mall_manager.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

constexpr int kDiscountText = 2250;
constexpr int kItem = 1, kGold = 3, kDiamond = 4, kFreeDiamond = 6, kVitality = 7, kMoneyPurchase = 1,
              kFreePurchase = 2, kNoLimit = 1;
constexpr float kUnset = 1000;

double EntryNow() { return engine::Time::unscaledTime(); }

std::shared_ptr<Resource> ElementOf(int type, int id, int64_t amount) {
  // Saturates instead of wrapping: an amount of 3000000000 becomes 2147483647, not a negative
  // count.
  const int count = static_cast<int>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX));
  // Only items carry an id; for every other type the type itself identifies the resource and the
  // id is dropped.
  if (type == kItem) return std::make_shared<Resource>(id, count);
  return std::make_shared<Resource>(static_cast<ResourceType>(type), count, 0);
}

}  // namespace

int64_t ServerNow() {
  auto time = TimeService::gi();
  return time ? time->GetTime_UnixLong() : 0;
}

bool Affords(int costType, int costId, int64_t need) {
  if (costType == kGold) return FrameJoins::Get().Gold() >= need;
  // Cost types 4 to 6 are all checked against the one diamond balance.
  if (costType >= kDiamond && costType <= kFreeDiamond) return FrameJoins::Get().Diamond() >= need;
  if (costType == kItem) return FrameJoins::Get().ItemNum(costId) >= need;
  return true;
}

// ---- SupplyItemInfo ----

std::shared_ptr<StoreGoodsModel> SupplyItemInfo::Model() const {
  if (!model_)
    if (auto table = StoreGoodsDB::gi()) model_ = table->GetDataById(id);
  return model_;
}

// Caches the result for a single purchase. A null result is not kept, so a missing row is looked
// up and logged again on the next call.
std::shared_ptr<Resource> SupplyItemInfo::ResData() const {
  if (!resData_) resData_ = GetCurBuyGood(1);
  return resData_;
}

std::shared_ptr<Resource> SupplyItemInfo::GetCurBuyGood(int buyNum) const {
  auto row = Model();
  if (!row) {
    engine::console::Error("找不到商品ID：" + std::to_string(id));
    return nullptr;
  }
  // Widened to 64 bits before multiplying, so a large quantity cannot overflow int; ElementOf then
  // clamps the product. A row giving 300 with buyNum 10 yields 3000.
  return ElementOf(row->GoodsType, row->GoodsId, static_cast<int64_t>(row->GoodsNum) * buyNum);
}

std::shared_ptr<Resource> SupplyItemInfo::CostData() const {
  if (costData_) return costData_;
  auto row = Model();
  if (!row) {
    engine::console::Error("找不到商品ID：" + std::to_string(id));
    return nullptr;
  }
  costData_ = ElementOf(row->CostType, row->CostId, row->CostNum);
  return costData_;
}

// Checks the price of one purchase, not of a chosen quantity. Without a row it answers true, so a
// caller that needs the row must test for it separately.
bool SupplyItemInfo::CostItemIsEnough() const {
  auto row = Model();
  return !row || Affords(row->CostType, row->CostId, row->CostNum);
}

bool SupplyItemInfo::isShow() const {
  auto row = Model();
  if (!row) return false;
  // UnSupply 0 keeps the entry visible even when sold out, 1 shows it only while restcount is
  // above 0, and any other value hides it.
  return row->UnSupply == 0 || (row->UnSupply == 1 && restcount > 0);
}

std::string SupplyItemInfo::discountPersent() const {
  auto row = Model();
  if (!row || row->Discount < 1) return {};
  return std::to_string(row->Discount) + TextById(kDiscountText);
}

// Returns the OriginalCostNum column, not the CostNum that CostData and CostItemIsEnough work
// with.
int SupplyItemInfo::discoutPrice() const {
  auto row = Model();
  return row ? row->OriginalCostNum : 0;
}

std::string SupplyItemInfo::limitBuyDes() const {
  auto row = Model();
  return ShoppingMallManager::BuyLimitTypeDes(row ? row->StoreId : 0);
}

// Parses the condition column once and returns the stored list by reference, so marks and progress
// written by the update methods persist. A flag records the parse because an empty list is a valid
// result for a row without conditions; it stays false while the row is missing, so the parse is
// tried again later.
std::vector<ShopUnlockInfo>& SupplyItemInfo::UnlockInfo() {
  if (!unlockBuilt_) {
    auto row = Model();
    if (row) unlockInfo_ = ShopUnlockInfo::Parse(row->UnlockCondition);
    unlockBuilt_ = row != nullptr;
  }
  return unlockInfo_;
}

// Every condition must be met and the unlock moment must have passed. With UnlockTime 1000 and a
// server clock of 900, 100 seconds remain and the entry stays closed even if all conditions hold.
bool SupplyItemInfo::IsOpen() {
  for (const auto& condition : UnlockInfo())
    if (!condition.IsAccess()) return false;
  return unlockCountTime() <= 0;
}

// Zero or negative means the moment has passed; the value is not clamped. While the server clock
// still reads 0, a positive UnlockTime is returned whole, which keeps the entry closed until the
// clock is known.
int64_t SupplyItemInfo::unlockCountTime() const {
  auto row = Model();
  return (row ? row->UnlockTime : 0) - ServerNow();
}

std::string SupplyItemInfo::UnLockTip() {
  auto row = Model();
  const auto& conditions = UnlockInfo();
  return UnlockDateTip(row ? row->UnlockTime : 0, !conditions.empty()) + JoinUnlockTips(conditions);
}

// Only main stage triggers carry progress used here; the first parameter becomes the server-side
// value of each matching condition. Other types and empty parameter lists change nothing.
void SupplyItemInfo::UpdateUnlockInfoDic(int type, const std::vector<int>& param) {
  auto& conditions = UnlockInfo();
  if (conditions.empty() || type != static_cast<int>(UnlockType::MainStageUnlocked) || param.empty()) return;
  for (auto& condition : conditions)
    if (condition.type == UnlockType::MainStageUnlocked) condition.serverPara1 = param[0];
}

// Compares each condition with each trigger and only ever sets the lock. Conditions no trigger
// matches keep their state, so unlocking is expressed by building a fresh entry, as SupplyItemOf
// does.
void SupplyItemInfo::MarkServerLocks(const std::vector<std::pair<int, std::vector<int>>>& triggers) {
  for (auto& condition : UnlockInfo())
    for (const auto& [type, param] : triggers)
      if (condition.IsSame(type, param)) condition.SetServerParaLock();
}

std::shared_ptr<BuyTipInfo> BuyTipOf(SupplyItemInfo& info) {
  auto tip = std::make_shared<BuyTipInfo>();
  auto row = info.Model();
  // Null resources leave the tip's default values in place, so a goods entry without a row still
  // yields a usable record.
  if (auto res = info.ResData()) tip->buyRes = *res;
  if (auto cost = info.CostData()) tip->costRes = *cost;
  tip->feeOneBuyRes = row ? row->CostNum : 0;
  tip->maxBuyTimes = row ? row->PurchaseTimes : 0;
  tip->maxBuyDes = info.limitBuyDes();
  return tip;
}

std::shared_ptr<BuyTipInfo> BuyTipOf(const Resource& buyRes, const Resource& costRes, int feeOneBuyRes) {
  auto tip = std::make_shared<BuyTipInfo>();
  tip->buyRes = buyRes;
  tip->costRes = costRes;
  tip->feeOneBuyRes = feeOneBuyRes;
  return tip;
}

// ---- GiftBagServerData ----

GiftBagServerData::GiftBagServerData() {
  // Until server data replaces them, all three countdowns run from 1000 seconds, starting at
  // construction.
  remainFreshTime(kUnset);
  startTime(kUnset);
  endTime(kUnset);
}

GiftBagServerData::GiftBagServerData(const StorePackages& data) {
  curBuyNum = data.remain_cnts();
  remainFreshTime(static_cast<float>(data.refresh_secs()));
  startTime(static_cast<float>(data.remain_start_secs()));
  endTime(static_cast<float>(data.remain_end_secs()));
  isNeedStartTime = data.if_limited();
}

// Subtracts in double and narrows only the difference, so precision does not suffer as the clock
// grows. An end at 120.5 read at 100 gives 20.5; read at 130 it gives 0.
static float Left(double end) { return static_cast<float>(std::max(0.0, end - EntryNow())); }

float GiftBagServerData::remainFreshTime() const { return Left(tempRemainFreshTime); }
float GiftBagServerData::startTime() const { return Left(tempStartTime); }
float GiftBagServerData::endTime() const { return Left(tempEndTime); }
void GiftBagServerData::remainFreshTime(float seconds) { tempRemainFreshTime = EntryNow() + seconds; }
void GiftBagServerData::startTime(float seconds) { tempStartTime = EntryNow() + seconds; }
void GiftBagServerData::endTime(float seconds) { tempEndTime = EntryNow() + seconds; }

// Refreshes the count and two countdowns; the end moment and the limited flag keep the values they
// were constructed with.
void GiftBagServerData::UpdateServerData(const StorePackages& data) {
  curBuyNum = data.remain_cnts();
  remainFreshTime(static_cast<float>(data.refresh_secs()));
  startTime(static_cast<float>(data.remain_start_secs()));
}

void GiftBagServerData::UpdateTime(const StorePackages& data) { startTime(static_cast<float>(data.remain_start_secs())); }

// ---- GiftBagInfo ----

std::shared_ptr<StorePackageModel> GiftBagInfo::model() const {
  if (!model_)
    if (auto table = StorePackageDB::gi()) model_ = table->GetDataById(id);
  return model_;
}

std::string GiftBagInfo::name() const {
  auto row = model();
  return row ? TextById(row->Name) : std::string();
}

engine::Sprite* GiftBagInfo::icon() const {
  auto row = model();
  return row ? SpriteLoader::loadGiftBagIconSpriteByIconId(row->Pic) : nullptr;
}

bool GiftBagInfo::isMoneyBuyType() const {
  auto row = model();
  return row && row->PurchaseType == kMoneyPurchase;
}

// Splits a cell such as 4_0_60 into type 4, item id 0 and amount 60. Each part is parsed only if
// the one before succeeded, and the outputs are written only after all three parse, so on false
// the caller's variables are untouched.
bool GiftBagInfo::Cost(int& type, int& itemId, int64_t& amount) const {
  auto row = model();
  if (!row) return false;
  auto parts = engine::Split(row->Cost, '_');
  if (parts.size() != 3) return false;
  auto t = shop::ParseInt(parts[0], "the cost of gift bag " + std::to_string(id));
  auto i = t ? shop::ParseInt(parts[1], "the cost of gift bag " + std::to_string(id)) : std::nullopt;
  auto a = i ? shop::ParseInt(parts[2], "the cost of gift bag " + std::to_string(id)) : std::nullopt;
  if (!a) return false;
  type = *t;
  itemId = *i;
  amount = *a;
  return true;
}

std::string GiftBagInfo::showPrice() const {
  auto row = model();
  if (!row) return {};
  // Money prices come from the recharge id with rich text around the currency symbol, so this
  // string is for display and not for parsing. Other bags show the third part of the cost cell, 60
  // for 4_0_60.
  if (row->PurchaseType == kMoneyPurchase)
    return "<size=32>" + VersionsControl::GetPriceSymbol() + "</size> " +
           engine::FormatNumber(VersionsControl::GetPrice(row->RechargeId));
  auto parts = engine::Split(row->Cost, '_');
  return parts.size() >= 3 ? parts[2] : std::string();
}

std::string GiftBagInfo::discountPrice() const {
  auto row = model();
  if (!row) return "0";
  const auto country = VersionsControl::GetLocationCountry();
  if (country == "HK") return std::to_string(row->DisplayPriceHKD);
  if (country == "MO") return std::to_string(row->DisplayPriceMOP);
  return std::to_string(row->DisplayPrice);
}

engine::Sprite* GiftBagInfo::FeeIcon() const {
  auto row = model();
  // An empty cell must leave here, because the first part is read below without a size check.
  if (!row || row->Cost.empty()) return nullptr;
  auto parts = engine::Split(row->Cost, '_');
  auto type = shop::ParseInt(parts[0], "the cost of gift bag " + std::to_string(id));
  if (!type) return nullptr;
  if (*type >= kDiamond && *type <= kVitality) return SpriteLoader::loadDiamondIcon();
  if (*type == kGold) return SpriteLoader::loadGoldIcon();
  if (*type == kItem && parts.size() > 1)
    if (auto item = shop::ParseInt(parts[1], "the cost of gift bag " + std::to_string(id)))
      return SpriteLoader::loadItemIconSpriteByIconId(*item);
  return nullptr;
}

bool GiftBagInfo::IsFree() const {
  auto row = model();
  // Compares text, so the amount part must be exactly 0 for the bag to count as free.
  return row && row->PurchaseType == kFreePurchase && showPrice() == "0";
}

bool GiftBagInfo::isDiscount() const {
  auto row = model();
  return row && !row->Discount.empty();
}

std::string GiftBagInfo::discountStr() const {
  auto row = model();
  return (row ? row->Discount : std::string()) + TextById(kDiscountText);
}

bool GiftBagInfo::isLimitBuy() const {
  auto row = model();
  return row && row->LimitType != kNoLimit;
}

// Bags without a limit never finish. A limited bag built from its id alone has a count of 0 and so
// reads as finished until server data arrives.
bool GiftBagInfo::isBuyFinish() const { return isLimitBuy() && serverData.curBuyNum < 1; }

std::string GiftBagInfo::limitBuyCount() const {
  auto row = model();
  // Remaining purchases over the limit: 2 left of 5 reads 2/5.
  return std::to_string(serverData.curBuyNum) + "/" + std::to_string(row ? row->LimitTimes : 0);
}

std::string GiftBagInfo::limitBuyDes() const {
  auto row = model();
  const int type = row ? row->RefreshType : 0;
  if (type == 1) return TextById(2523);
  if (type == 2) return TextById(2524);
  if (type == 3) return TextById(2525);
  return ShoppingMallManager::limitDes();
}

// Only bags the server flagged as limited can expire out of view; the flag defaults to false.
bool GiftBagInfo::donotNeedShow() const { return serverData.isNeedStartTime && serverData.endTime() <= 0; }

const std::vector<std::shared_ptr<Resource>>& GiftBagInfo::resources() const {
  if (resources_.empty())
    if (auto row = model()) resources_ = Resource::GetResource(row->Reward);
  return resources_;
}

// ---- GiftBagTipInfo ----

GiftBagTipInfo::GiftBagTipInfo(const GiftBagInfo& bag)
    : name(bag.name()),
      isDiscount(bag.isDiscount()),
      discountStr(bag.discountStr()),
      isMoneyBuyType(bag.isMoneyBuyType()),
      FeeIcon(bag.FeeIcon()),
      showPrice(bag.showPrice()),
      isLimitBuy(bag.isLimitBuy()),
      isBuyFinish(bag.isBuyFinish()),
      limitBuyCount(bag.limitBuyCount()),
      limitBuyDes(bag.limitBuyDes()),
      remainFreshTime(bag.serverData.remainFreshTime()),
      resources(bag.resources()) {}

// Copies values at this moment, so the remaining time does not count down inside the record. The
// fields not set here keep their defaults: no fee icon, not finished and an empty limit
// description.
GiftBagTipInfo::GiftBagTipInfo(const GiftBagCollectionInfo& package)
    : name(package.name),
      isDiscount(package.isDiscount),
      discountStr(package.discountPersent),
      isMoneyBuyType(package.isMoneyBuyType),
      showPrice(package.priceWhitoutFlag),
      isLimitBuy(package.isLimitBuy),
      limitBuyCount("0"),
      remainFreshTime(package.countTime),
      resources(package.resList) {}

// ---- ShoppingSupplyItemServerDataList ----

namespace {
// Copies the message's triggers into plain pairs of type and parameters, the form that IsSame and
// MarkServerLocks take.
std::vector<std::pair<int, std::vector<int>>> Triggers(const google::protobuf::RepeatedPtrField<TriggerInfo>& list) {
  std::vector<std::pair<int, std::vector<int>>> out;
  for (const auto& t : list) out.emplace_back(t.trigger_type(), std::vector<int>(t.trigger_param().begin(), t.trigger_param().end()));
  return out;
}
}  // namespace

ShoppingSupplyItemServerDataList::ShoppingSupplyItemServerDataList(const l2c_store_upd& msg)
    : storeID(msg.store_id()), endTime(EntryNow() + msg.remaintimes()), curRefreshIndex(msg.refresh_cnts()) {
  // UnlockInfo finds the store row through storeID, so this has to run after the initializer list
  // has set it.
  for (auto& condition : UnlockInfo())
    for (const auto& [type, param] : Triggers(msg.limit_triggers()))
      if (condition.IsSame(type, param)) condition.SetServerParaLock();
  for (const auto& goods : msg.goods()) goodslist.push_back(SupplyItemOf(goods));
}

std::shared_ptr<SupplyItemInfo> SupplyItemOf(const StoreGoods& goods) {
  auto entry = std::make_shared<SupplyItemInfo>(goods.good_id(), goods.count());
  entry->MarkServerLocks(Triggers(goods.limit_triggers()));
  return entry;
}

// Goes negative once the end has passed; CanEnter relies on the sign.
double ShoppingSupplyItemServerDataList::resttime() const { return endTime - EntryNow(); }

std::vector<ShopUnlockInfo>& ShoppingSupplyItemServerDataList::UnlockInfo() {
  if (!unlockBuilt_) {
    auto stores = StoreDB::gi();
    auto row = stores ? stores->GetDataById(storeID) : nullptr;
    if (row) unlockInfo_ = ShopUnlockInfo::Parse(row->UnlockCondition);
    unlockBuilt_ = true;
  }
  return unlockInfo_;
}

bool ShoppingSupplyItemServerDataList::IsOpen() {
  for (const auto& condition : UnlockInfo())
    if (!condition.IsAccess()) return false;
  return UnlockCountTime() <= 0;
}

int64_t ShoppingSupplyItemServerDataList::UnlockCountTime() const {
  auto stores = StoreDB::gi();
  auto row = stores ? stores->GetDataById(storeID) : nullptr;
  return (row ? row->UnlockTime : 0) - ServerNow();
}

std::string ShoppingSupplyItemServerDataList::UnLockTip() {
  auto stores = StoreDB::gi();
  auto row = stores ? stores->GetDataById(storeID) : nullptr;
  const auto& conditions = UnlockInfo();
  return UnlockDateTip(row ? row->UnlockTime : 0, !conditions.empty()) + JoinUnlockTips(conditions);
}

// The cost cell lists one fee per refresh, picked by this record's refresh count. With 20|40|80
// and a count of 1 the fee is 40; a count of 3 is past the list and gives -1. A missing row, an
// unreadable fee or a negative one gives -1 too, so 0 remains a real price.
int ShoppingSupplyItemServerDataList::GetRefreshNeedFee(int shopType) const {
  auto stores = StoreDB::gi();
  auto row = stores ? stores->GetDataById(shopType) : nullptr;
  if (!row || row->RefreshCost.empty() || curRefreshIndex < 0) return -1;
  auto parts = engine::Split(row->RefreshCost, '|');
  if (static_cast<size_t>(curRefreshIndex) >= parts.size()) return -1;
  auto fee = shop::ParseInt(parts[static_cast<size_t>(curRefreshIndex)], "the refresh cost of store " + std::to_string(shopType));
  return fee && *fee >= 0 ? *fee : -1;
}

void ShoppingSupplyItemServerDataList::UpdateUnlockInfoDic(int type, const std::vector<int>& para) {
  auto& conditions = UnlockInfo();
  if (conditions.empty()) return;
  if (type == static_cast<int>(UnlockType::MainStageUnlocked) && !para.empty())
    for (auto& condition : conditions)
      if (static_cast<int>(condition.type) == type) condition.serverPara1 = para[0];
  // Passes every trigger on, since each goods entry filters by type itself.
  for (auto& goods : goodslist) goods->UpdateUnlockInfoDic(type, para);
}

}  // namespace varel::game
