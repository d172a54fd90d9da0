/*
 * Turns store table rows and server messages into the goods lists, tabs, captions and red dots
 * that the mall screens ask for. Server data is filed by store id, and the lists are filtered and
 * sorted from it when asked for, so an update to a shared entry also shows in lists handed out
 * earlier. InitLocalData has to run before the activity-group and recommendation queries return
 * anything. Entering the mall claims its opening, asks for missing store records, and shows the
 * screen from the answer's callback. Several getters return references to reused member lists, so
 * callers copy a list before calling further.
 */
#include "game/shop/shopping_mall_manager.h"

#include <algorithm>

#include "config/tables/recharge_tables.h"
#include "config/tables/stage_cost.h"
#include "config/tables/store_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/platform/prefs.h"
#include "frame/function/function_service.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/recharge/versions_control.h"
#include "game/shop/shop_text.h"
#include "game/shop/shopping_mall.h"
#include "game/shop/shopping_mall_service.h"
#include "net/auth_processor.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

// Without a built screen the call does nothing, which is why EnterShopping stores
// pendingSupplyIndex before calling it.
void ShoppingMallManager::ShowSupplyPage(int index) {
  if (auto* screen = ViewMgr::GetView<ShoppingMall>(ViewMap::ShoppingMall)) screen->AfterGetSupplyData(index);
}

void ShoppingMallManager::ShowActivityStore(int storeID) {
  if (auto* screen = ViewMgr::GetView<ShoppingMall>(ViewMap::ShoppingMall)) screen->EnterActivityShopping(storeID);
}

namespace {

constexpr const char* kUnlockTipEvent = "SHOPPINGMALL_UPDATEUNLOCKTIP";
constexpr int kTimedStore = 5, kMallProtagonist = 1, kSoldOutTip = 2246;

// Countdown ends are stored on this clock, so they must also be read against it; mixing in server
// or scaled time would give wrong remainders.
double MallNow() { return engine::Time::unscaledTime(); }

// Null means either that the table is not there or that it has no such row; callers treat both
// alike.
std::shared_ptr<StoreModel> MallStoreRow(int id) {
  auto stores = StoreDB::gi();
  return stores ? stores->GetDataById(id) : nullptr;
}

std::shared_ptr<StoreGroupModel> MallGroupRow(int id) {
  auto groups = StoreGroupDB::gi();
  return groups ? groups->GetDataById(id) : nullptr;
}

std::string NameOf(int storeID) {
  auto row = MallStoreRow(storeID);
  return row ? TextById(row->Name) : std::string();
}

// A "|" entry of a group's list that holds `storeID` among its ";" ids, and its ids.
std::vector<int> EntryHolding(const std::string& cell, int storeID) {
  // For "11;12|13" and store 12 the result is {11, 12}; for store 13 it is {13}.
  for (const auto& entry : engine::Split(cell, '|')) {
    auto ids = shop::Ids(entry, ";");
    if (std::find(ids.begin(), ids.end(), storeID) != ids.end()) return ids;
  }
  return {};
}

}  // namespace

// ---- store groups

const std::vector<int>& ShoppingMallManager::ShopIDs(int groupID) {
  // Overwrites the one shared member list whatever the group, so a reference from an earlier call
  // for another group now shows this group's ids.
  auto row = MallGroupRow(groupID);
  shopIDs = row ? shop::Ids(row->StoreId, "|") : std::vector<int>{};
  return shopIDs;
}

int ShoppingMallManager::GetShopGroup(int storeID) {
  auto groups = StoreGroupDB::gi();
  // 0 stands for "no group" here too, so a missing table looks the same to callers as an unlisted
  // store.
  if (!groups) return 0;
  for (const auto& row : groups->GetAllData())
    if (shop::HasId(row->StoreId, storeID)) return row->Id;
  return 0;
}

std::vector<int> ShoppingMallManager::ShopIDsInOneBigShopType(int storeID, int groupID) const {
  auto row = MallGroupRow(groupID);
  return row ? EntryHolding(row->StoreId, storeID) : std::vector<int>{};
}

int ShoppingMallManager::ShopIDsInOneBigShopTypeIndex(int storeID, int groupID) const {
  auto ids = ShopIDsInOneBigShopType(storeID, groupID);
  auto at = std::find(ids.begin(), ids.end(), storeID);
  // A store that is not found also gives 0, the same as the first position, so the result does not
  // tell whether the store is in the group.
  return at == ids.end() ? 0 : static_cast<int>(at - ids.begin());
}

int ShoppingMallManager::GetSupplyShopIDWithIndex(int storeGroup, int index) {
  const auto& ids = ShopIDs(storeGroup);
  // The sign is tested first because a negative index cast to size_t would become a huge number.
  // The -1 returned below is what GetSupplyItemsWithIndex tests for.
  if (index < 0 || static_cast<size_t>(index) >= ids.size()) {
    engine::console::Error("商店数量不匹配：" + std::to_string(index) + ":" + std::to_string(ids.size()));
    return -1;
  }
  return ids[static_cast<size_t>(index)];
}

int ShoppingMallManager::GetSupplyIndexWithShopID(int storeGroup, int storeID) {
  const auto& ids = ShopIDs(storeGroup);
  auto at = std::find(ids.begin(), ids.end(), storeID);
  // An unlisted store falls back to 0, so EnterShopping then lands on the first supply page
  // instead of failing.
  return at == ids.end() ? 0 : static_cast<int>(at - ids.begin());
}

const std::vector<std::string>& ShoppingMallManager::supplyTypeName() {
  // Built on the first call and kept from then on, so the store tables must be loaded by that
  // time. Stores without a row are skipped; name positions match ShopIDs positions only while each
  // listed store has a row.
  if (!supplyTypeNameBuilt) {
    supplyTypeNameBuilt = true;
    // A copy, because ShopIDs hands out a shared list that another call would overwrite during the
    // loop.
    const auto ids = ShopIDs(SUPPLAY_GROUP);
    for (int id : ids)
      if (MallStoreRow(id)) supplyTypeNameTemp.push_back(NameOf(id));
  }
  return supplyTypeNameTemp;
}

const std::vector<std::string>& ShoppingMallManager::activityShoppingTypeName() {
  // CanEnter is evaluated once, on the first call, and the result is kept.
  // GetActivityShoppingTypeName gives the answer for the current records.
  if (!activityShoppingTypeNameBuilt) {
    activityShoppingTypeNameBuilt = true;
    const auto ids = ShopIDs(ACTIVITY_GROUP);
    activityShoppingTypeNameTemp = GetActivityShoppingTypeName(ids);
  }
  return activityShoppingTypeNameTemp;
}

std::vector<std::string> ShoppingMallManager::GetActivityShoppingTypeName(const std::vector<int>& ids) const {
  std::vector<std::string> out;
  for (int id : ids)
    if (MallStoreRow(id) && SpplyServerItems(id)->CanEnter()) out.push_back(NameOf(id));
  return out;
}

// ---- activity stores

void ShoppingMallManager::InitLocalData() {
  auto displays = StoreActivityDisplayDB::gi();
  allRecommends = displays ? displays->GetAllData() : std::vector<std::shared_ptr<StoreActivityDisplayModel>>{};
  InitActivityGroupShop();
}

void ShoppingMallManager::InitActivityGroupShop() {
  // Cleared first so that a repeated init rebuilds the sets and does not add to them.
  activityGroup.Clear();
  auto stores = StoreDB::gi();
  if (!stores) return;
  for (const auto& row : stores->GetAllData()) {
    if (GetShopGroup(row->Id) != ACTIVITY_GROUP) continue;
    auto& list = activityGroup[row->ActivityGroup];
    // Guards against a table that lists the same store id twice; the first row wins.
    if (std::none_of(list.begin(), list.end(), [&](const auto& held) { return held->Id == row->Id; })) list.push_back(row);
  }
}

std::vector<int> ShoppingMallManager::ShopIDsAtFirst(const std::vector<int>& storeIDs) {
  std::vector<int> out;
  // Each activity group with at least one store in storeIDs contributes. A positive group gives a
  // single id, the store ending soonest, which need not be one of those passed in: with stores 21
  // (end 200) and 22 (end 100), passing only 21 yields 22. A group value of 0 or less gives all of
  // its stores.
  for (auto& [value, list] : activityGroup) {
    auto first = std::find_if(list.begin(), list.end(), [&](const auto& row) {
      return std::find(storeIDs.begin(), storeIDs.end(), row->Id) != storeIDs.end();
    });
    if (first == list.end()) continue;
    if ((*first)->ActivityGroup > 0) {
      // Sorts the kept list in activityGroup itself, not a copy, so GetActivityShops and the group
      // lookups afterwards walk the stores by end time. The stable sort keeps equal end times in
      // their earlier order.
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->EndTime < b->EndTime; });
      out.push_back(list.front()->Id);
    } else {
      for (const auto& row : list) out.push_back(row->Id);
    }
  }
  return out;
}

std::vector<int> ShoppingMallManager::GetActivityShopsWithActivityGroup(int storeid) const {
  auto row = MallStoreRow(storeid);
  // A store outside a positive activity group, or without a row, stands alone and is returned
  // without a CanEnter check.
  if (!row || row->ActivityGroup <= 0) return {storeid};
  return GetActivityShopsWithActivityGroupID(row->ActivityGroup);
}

std::vector<int> ShoppingMallManager::GetActivityShopsWithActivityGroupID(int group) const {
  std::vector<int> out;
  if (const auto* list = activityGroup.Find(group))
    for (const auto& row : *list)
      if (SpplyServerItems(row->Id)->CanEnter()) out.push_back(row->Id);
  return out;
}

std::vector<int> ShoppingMallManager::GetActivityShops() const {
  std::vector<int> out;
  for (const auto& [value, list] : activityGroup) {
    // Values of 0 or less do not form a real set, so each of their stores is listed on its own,
    // enterable or not.
    if (value <= 0) {
      for (const auto& row : list) out.push_back(row->Id);
      continue;
    }
    for (const auto& row : list)
      if (SpplyServerItems(row->Id)->CanEnter()) {
        out.push_back(row->Id);
        // One store stands for a positive group: the first enterable one in list order. A group
        // with none adds nothing.
        break;
      }
  }
  return out;
}

bool ShoppingMallManager::HaveActivityShop() {
  // Copied because the list behind ShopIDs is shared and reused.
  const auto ids = ShopIDs(ACTIVITY_GROUP);
  const bool any = std::any_of(ids.begin(), ids.end(), [&](int id) { return SpplyServerItems(id)->CanEnter(); });
  auto functions = FunctionService::gi();
  return any && functions && functions->IsFunctionAllOpen(kActivityShopFunction);
}

// ---- server records and goods lists

void ShoppingMallManager::SetSpplyServerItems(std::shared_ptr<ShoppingSupplyItemServerDataList> list, int storeID) {
  // Replaces the store's whole record. A null list still counts as present for HasServerRecord,
  // while SpplyServerItems answers it with an empty record.
  supplyItemServerData[storeID] = std::move(list);
}

std::shared_ptr<ShoppingSupplyItemServerDataList> ShoppingMallManager::SpplyServerItems(int storeID) const {
  auto it = supplyItemServerData.find(storeID);
  return it != supplyItemServerData.end() && it->second ? it->second : std::make_shared<ShoppingSupplyItemServerDataList>();
}

std::shared_ptr<ShoppingSupplyItemServerDataList> ShoppingMallManager::SpplyServerItemsWithIndex(int storeGroup, int index) {
  return SpplyServerItems(GetSupplyShopIDWithIndex(storeGroup, index));
}

// Rebuilt from the server record at each call and stored under the store id. The returned
// reference is overwritten by the next call for the same store and ends with ClearData. Entries
// are shared with the record, not copied.
ShoppingMallManager::Goods& ShoppingMallManager::GetSupplyItems(int storeID) {
  Goods kept;
  // Held for the loop: a store without a record gets a fresh one that only this pointer owns.
  const auto record = SpplyServerItems(storeID);
  for (const auto& entry : record->goodslist) {
    auto row = entry->Model();
    // Dropping entries without a row here is what lets the sorts below and in
    // GetSupplyItemsWithIndex dereference Model() unchecked.
    if (!row) {
      engine::console::Error("ShoppingMallManager: goods " + std::to_string(entry->id) + " of store " +
                             std::to_string(storeID) + " have no row, left out");
      continue;
    }
    if (row->StoreId == storeID) kept.push_back(entry);
  }
  auto& list = supplyItems[storeID] = std::move(kept);
  // Sorted only after being stored, through a pointer to the map's own list, so the kept list and
  // the returned one are the same.
  SupplyItems(&list, storeID);
  return list;
}

void ShoppingMallManager::SupplyItems(Goods* infos, int) {
  if (!infos) {
    engine::console::Error("infos == null");
    return;
  }
  std::stable_sort(infos->begin(), infos->end(), [](const auto& a, const auto& b) { return a->Model()->Grid < b->Model()->Grid; });
}

ShoppingMallManager::Goods ShoppingMallManager::GetSupplyItemsWithIndex(int group, int index) {
  const int storeID = GetSupplyShopIDWithIndex(group, index);
  // An index out of range has already been logged; stopping here keeps a list from being stored
  // under -1.
  if (storeID < 0) return {};
  // A copy, so that sorting by weight leaves the kept list in Grid order. As the sort is stable,
  // equal weights stay in Grid order: Grid/weight pairs 1/5, 2/9, 3/5 come out as Grid 2, 1, 3.
  Goods list = GetSupplyItems(storeID);
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a->Model()->SortWeight > b->Model()->SortWeight; });
  return list;
}

ShoppingMallManager::Goods ShoppingMallManager::GetActivityItems(int storeID) {
  // Three blocks shown in this order: open goods with stock, open goods without stock, goods not
  // yet open. A closed good goes into the last block whatever its restcount.
  Goods available, soldOut, locked;
  for (const auto& entry : GetSupplyItems(storeID)) {
    if (!entry->IsOpen()) locked.push_back(entry);
    else if (entry->restcount >= 1) available.push_back(entry);
    else soldOut.push_back(entry);
  }
  auto byCost = [](const auto& a, const auto& b) {
    auto ca = a->CostData(), cb = b->CostData();
    // Goods without cost data count as cost id 0 and so come before those with a positive id; ties
    // keep the Grid order from GetSupplyItems.
    return (ca ? ca->id : 0) < (cb ? cb->id : 0);
  };
  Goods out;
  for (auto* block : {&available, &soldOut, &locked}) {
    std::stable_sort(block->begin(), block->end(), byCost);
    out.insert(out.end(), block->begin(), block->end());
  }
  return out;
}

std::shared_ptr<SupplyItemInfo> ShoppingMallManager::UpdateSpplyServerItems(const l2c_store_goods_upd& data) {
  auto record = supplyItemServerData.find(data.store_id());
  if (record != supplyItemServerData.end() && record->second)
    for (auto& entry : record->second->goodslist)
      if (entry->id == data.goods().good_id()) {
        // The entry is shared with the lists built by GetSupplyItems, so they see the new count
        // without a rebuild. Their order is not redone; GetActivityItems has to be called again to
        // move a good into the sold-out block.
        entry->restcount = data.goods().count();
        return entry;
      }
  // Reached both when the store has no record and when its record lacks the good; the caller gets
  // null in either case.
  engine::console::Error("找不到商品ID：" + std::to_string(data.goods().good_id()));
  return nullptr;
}

void ShoppingMallManager::ClearData() {
  // Drops what belongs to the account. activityGroup, allRecommends, the supply names and the
  // gift-bag store ids come from the tables and stay.
  supplyItems.clear();
  supplyItemServerData.clear();
  giftBagDic.Clear();
  giftBagRemainTime.clear();
  giftTypeNamesTemp.clear();
  // A new login must not show the last account's fund claim.
  haveFundRedDot = false;
}

// ---- requests and buying

void ShoppingMallManager::RequestStoresThen(const std::vector<int>& storeIDs, CallBack<> callBack, const char* event) {
  // One missing record makes the whole list be asked for again, not just the missing store.
  const bool missing = std::any_of(storeIDs.begin(), storeIDs.end(), [&](int id) { return !HasServerRecord(id); });
  if (missing) {
    // The callback goes along with the request. Without a service it is dropped and never runs, so
    // the entry methods test for the service before they claim the mall's opening.
    if (auto service = ShoppingMallService::gi()) service->RequestStores(storeIDs, std::move(callBack));
    else engine::console::Error("ShoppingMallManager: no mall service, stores not asked for");
    return;
  }
  // With all records held, the event and the callback run at once, before this call returns;
  // callers must have their state ready beforehand.
  Messenger::DispatchEvent(event);
  if (callBack) callBack();
}

void ShoppingMallManager::RequestShoppingSupplyItems(const std::vector<int>& storeIDs, CallBack<> callBack) {
  RequestStoresThen(storeIDs, std::move(callBack), "SHOPPINGMALL_REQUESTSHOPPINGSUPPLYITEMS");
}

void ShoppingMallManager::RequestShoppingActivityItems(const std::vector<int>& storeIDs, CallBack<> callBack) {
  RequestStoresThen(storeIDs, std::move(callBack), "SHOPPINGMALL_REQUESTSHOPPINGACTIVITYITEMS");
}

void ShoppingMallManager::BuyOneSupplyItem(std::shared_ptr<SupplyItemInfo> info, int count,
                                           Opening<engine::Component> asker) {
  // Without a service nothing is sent and the caller is not told.
  if (auto service = ShoppingMallService::gi())
    service->BuyOneSupplyItem(std::move(info), CallBack<>([] {}), count, asker);
}

// ---- captions and refresh

std::string ShoppingMallManager::BuyLimitTypeDes(int storeID) {
  auto row = MallStoreRow(storeID);
  // A store without a row gets type 0 and therefore the limitDes caption.
  const int type = row ? row->RefreshType : 0;
  if (type == 1) return TextById(2523);
  if (type == 2) return TextById(2524);
  if (type == 3) return TextById(2525);
  return limitDes();
}

std::string ShoppingMallManager::limitDes() {
  const std::string text = TextById(2523);
  const size_t length = engine::Utf16Length(text);
  // Counts UTF-16 units, not bytes, as the text may be non-ASCII. The short-text test also keeps
  // length - 2 from wrapping around, since size_t is unsigned.
  return length <= 2 ? text : engine::Utf16Substring(text, length - 2);
}

bool ShoppingMallManager::CanRefresh(int storeID) {
  auto row = MallStoreRow(storeID);
  return row && row->ManualRefresh == 1;
}

// ---- entry

namespace {

// The screen the mall is entered from, which the entry names: the asker while it is shown; none (the mall
// opens on its own) when the entry closed it already.
Opening<engine::Component> MallAsker(const std::string& view) {
  engine::GameObject* go = ViewMgr::GetView(view);
  // A screen that exists but is hidden does not count as the asker; the mall then opens without
  // one.
  View* screen = go && go->activeInHierarchy() ? go->GetComponent<View>() : nullptr;
  return screen ? Opening<engine::Component>(screen) : Opening<engine::Component>();
}

// The mall once its stores' answer is in: only while the screen it was entered from is shown, which it then
// closes; else nothing, the claim let go, and false.
bool OpenMallFor(const Opening<engine::Component>& asker, const std::string& view) {
  const std::string mall(ViewMap::ShoppingMall);
  // Has to come before CloseView, since the asker only counts while its screen is shown.
  if (!asker.OpensFor(mall)) {
    ViewMgr::ReleaseOpening(mall);
    return false;
  }
  ViewMgr::CloseView(view);
  // Shown, the claim is over; a mall that could not open lets it go, its page kept for a later opening.
  if (!ViewMgr::ShowView(mall)) ViewMgr::ReleaseOpening(mall);
  // True means the entry went ahead, not that the mall is on screen: if ShowView failed, the
  // caller still stores the page for a later opening.
  return true;
}

}  // namespace

// Chooses the way in by the store's group: group 5 goes to EnterActivityShop, where buyID is not
// used, and group 1 is handled here. A store in another group, or in none, opens nothing.
void ShoppingMallManager::EnterShopping(int storeID, const std::string& view, int buyID) {
  const int group = GetShopGroup(storeID);
  if (group == ACTIVITY_GROUP) {
    EnterActivityShop(storeID, view);
    return;
  }
  if (group != SUPPLAY_GROUP) return;
  // The mall comes with its stores' answer: until then no other entrance opens a screen under it.
  if (!ShoppingMallService::gi() || !ViewMgr::ClaimOpening(std::string(ViewMap::ShoppingMall))) return;
  const Opening<engine::Component> asker = MallAsker(view);
  // A copy, because the request may call back at once and the callback uses ShopIDs again through
  // GetSupplyIndexWithShopID.
  const auto ids = ShopIDs(SUPPLAY_GROUP);
  // The answer may arrive after the manager is gone, so the callback holds a checked reference,
  // not a bare this.
  engine::Ref<ShoppingMallManager> self(this);
  RequestShoppingSupplyItems(ids, CallBack<>([self, storeID, view, buyID, asker] {
    if (!self) {
      // The claim must be let go on this path too, or it would keep blocking other entrances.
      ViewMgr::ReleaseOpening(std::string(ViewMap::ShoppingMall));
      return;
    }
    if (!OpenMallFor(asker, view)) return;
    self->advanceView = view;
    const int index = self->GetSupplyIndexWithShopID(SUPPLAY_GROUP, storeID);
    // Set before the page is shown: if no screen is built yet, it is from here that a later one
    // takes its page.
    self->pendingSupplyIndex = index;
    ShowSupplyPage(index);
    // Sent after the page has been chosen, so the good is bought on the store's own page. A buyID
    // of 0 or less only opens the mall.
    if (buyID > 0) Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGOODS", buyID);
  }));
}

void ShoppingMallManager::EnterActivityShop(int storeID, const std::string& view) {
  // Only the map view waits for the stores' answer and lands on the given store; other views open
  // the mall directly, without a claim or a request.
  if (view != "ActivityMapView") {
    advanceView = view;
    // The mall opens on its default page; the store id does not choose one.
    ViewMgr::CloseView(view);
    ViewMgr::ShowView(ViewMap::ShoppingMall);
    return;
  }
  if (!ShoppingMallService::gi() || !ViewMgr::ClaimOpening(std::string(ViewMap::ShoppingMall))) return;
  const Opening<engine::Component> asker = MallAsker(view);
  const auto ids = ShopIDs(ACTIVITY_GROUP);
  engine::Ref<ShoppingMallManager> self(this);
  RequestShoppingActivityItems(ids, CallBack<>([self, storeID, view, asker] {
    // Checked after the answer, because whether a store can be entered depends on the records that
    // came with it.
    if (!self || !self->HaveActivityShop()) {
      ViewMgr::ReleaseOpening(std::string(ViewMap::ShoppingMall));
      auto functions = FunctionService::gi();
      // The "no activity shop" tip is shown only when the function check passes; if the check
      // fails, that call alone deals with the player.
      if (self && functions && functions->CheckFunctionWithPopupMessage(kActivityShopFunction))
        PopupMessageManager::ShowInfo(kNoActivityShopTip);
      return;
    }
    if (!OpenMallFor(asker, view)) return;
    self->advanceView = view;
    // Kept before the hand-off for the same reason as pendingSupplyIndex: a screen not yet built
    // reads it later.
    self->pendingActivityStore = storeID;
    ShowActivityStore(storeID);
  }));
}

// ---- unlock reports

void ShoppingMallManager::UpdateUnlockTip(int type, std::vector<int> para) {
  // Reaches the records held at this moment; one that arrives later has not seen this report. Each
  // record gets its own pass over the same para.
  for (auto& [id, record] : supplyItemServerData)
    if (record) record->UpdateUnlockInfoDic(type, para);
}

void ShoppingMallManager::OnEnabled() {
  // OnDisabled removes the listener with the same event name and method; change both together, or
  // the manager keeps receiving events while disabled.
  Messenger::AddEventListener(std::string(kUnlockTipEvent), this, ENGINE_BIND(this, ShoppingMallManager::UpdateUnlockTip));
}

void ShoppingMallManager::OnDisabled() {
  Messenger::RemoveEventListener(std::string(kUnlockTipEvent), ENGINE_BIND(this, ShoppingMallManager::UpdateUnlockTip));
}

void ShoppingMallManager::InitShoppingLocalPrice() { VersionsControl::InitCountryCode(); }

// ---- gift bags

const std::vector<int>& ShoppingMallManager::giftBagStoreIDs() {
  // Held in its own list, apart from the one ShopIDs reuses, so the reference stays valid across
  // ShopIDs calls. Built once, so the group table must be loaded before the first call.
  if (!giftBagStoreIDsBuilt) {
    giftBagStoreIDsBuilt = true;
    auto row = MallGroupRow(LIBAO_GROUP);
    giftBagStoreIDsTemp = row ? shop::Ids(row->StoreId, "|") : std::vector<int>{};
  }
  return giftBagStoreIDsTemp;
}

void ShoppingMallManager::InitGiftBagDic(const l2c_store_upd& serverData) {
  auto packages = StorePackageDB::gi();
  for (const auto& entry : serverData.packages()) {
    auto row = packages ? packages->GetDataById(entry.package_id()) : nullptr;
    if (!row) {
      engine::console::Error("找不到礼包：" + std::to_string(entry.package_id()));
      continue;
    }
    // Filed under the store named by the package's row, not under the message's store_id. Bags
    // already held but absent from this message stay in the list.
    auto& list = giftBagDic[row->StoreId];
    auto held = std::find_if(list.begin(), list.end(), [&](const auto& bag) { return bag->id == entry.package_id(); });
    // A held bag keeps its object and only has its time updated, so an open panel that shares it
    // stays attached to the live data.
    if (held != list.end()) (*held)->serverData.UpdateTime(entry);
    else list.push_back(std::make_shared<GiftBagInfo>(entry.package_id(), GiftBagServerData(entry)));
  }
  // Runs even when no package was accepted: the countdown belongs to the message's store_id.
  UpdateSotreRemainTime(serverData);
}

void ShoppingMallManager::UpdateSotreRemainTime(const l2c_store_upd& data) {
  // Stores the end, not the remainder: at clock 100 with 3600 left the end is 3700, and a query at
  // clock 700 gets 3000.
  giftBagRemainTime[data.store_id()] = MallNow() + data.remaintimes();
}

void ShoppingMallManager::UpdateGfitBagDic(const l2c_store_package_upd& data) {
  const int packageId = data.package().package_id();
  auto packages = StorePackageDB::gi();
  auto row = packages ? packages->GetDataById(packageId) : nullptr;
  if (!row) {
    engine::console::Error("找不到礼包：" + std::to_string(packageId));
    return;
  }
  auto* list = giftBagDic.Find(row->StoreId);
  // A package whose store has no bags yet is dropped without an event; it has to come in through
  // InitGiftBagDic first.
  if (!list) return;
  for (auto& bag : *list)
    if (bag->id == packageId) bag->serverData.UpdateServerData(data.package());
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", packageId);
}

void ShoppingMallManager::SortDic() {
  // The map keeps insertion order, so ordering it means building a new one: stores that arrived as
  // 32, 30, 31 become 30, 31, 32. Tabs follow this order, so a tab index taken before the call may
  // mean another store afterwards.
  auto keys = giftBagDic.Keys();
  std::sort(keys.begin(), keys.end());
  engine::OrderedMap<int, Bags> sorted;
  for (int key : keys) sorted.Set(key, *giftBagDic.Find(key));
  giftBagDic = std::move(sorted);
}

const std::vector<std::shared_ptr<StoreModel>>& ShoppingMallManager::giftPackageModels() {
  // Rebuilt at each call in giftBagDic order. A timed store loses its tab once its countdown is
  // over, which shifts later indexes, so an index should be used against a fresh list and not
  // kept.
  giftPackageModelsTemp.clear();
  for (const auto& [storeID, bags] : giftBagDic) {
    auto row = MallStoreRow(storeID);
    if (!row) {
      engine::console::Error("ShoppingMallManager: gift-bag store " + std::to_string(storeID) + " has no row, no tab");
      continue;
    }
    // Only timed stores depend on the countdown; other stores keep their tab even with none
    // recorded.
    if (row->RefreshType == kTimedStore &&
        (!giftBagRemainTime.count(storeID) || GetGiftBagsRefreshTimeWithStoreID(storeID) <= 0))
      continue;
    giftPackageModelsTemp.push_back(row);
  }
  return giftPackageModelsTemp;
}

const std::vector<std::string>& ShoppingMallManager::giftTypeNames() {
  // Names line up one to one with giftPackageModels as it is now, so a tab's position serves for
  // both lists.
  const auto models = giftPackageModels();
  giftTypeNamesTemp.clear();
  for (const auto& row : models) giftTypeNamesTemp.push_back(TextById(row->Name));
  return giftTypeNamesTemp;
}

ShoppingMallManager::Bags& ShoppingMallManager::SortedBags(int storeID) {
  // Fills the list shared by GetGiftBags and GetMonthGiftBag, leaving giftBagDic in arrival order.
  tempInfo.clear();
  if (const auto* list = giftBagDic.Find(storeID))
    for (const auto& bag : *list)
      if (!bag->donotNeedShow()) tempInfo.push_back(bag);
  std::stable_sort(tempInfo.begin(), tempInfo.end(), [](const auto& a, const auto& b) {
    auto ra = a->model(), rb = b->model();
    const int ga = ra ? ra->Grid : 0, gb = rb ? rb->Grid : 0;
    // The id breaks Grid ties: Grid/id pairs 2/7, 1/9, 2/5 come out as ids 9, 5, 7. A bag without
    // a row counts as Grid 0.
    return ga != gb ? ga < gb : a->id < b->id;
  });
  return tempInfo;
}

const ShoppingMallManager::Bags& ShoppingMallManager::GetGiftBags(int index) {
  const auto& models = giftPackageModels();
  if (index < 0 || static_cast<size_t>(index) >= models.size()) {
    // An index out of range gives the shared list emptied, so an earlier result still held by
    // reference empties as well.
    tempInfo.clear();
    return tempInfo;
  }
  return SortedBags(models[static_cast<size_t>(index)]->Id);
}

// Goes by store id and skips the tab list, so a timed store's bags are returned even after its
// countdown has ended.
const ShoppingMallManager::Bags& ShoppingMallManager::GetMonthGiftBag(int storeID) { return SortedBags(storeID); }

std::shared_ptr<GiftBagInfo> ShoppingMallManager::GetGiftBagInfo(int packageID) const {
  for (const auto& [storeID, bags] : giftBagDic)
    for (const auto& bag : bags)
      if (bag->id == packageID) return bag;
  engine::console::Error("找不到礼包：" + std::to_string(packageID));
  return nullptr;
}

double ShoppingMallManager::GetGiftBagsRefreshTime(int index) {
  const auto& models = giftPackageModels();
  if (index < 0 || static_cast<size_t>(index) >= models.size()) return 0;
  const int storeID = models[static_cast<size_t>(index)]->Id;
  const auto* list = giftBagDic.Find(storeID);
  const bool anyShown = list && std::any_of(list->begin(), list->end(), [](const auto& bag) { return !bag->donotNeedShow(); });
  // A tab whose bags are all hidden reports 0, so no countdown is shown for an empty page.
  return anyShown ? GetGiftBagsRefreshTimeWithStoreID(storeID) : 0;
}

double ShoppingMallManager::GetGiftBagsRefreshTimeWithStoreID(int storeID) const {
  auto it = giftBagRemainTime.find(storeID);
  // No countdown gives 0, a finished one a negative number; callers therefore test for <= 0, not
  // for 0.
  return it == giftBagRemainTime.end() ? 0 : it->second - MallNow();
}

void ShoppingMallManager::OfferGiftBag(std::shared_ptr<GiftBagInfo> bag) {
  if (!bag) return;
  CallBack<> buy([bag] {
    // Tested when the button is pressed, not when the panel is queued, as the bag may sell out in
    // between. The lambda shares ownership, so the bag outlives a ClearData while the panel is
    // open.
    if (bag->isBuyFinish()) {
      PopupMessageManager::ShowInfo(kSoldOutTip);
      return;
    }
    if (auto service = ShoppingMallService::gi()) service->C2S_BuyOneGiftBag(bag, CallBack<>([] {}));
  });
  PopupMessageManager::ShowInfo(PanelType::GiftBag, {std::any(bag), std::move(buy)});
}

bool ShoppingMallManager::LiBaoNeedTip(const GiftBagInfo& info) const {
  const std::string cache = GetLocalLiBaoTipCache();
  bool candidate = false;
  // With nothing saved yet, only the bags listed in the constant are candidates. Once something is
  // saved, each bag not in the cache is one: with "41|" saved, bag 41 gives no tip and bag 42
  // does, whether or not the constant lists it.
  if (cache.empty()) {
    auto constants = ConstantDB::gi();
    auto row = constants ? constants->GetDataById("StorePackageRedPointId") : nullptr;
    candidate = row && shop::HasId(row->ValueStr, info.id);
  } else {
    candidate = !shop::HasId(cache, info.id);
  }
  // A bag bound to a time window needs startTime() at 0 or below and endTime() above 0; outside
  // that window it gives no tip, whatever the cache says.
  if (info.serverData.isNeedStartTime && (info.serverData.startTime() > 0 || info.serverData.endTime() <= 0)) return false;
  return candidate && !info.donotNeedShow() && !info.isBuyFinish();
}

bool ShoppingMallManager::HaveLibaoNeedTip() const {
  for (const auto& [storeID, bags] : giftBagDic) {
    auto row = MallStoreRow(storeID);
    // Uses the same timed-store rule as giftPackageModels, so a red dot does not point to a tab
    // that is not there. A missing countdown reads as 0 and counts as over.
    const bool timedOut = row && row->RefreshType == kTimedStore && GetGiftBagsRefreshTimeWithStoreID(storeID) <= 0;
    if (timedOut) continue;
    for (const auto& bag : bags)
      if (LiBaoNeedTip(*bag)) return true;
  }
  return false;
}

bool ShoppingMallManager::HaveMonthLiBaoGiftRedDot(const Bags& infos) const {
  if (!detail::HasMonthCard()) return false;
  return std::any_of(infos.begin(), infos.end(), [&](const auto& bag) { return LiBaoNeedTip(*bag); });
}

namespace {
// The account id is part of the key, so accounts on one device keep separate tips; id 77 uses
// "77_LiBaoTip".
std::string LiBaoTipKey() { return std::to_string(AuthProcessor::ID) + "_LiBaoTip"; }
}  // namespace

std::string ShoppingMallManager::GetLocalLiBaoTipCache() { return engine::Prefs::GetString(LiBaoTipKey(), ""); }

bool ShoppingMallManager::GetLocalLiBaoTipIsShow(int id) { return shop::HasId(GetLocalLiBaoTipCache(), id); }

void ShoppingMallManager::SaveLocalLiBaoTip(int id) {
  // Keeps an id from being appended twice, so the saved text does not grow with repeated views.
  if (GetLocalLiBaoTipIsShow(id)) return;
  // Each id ends with "|", the separator that keeps ids apart: saving 41 and then 42 gives
  // "41|42|".
  engine::Prefs::SetString(LiBaoTipKey(), GetLocalLiBaoTipCache() + std::to_string(id) + "|");
}

std::vector<std::string> ShoppingMallManager::recommendName() const {
  std::vector<std::string> out;
  // The captions follow the order of RecommendType, but missing ones are left out, so a position
  // in the list is not the enum value minus one. The third caption has no condition, so the list
  // is never empty.
  if (!GetDisPlayList(static_cast<int>(RecommendType::CurRecommend)).empty()) out.push_back(TextById(2788));
  if (!GetDisPlayList(static_cast<int>(RecommendType::Actitivty)).empty()) out.push_back(TextById(2789));
  out.push_back(TextById(2372));
  auto functions = FunctionService::gi();
  if (functions && functions->IsFunctionAllOpen(kFundFunction)) out.push_back(TextById(2783));
  return out;
}

std::vector<std::shared_ptr<StoreActivityDisplayModel>> ShoppingMallManager::GetDisPlayList(int type) const {
  std::vector<std::shared_ptr<StoreActivityDisplayModel>> out;
  // Read once so that all rows are judged at the same moment. An EndTime of 0 means no time limit
  // and StartTime is then ignored; otherwise the end is exclusive: a row from 100 to 200 shows at
  // 100 and no longer at 200.
  const int64_t now = ServerNow();
  for (const auto& row : allRecommends)
    if (row && row->Type == type && !row->Pic.empty() &&
        (row->EndTime == 0 || (now >= row->StartTime && now < row->EndTime)))
      out.push_back(row);
  return out;
}

void ShoppingMallManager::InitFundData() {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ShoppingMallManager: no network manager, the fund state is not asked for");
    return;
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_FOUNDATION_INIT, c2l_foundation_init(), LOGIC_MSG_L2C_FOUNDATION_INIT,
                               NetworkManager::Handler([](TcpClientEventArgs args) {
                                 if (args.hasErrors) {
                                   engine::console::Error("ShoppingMallManager: the fund state was refused");
                                   return;
                                 }
                                 l2c_foundation_init reply;
                                 if (!reply.ParseFromString(args.msg)) return;
                                 // Looks the manager up again and captures nothing, as it may be
                                 // gone when the reply comes. A refused or unreadable reply leaves
                                 // the red dot as it was.
                                 if (auto mall = ShoppingMallManager::gi()) mall->ApplyFundState(reply);
                               }));
}

void ShoppingMallManager::ApplyFundState(const l2c_foundation_init& state) {
  // Either the free part is still open, or the fund is bought and the paid part is still open.
  // With free set and pay not set, a status is claimable only if buy is set.
  auto claimable = [&](const auto& status) { return !status.free() || (state.buy() && !status.pay()); };
  auto tiers = FoundationDB::gi();
  if (!tiers) return;
  // First pass: statuses sent by the server for tiers the table knows. The level is not compared
  // here.
  for (const auto& status : state.foundation_status())
    if (tiers->GetDataById(status.id()) && claimable(status)) {
      haveFundRedDot = true;
      return;
    }
  auto roster = CharacterService::gi();
  // Without a roster the level is 0, so tiers that need more than level 0 count as not reached.
  const int level = roster ? roster->GetLevelById(kMallProtagonist) : 0;
  for (const auto& tier : tiers->GetAllData()) {
    if (tier->Level > level) continue;
    const auto& list = state.foundation_status();
    auto match = std::find_if(list.begin(), list.end(), [&](const auto& status) { return status.id() == tier->Id; });
    // A reached tier with no status sent counts as unclaimed: at level 10, with tiers at 5 and 20
    // and no statuses, the tier at 5 sets the dot and the one at 20 is skipped.
    if (list.empty() || match == list.end() || claimable(*match)) {
      haveFundRedDot = true;
      return;
    }
  }
}

}  // namespace varel::game
