/*
 * Turns the server's reputation store messages into goods entries and answers from the config
 * tables what each entry gives, costs and requires. InitShoppingInfos requests the stores while
 * shoppingInfos is empty; its answer and UpdateShop both pass through TakeStore, which updates a
 * held entry or appends a new one, while UpdateShoppingInfos changes the count of one held entry.
 * Entries look up their row, resources and nation record on first use and keep them. Locks are
 * worked out anew at each call, and the stage lists gathered here go to loadStages because a stage
 * in an unloaded chapter counts as passed.
 */
#include <algorithm>
#include <string>

#include "config/tables/stage_tables.h"
#include "config/tables/store_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/frame_joins.h"
#include "frame/items/resource.h"
#include "game/activities/activities_joins.h"
#include "game/activities/public_opinion_manager.h"
#include "game/activities/public_opinion_rows.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

constexpr int kReputationGroup = 4;
constexpr int kShopTipText = 2479, kStageLockText = 2481, kReputationLockText = 2482;

// A copy: the mall refills one shared list on every call.
std::vector<int> GroupStores() {
  // Without the shopIds hook the group is empty: no shop types are built and single goods updates
  // are ignored.
  return ActivitiesJoins::Get().shopIds ? ActivitiesJoins::Get().shopIds(kReputationGroup) : std::vector<int>{};
}

std::shared_ptr<StoreModel> StoreRow(int storeId) {
  auto table = StoreDB::gi();
  return table ? table->GetDataById(storeId) : nullptr;
}

std::string TextWith(int id, const std::vector<std::string>& parms) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->ReplaceParms(parms) : std::string();
}

std::shared_ptr<Resource> MakeResource(int kind, int itemId, int amount) {
  auto made = std::make_shared<Resource>();
  // Only kind 1 uses itemId; other kinds are set up from the kind alone, and their amount is
  // written after the init call so that it is the value that stays.
  if (kind == 1) {
    made->InitToolLocalData(itemId, amount);
  } else {
    made->InitLocalDataWithType(kind, -1);
    made->Amount = amount;
  }
  return made;
}

}  // namespace

// ---- goods entry

PublicOpinionShopGoods::PublicOpinionShopGoods(const StoreGoods& goods, PublicOpinionType nation)
    : id(goods.good_id()), restcount(goods.count()), type(nation) {}

std::shared_ptr<StoreGoodsModel> PublicOpinionShopGoods::Model() {
  // A failed lookup is not remembered, so an entry asked before its table is available finds its
  // row on a later call.
  if (!model)
    if (auto table = StoreGoodsDB::gi()) model = table->GetDataById(id);
  return model;
}

std::string PublicOpinionShopGoods::maxBuyTimes() {
  auto row = Model();
  return std::to_string(restcount) + "/" + std::to_string(row ? row->PurchaseTimes : 0);
}

std::string PublicOpinionShopGoods::limitBuyDes() {
  auto row = Model();
  return row && ActivitiesJoins::Get().buyLimitTypeDes ? ActivitiesJoins::Get().buyLimitTypeDes(row->StoreId) : std::string();
}

// What one purchase gives (`cost` false) or costs, times `times`; null (logged) without a row.
std::shared_ptr<Resource> PublicOpinionShopGoods::Build(bool cost, int times) {
  auto row = Model();
  if (!row) {
    engine::console::Error("找不到商品ID：" + std::to_string(id));
    return nullptr;
  }
  // The row's number is per purchase: three purchases of a row with GoodsNum 10 make one Resource
  // of 30.
  return cost ? MakeResource(row->CostType, row->CostId, times * row->CostNum)
              : MakeResource(row->GoodsType, row->GoodsId, times * row->GoodsNum);
}

std::shared_ptr<Resource> PublicOpinionShopGoods::res() {
  // The same object is handed out each time, so changing its Amount would show up for later
  // callers. GetCurBuyGood builds a new one instead. A null result is not kept and is tried, and
  // logged, again.
  if (!resData) resData = Build(false, 1);
  return resData;
}

std::shared_ptr<Resource> PublicOpinionShopGoods::feeRes() {
  if (!costData) costData = Build(true, 1);
  return costData;
}

std::shared_ptr<Resource> PublicOpinionShopGoods::GetCurBuyGood(int buyNum) { return Build(false, buyNum); }

int PublicOpinionShopGoods::stageID() {
  auto row = Model();
  auto stage = row ? opinion::StageRow(row->StageId, "goods " + std::to_string(id)) : nullptr;
  // A missing row, no required stage and an unknown stage all give -1, so callers test for a
  // positive id.
  return stage ? stage->Id : -1;
}

std::shared_ptr<PublicOpinionInfo> PublicOpinionShopGoods::publicOpinionInfo() {
  if (!nation)
    if (auto manager = PublicOpinionManager::gi()) nation = manager->GetPublicOpinionInfo(type);
  return nation;
}

// Goods without a row are locked: nothing about them could be shown or bought.
bool PublicOpinionShopGoods::reputationIsEnough() {
  auto row = Model();
  auto record = publicOpinionInfo();
  // Reaching the level exactly is enough: a row asking for 5 opens at curLevel 5. The comparison
  // uses the overall level, not the value inside a stage.
  return row && record && record->curLevel >= row->ReputationLevel;
}

bool PublicOpinionShopGoods::stageIsPassed() {
  auto row = Model();
  return row && opinion::StageCellPassed(row->StageId, "goods " + std::to_string(id));
}

std::string PublicOpinionShopGoods::unLockTip() {
  auto row = Model();
  if (!row) return {};
  std::string tip;
  // Both locks are tested separately so the tip can name both, one per line; unlocked goods give
  // an empty tip. A failed stage test implies a known stage, so GetLevelName gets a real id here.
  if (!stageIsPassed()) tip += TextWith(kStageLockText, {GetLevelName(stageID())});
  if (!reputationIsEnough()) {
    if (!tip.empty()) tip += "\r\n";
    // A missing nation record also counts as not enough reputation, so this branch must cope with
    // null and then leaves name and level blank.
    auto record = publicOpinionInfo();
    const std::string name = record ? record->countryName() : std::string();
    const std::string level = record ? record->GetLevelStageName(row->ReputationLevel) +
                                           std::to_string(record->GetLevelStageValue(row->ReputationLevel))
                                     : std::string();
    tip += TextWith(kReputationLockText, {name, level});
  }
  return tip;
}

std::string PublicOpinionShopGoods::GetLevelName(int stageId) {
  auto stages = StageDataDB::gi();
  auto stage = stages && stageId > 0 ? stages->GetDataById(stageId) : nullptr;
  if (!stage) return {};
  // The number after the dash is the stage's position by id among the stages of its chapter and
  // difficulty. With ids 301, 305 and 309 in chapter 3, stage 305 is shown as "3-2". Sorting makes
  // this independent of table order.
  std::vector<int> ids;
  for (const auto& row : stages->GetDatasByProperty("Chapter", stage->Chapter))
    if (row->Diffculty == stage->Diffculty) ids.push_back(row->Id);
  std::sort(ids.begin(), ids.end());
  const auto at = std::find(ids.begin(), ids.end(), stageId) - ids.begin() + 1;
  return std::to_string(stage->Chapter) + "-" + std::to_string(at);
}

void PublicOpinionShopGoods::UpdateServerData(const StoreGoods& goods) { restcount = goods.count(); }

PublicOpinionShoppingInfo PublicOpinionShopGoods::ToBuyInfo() {
  PublicOpinionShoppingInfo info;
  info.unLock = unLock();
  info.unLockTip = unLockTip();
  info.id = id;
  info.restcount = restcount;
  return info;
}

// ---- manager: shops

void PublicOpinionManager::InitShoppingInfos(CallBack<> callBack) {
  // Held goods mean the list has arrived, so the callback runs at once, before this call returns.
  // An answer that yields no goods leaves the list empty, and the next call asks again.
  if (!shoppingInfos.empty()) {
    if (callBack) callBack();
    return;
  }
  c2l_store_init request;
  for (int store : GroupStores()) request.add_store_ids(store);
  auto network = NetworkManager::gi();
  if (!network) return;
  // A showing and a shop tap while the list is out share its one answer; each taking of it rebuilds the stage
  // list whole.
  network->AskWithCallback(
      LOGIC_MSG_C2L_STORE_INIT, request, LOGIC_MSG_L2C_STORE_INIT, NetworkManager::Handler([callBack](TcpClientEventArgs e) {
        // The manager is looked up again because it may be gone when the answer arrives. The
        // callback runs only after a readable answer.
        auto self = PublicOpinionManager::gi();
        if (!self) return;
        l2c_store_init reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("PublicOpinionManager: reputation store answer failed or unreadable");
          return;
        }
        opinion::LogMessage("l2c_store_init: ", reply);
        self->shopInfosStageList.clear();
        // All stores share one refresh timer, and a skipped store does not touch it.
        for (const auto& store : reply.infos())
          if (self->TakeStore(store)) self->shopRefreshTime(static_cast<float>(store.remaintimes()));
        // Walks all held goods, not just those in this answer, since the list was cleared above. A
        // stage required by several goods is listed once for each of them.
        for (const auto& goods : self->shoppingInfos)
          if (const int stage = goods->stageID(); stage > 0) self->shopInfosStageList.push_back(stage);
        if (callBack) callBack();
      }));
}

bool PublicOpinionManager::TakeStore(const l2c_store_upd& store) {
  auto row = StoreRow(store.store_id());
  // The check must precede the cast to the enum; a store that fails it is skipped whole, before
  // any of its goods are taken.
  if (!row || !IsPublicOpinionType(row->CountryId)) {
    engine::console::Error("PublicOpinionManager: store " + std::to_string(store.store_id()) +
                           " is no nation's reputation store, skipped");
    return false;
  }
  const auto nation = static_cast<PublicOpinionType>(row->CountryId);
  // Updating in place keeps the pointers that others hold current. Goods missing from the message
  // are left as they are, not removed.
  for (const auto& goods : store.goods()) {
    if (auto held = GetPublicOpinionShoppingInfo(goods.good_id())) held->UpdateServerData(goods);
    else shoppingInfos.push_back(std::make_shared<PublicOpinionShopGoods>(goods, nation));
  }
  return true;
}

void PublicOpinionManager::UpdateShop(const l2c_store_upd& msg) {
  // The refresh event below goes out even when the store was skipped.
  if (TakeStore(msg)) shopRefreshTime(static_cast<float>(msg.remaintimes()));
  Messenger::DispatchEvent("PUBLICOPINION_REFRESH");
}

void PublicOpinionManager::UpdateShoppingInfos(const l2c_store_goods_upd* data) {
  if (!data) return;
  const auto stores = GroupStores();
  // Updates for stores outside the reputation group are dropped here. Goods not yet held are
  // ignored as well, because new entries are made only in TakeStore, where the nation is known.
  if (std::find(stores.begin(), stores.end(), data->store_id()) == stores.end()) return;
  auto held = GetPublicOpinionShoppingInfo(data->goods().good_id());
  if (!held) return;
  held->UpdateServerData(data->goods());
  Messenger::DispatchEvent("PUBLICOPINION_UPDATESHOP", held->type);
}

void PublicOpinionManager::InitShopTypes() {
  shopTypes.clear();
  for (int store : GroupStores()) {
    auto row = StoreRow(store);
    if (!row || !IsPublicOpinionType(row->CountryId)) continue;
    const auto nation = static_cast<PublicOpinionType>(row->CountryId);
    // Two stores of one nation give one shop type. The first need not be the one that qualifies:
    // with OpenLevel 30 and 20 and a player at 25, the second store adds the nation.
    if (std::find(shopTypes.begin(), shopTypes.end(), nation) != shopTypes.end()) continue;
    const int level = FrameJoins::Get().PlayerLevel().value_or(0);
    auto record = GetPublicOpinionInfo(nation);
    if (level >= row->OpenLevel && record && record->unLock) shopTypes.push_back(nation);
  }
}

void PublicOpinionManager::InitPublicOpinionStageList() {
  auto countries = CountryDB::gi();
  if (!countries) return;
  for (PublicOpinionType nation : kPublicOpinionTypes) {
    auto row = countries->GetDataById(static_cast<int>(nation));
    if (!row) continue;
    auto stage = opinion::StageRow(row->StageId, "country " + std::to_string(row->Id));
    if (!stage) continue;
    // Nations sharing a stage list it once, and since the list is not cleared first, a repeated
    // call adds nothing new.
    if (std::find(publicOpinionStageInfoList.begin(), publicOpinionStageInfoList.end(), stage->Id) ==
        publicOpinionStageInfoList.end())
      publicOpinionStageInfoList.push_back(stage->Id);
  }
}

void PublicOpinionManager::GetPublicOpinionStageList() {
  // The shop types are rebuilt once the nations' stages are loaded, or immediately when there is
  // no loader.
  if (!FrameJoins::Get().loadStages) return InitShopTypes();
  FrameJoins::Get().loadStages(publicOpinionStageInfoList, [] {
    if (auto self = PublicOpinionManager::gi()) self->InitShopTypes();
  });
}

void PublicOpinionManager::GetShopInfosStageList() {
  // Nothing has to run afterwards, because goods store no lock state and stageIsPassed tests the
  // stage on every call.
  if (FrameJoins::Get().loadStages) FrameJoins::Get().loadStages(shopInfosStageList, [] {});
}

std::shared_ptr<PublicOpinionShopGoods> PublicOpinionManager::GetPublicOpinionShoppingInfo(int id) {
  for (const auto& goods : shoppingInfos)
    if (goods->id == id) return goods;
  return nullptr;
}

std::vector<std::shared_ptr<PublicOpinionShopGoods>> PublicOpinionManager::GetPublicOpinionShoppingInfos(
    PublicOpinionType nation) {
  std::vector<std::shared_ptr<PublicOpinionShopGoods>> list;
  for (const auto& goods : shoppingInfos)
    if (goods->type == nation) list.push_back(goods);
  // The partition must be stable to keep arrival order: a, b, c, d with 0, 3, 0 and 1 left become
  // b, d, a, c.
  std::stable_partition(list.begin(), list.end(), [](const auto& goods) { return !goods->isSell(); });
  return list;
}

std::string PublicOpinionManager::GetShopTip(PublicOpinionType nation) {
  auto record = GetPublicOpinionInfo(nation);
  if (!record) return {};
  std::string tip = TextWith(kShopTipText, {"<color=#fafafa>" + record->countryName() + "</color>",
                                            "<color=#fafafa>" + record->curLevelStageName() +
                                                std::to_string(record->GetLevelStageValue(record->curLevel)) + "</color>"});
  // The text can spell the line break as four visible characters, which become a real
  // two-character break. The search resumes two further on, just behind the inserted pair.
  for (size_t at = tip.find("\\r\\n"); at != std::string::npos; at = tip.find("\\r\\n", at + 2)) tip.replace(at, 4, "\r\n");
  return tip;
}

}  // namespace varel::game
