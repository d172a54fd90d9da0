#include "game/shop/shopping_mall_service.h"

#include <charconv>

#include "config/tables/store_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "frame/items/owned_items.h"
#include "frame/items/resource.h"
#include "game/gacha/gacha_service.h"
#include "game/recharge/fund_view_ui.h"
#include "game/recharge/qiafan_service.h"
#include "game/shop/shopping_mall_manager.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

constexpr const char* kBuyFailed = "购买失败";
constexpr const char* kRefreshFailed = "后端数据出错";
constexpr int kMainStageUnlocked = 1, kActivityStageUnlocked = 23, kMoneyPurchase = 1, kOpenWindowStore = 5;

double Now() { return engine::Time::unscaledTime(); }

std::vector<int> Numbers(const std::string& text, char sep) {
  std::vector<int> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t at = text.find(sep, start);
    std::string part = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
    int value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (!part.empty() && ec == std::errc() && end == part.data() + part.size()) out.push_back(value);
    else if (!part.empty()) engine::console::Error("ShoppingMallService: \"" + part + "\" in \"" + text + "\" is no number");
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

// The table conditions of types 1 and 23 that a trigger of the server still holds unmet.
std::vector<std::pair<int, int>> ServerLocked(const std::string& conditions,
                                              const google::protobuf::RepeatedPtrField<TriggerInfo>& triggers) {
  std::vector<std::pair<int, int>> locked;
  size_t start = 0;
  while (start < conditions.size()) {
    size_t at = conditions.find('&', start);
    auto pair = Numbers(conditions.substr(start, at == std::string::npos ? std::string::npos : at - start), '_');
    if (pair.size() == 2 && (pair[0] == kMainStageUnlocked || pair[0] == kActivityStageUnlocked))
      for (const auto& t : triggers)
        if (t.trigger_type() == pair[0] && t.trigger_param_size() > 0 && t.trigger_param(0) == pair[1]) {
          locked.emplace_back(pair[0], pair[1]);
          break;
        }
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return locked;
}

int64_t Owned(int type, int id) {
  if (type == GAME_ELE_T_ITEM) return OwnedItems::ItemNum(id);
  if (type == GAME_ELE_T_COIN) return OwnedItems::Gold();
  return OwnedItems::Diamond();
}

void MallRequest(int proto, const google::protobuf::Message& request, int replyProto, NetworkManager::Handler onReply) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ShoppingMallService: no network manager, request " + std::to_string(proto) + " not sent");
    return;
  }
  network->SendPktWithCallback(proto, request, replyProto, std::move(onReply));
}

StoreRecord RecordOf(const l2c_store_upd& msg, int group) {
  StoreRecord record{msg.store_id(), group, Now() + msg.remaintimes(), msg.refresh_cnts(), {}, {}};
  auto stores = StoreDB::gi();
  if (auto row = stores ? stores->GetDataById(msg.store_id()) : nullptr)
    record.serverLocked = ServerLocked(row->UnlockCondition, msg.limit_triggers());
  auto goodsTable = StoreGoodsDB::gi();
  for (const auto& g : msg.goods()) {
    auto row = goodsTable ? goodsTable->GetDataById(g.good_id()) : nullptr;
    if (!row) {
      engine::console::Error("ShoppingMallService: goods " + std::to_string(g.good_id()) + " of store " +
                             std::to_string(msg.store_id()) + " have no goods row, skipped");
      continue;
    }
    record.goods.Set(g.good_id(), {g.good_id(), g.count(), ServerLocked(row->UnlockCondition, g.limit_triggers())});
  }
  return record;
}

const bool kFundHookInstalled = [] {
  FundViewUI::storeRedDot = [](bool on) {
    if (auto mall = ShoppingMallManager::gi()) mall->haveFundRedDot = on;
  };
  return true;
}();

}  // namespace

void ShoppingMallManager::BuyOneSupplyItem(int goodsId, int num, CallBack<> onSuccess) {
  if (auto service = ShoppingMallService::gi()) service->BuySupplyItem(goodsId, num, std::move(onSuccess));
}

std::vector<int> ShoppingMallService::StoresOfGroup(int group) {
  auto groups = StoreGroupDB::gi();
  auto row = groups ? groups->GetDataById(group) : nullptr;
  return row ? Numbers(row->StoreId, '|') : std::vector<int>{};
}

int ShoppingMallService::GroupOf(int storeId) {
  auto groups = StoreGroupDB::gi();
  if (!groups) return 0;
  for (const auto& row : groups->GetAllData())
    for (int id : Numbers(row->StoreId, '|'))
      if (id == storeId) return row->Id;
  return 0;
}

void ShoppingMallService::InitializeData() {
  if (auto mall = ShoppingMallManager::gi()) mall->Clear();
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ShoppingMallService: no network manager, the mall is not loaded");
    return;
  }
  network->RegisterMsgHandler(LOGIC_MSG_L2C_STORE_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                l2c_store_upd msg;
                                auto self = ShoppingMallService::gi();
                                if (self && msg.ParseFromString(a.msg)) self->Route(msg);
                              }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_STORE_GOODS_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                l2c_store_goods_upd msg;
                                auto self = ShoppingMallService::gi();
                                if (self && msg.ParseFromString(a.msg)) self->OnGoodsUpd(msg);
                              }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_STORE_PACKAGE_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                l2c_store_package_upd msg;
                                auto self = ShoppingMallService::gi();
                                if (self && msg.ParseFromString(a.msg)) self->OnPackageUpd(msg);
                              }));
  c2l_store_init stores;
  for (int id : StoresOfGroup(kGiftBagGroup)) stores.add_store_ids(id);
  auto routeAll = NetworkManager::Handler([](TcpClientEventArgs args) {
    auto self = ShoppingMallService::gi();
    if (!self) return;
    if (args.hasErrors) {
      engine::console::Error("ShoppingMallService: the store state was refused");
      return;
    }
    l2c_store_init reply;
    reply.ParseFromString(args.msg);
    for (const auto& info : reply.infos()) self->Route(info);
  });
  network->SendPktWithCallback(LOGIC_MSG_C2L_STORE_INIT, stores, LOGIC_MSG_L2C_STORE_INIT, routeAll);
  network->SendPktWithCallback(LOGIC_MSG_C2L_FOUNDATION_INIT, c2l_foundation_init(), LOGIC_MSG_L2C_FOUNDATION_INIT,
                               NetworkManager::Handler([](TcpClientEventArgs args) {
                                 if (args.hasErrors) {
                                   engine::console::Error("ShoppingMallService: the fund state was refused");
                                   return;
                                 }
                                 l2c_foundation_init reply;
                                 reply.ParseFromString(args.msg);
                                 if (auto mall = ShoppingMallManager::gi())
                                   mall->haveFundRedDot = FundViewUI::RedDotOf(reply, FundViewUI::ProtagonistLevel());
                                 Messenger::DispatchEvent("SHOPPINGMALL_FUNDREDDOT");
                               }));
}

void ShoppingMallService::RequestGroup(int group) {
  auto mall = ShoppingMallManager::gi();
  c2l_store_init request;
  bool missing = false;
  for (int id : StoresOfGroup(group)) {
    request.add_store_ids(id);
    if (!mall || !mall->storeRecords.count(id)) missing = true;
  }
  if (!missing) return;
  MallRequest(LOGIC_MSG_C2L_STORE_INIT, request, LOGIC_MSG_L2C_STORE_INIT, NetworkManager::Handler([](TcpClientEventArgs a) {
            auto self = ShoppingMallService::gi();
            if (!self) return;
            if (a.hasErrors) {
              engine::console::Error("ShoppingMallService: the store state was refused");
              return;
            }
            l2c_store_init reply;
            reply.ParseFromString(a.msg);
            for (const auto& info : reply.infos()) self->Route(info);
          }));
}

void ShoppingMallService::Route(const l2c_store_upd& msg) {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  const int group = GroupOf(msg.store_id());
  switch (group) {
    case kSupplyGroup:
    case kActivityGroup:
      mall->storeRecords[msg.store_id()] = RecordOf(msg, group);
      break;
    case kReputationGroup:
      mall->reputationStores[msg.store_id()] = RecordOf(msg, group);
      break;
    case kMultiTowerGroup:
      mall->towerStores[msg.store_id()] = RecordOf(msg, group);
      break;
    case kGachaGroup:
      if (auto gacha = GachaService::gi()) gacha->OnExchangeStore(msg);
      break;
    case kGiftBagGroup: {
      const double now = Now();
      mall->giftBagStoreEnds[msg.store_id()] = now + msg.remaintimes();
      auto packages = StorePackageDB::gi();
      for (const auto& p : msg.packages()) {
        if (!packages || !packages->GetDataById(p.package_id())) {
          engine::console::Error("ShoppingMallService: gift bag " + std::to_string(p.package_id()) +
                                 " has no package row, skipped");
          continue;
        }
        auto held = mall->giftBags.find(p.package_id());
        if (held != mall->giftBags.end()) {
          held->second.startEnd = now + p.remain_start_secs();
          continue;
        }
        mall->giftBags[p.package_id()] = {p.package_id(),        msg.store_id(), p.remain_cnts(),
                                          now + p.refresh_secs(), p.if_limited(),  now + p.remain_start_secs(),
                                          now + p.remain_end_secs()};
      }
      break;
    }
    default:
      if (msg.store_id() == kDollStore) {
        mall->dollStore = RecordOf(msg, 0);
        mall->hasDollStore = true;
        break;
      }
      engine::console::Log("ShoppingMallService: store " + std::to_string(msg.store_id()) + " is in no group, ignored");
      return;
  }
  Messenger::DispatchEvent("SHOPPINGMALL_STORE_UPDATE", msg.store_id());
}

void ShoppingMallService::OnGoodsUpd(const l2c_store_goods_upd& msg) {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  const int group = GroupOf(msg.store_id());
  if (group == kGachaGroup) {
    if (msg.has_gachas())
      if (auto gacha = GachaService::gi()) gacha->OnExchangeGoods(msg.store_id(), msg.gachas());
    return;
  }
  if (!msg.has_goods()) return;
  StoreRecord* record = nullptr;
  if (group == kSupplyGroup || group == kActivityGroup) {
    auto it = mall->storeRecords.find(msg.store_id());
    if (it != mall->storeRecords.end()) record = &it->second;
  } else if (group == kReputationGroup) {
    auto it = mall->reputationStores.find(msg.store_id());
    if (it != mall->reputationStores.end()) record = &it->second;
  } else if (group == kMultiTowerGroup) {
    auto it = mall->towerStores.find(msg.store_id());
    if (it != mall->towerStores.end()) record = &it->second;
  } else if (msg.store_id() == kDollStore && mall->hasDollStore) {
    record = &mall->dollStore;
  }
  SupplyItemInfo* item = record ? record->goods.Find(msg.goods().good_id()) : nullptr;
  if (!item) {
    engine::console::Log("找不到商品ID：" + std::to_string(msg.goods().good_id()));
    return;
  }
  item->count = msg.goods().count();
  if (group == kMultiTowerGroup) {
    auto goodsTable = StoreGoodsDB::gi();
    if (auto row = goodsTable ? goodsTable->GetDataById(item->goodId) : nullptr)
      item->serverLocked = ServerLocked(row->UnlockCondition, msg.goods().limit_triggers());
  }
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS");
}

void ShoppingMallService::OnPackageUpd(const l2c_store_package_upd& msg) {
  auto mall = ShoppingMallManager::gi();
  if (!mall || !msg.has_package()) return;
  const auto& p = msg.package();
  auto held = mall->giftBags.find(p.package_id());
  if (held == mall->giftBags.end()) {
    engine::console::Log("ShoppingMallService: gift bag " + std::to_string(p.package_id()) + " pushed but not held");
    return;
  }
  const double now = Now();
  held->second.remainCnts = p.remain_cnts();
  held->second.refreshEnd = now + p.refresh_secs();
  held->second.startEnd = now + p.remain_start_secs();
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE");
}

void ShoppingMallService::BuySupplyItem(int goodsId, int num, CallBack<> onSuccess) {
  auto table = StoreGoodsDB::gi();
  auto row = table ? table->GetDataById(goodsId) : nullptr;
  if (!row) {
    engine::console::Error("ShoppingMallService: goods " + std::to_string(goodsId) + " have no row, nothing bought");
    return;
  }
  if (static_cast<int64_t>(row->CostNum) * num > Owned(row->CostType, row->CostId)) {
    PopupMessageManager::ShowInfo(kNotEnoughTip);
    return;
  }
  c2l_store_buy request;
  request.set_store_id(row->StoreId);
  request.set_content_id(goodsId);
  request.set_num(num);
  PTGameElement bought;
  bought.set_etype(static_cast<GameElementType>(row->GoodsType));
  bought.set_nid(row->GoodsId);
  bought.set_ncount(row->GoodsNum * num);
  MallRequest(LOGIC_MSG_C2L_STORE_BUY, request, LOGIC_MSG_L2C_STORE_BUY,
          NetworkManager::Handler([bought, onSuccess](TcpClientEventArgs args) {
            l2c_store_buy reply;
            if (!args.hasErrors) reply.ParseFromString(args.msg);
            if (args.hasErrors || !reply.result()) {
              engine::console::Error(kBuyFailed);
              return;
            }
            PopupMessageManager::ShowInfo(PanelType::RewardPanel,
                                          {Resource::GetResource(std::vector<PTGameElement>{bought})});
            if (onSuccess) onSuccess();
          }));
}

void ShoppingMallService::C2S_BuyOneGiftBag(int packageId, CallBack<> onSuccess) {
  auto table = StorePackageDB::gi();
  auto row = table ? table->GetDataById(packageId) : nullptr;
  if (!row) {
    engine::console::Error("ShoppingMallService: gift bag " + std::to_string(packageId) + " has no row, nothing bought");
    return;
  }
  auto mall = ShoppingMallManager::gi();
  auto stores = StoreDB::gi();
  auto store = stores ? stores->GetDataById(row->StoreId) : nullptr;
  if (store && store->RefreshType == kOpenWindowStore && mall) {
    auto end = mall->giftBagStoreEnds.find(row->StoreId);
    if (end == mall->giftBagStoreEnds.end() || end->second <= Now()) {
      PopupMessageManager::ShowInfo(kStoreClosedTip);
      return;
    }
  }
  if (row->PurchaseType == kMoneyPurchase) {
    if (auto hub = QiafanService::gi()) hub->BuyWithMoney(row->RechargeId, onSuccess);
    else engine::console::Error("ShoppingMallService: no recharge hub, gift bag not bought");
    return;
  }
  auto cost = Numbers(row->Cost, '_');
  if (cost.size() == 3 && static_cast<int64_t>(cost[2]) > Owned(cost[0], cost[1])) {
    PopupMessageManager::ShowInfo(kNotEnoughTip);
    return;
  }
  c2l_store_buy request;
  request.set_store_id(row->StoreId);
  request.set_content_id(packageId);
  request.set_num(1);
  const int reward = row->Reward;
  MallRequest(LOGIC_MSG_C2L_STORE_BUY, request, LOGIC_MSG_L2C_STORE_BUY,
          NetworkManager::Handler([reward, onSuccess](TcpClientEventArgs args) {
            l2c_store_buy reply;
            if (!args.hasErrors) reply.ParseFromString(args.msg);
            if (args.hasErrors || !reply.result()) {
              engine::console::Error(kBuyFailed);
              return;
            }
            PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(reward)});
            if (onSuccess) onSuccess();
          }));
}

std::optional<int> ShoppingMallService::RefreshPrice(int storeId) const {
  auto mall = ShoppingMallManager::gi();
  auto stores = StoreDB::gi();
  auto row = stores ? stores->GetDataById(storeId) : nullptr;
  if (!mall || !row) return std::nullopt;
  auto record = mall->storeRecords.find(storeId);
  if (record == mall->storeRecords.end()) return std::nullopt;
  const int position = record->second.refreshCnts;
  if (position < 0) {
    engine::console::Error("ShoppingMallService: store " + std::to_string(storeId) + " reports " +
                           std::to_string(position) + " refreshes bought; no refresh offered");
    return std::nullopt;
  }
  auto prices = Numbers(row->RefreshCost, '|');
  if (static_cast<size_t>(position) >= prices.size()) return std::nullopt;
  return prices[static_cast<size_t>(position)];
}

void ShoppingMallService::RefreshStore(int storeId, CallBack<> onSuccess) {
  auto price = RefreshPrice(storeId);
  if (!price) {
    PopupMessageManager::ShowInfo(kNoRefreshTip);
    return;
  }
  if (*price > OwnedItems::Diamond()) {
    PopupMessageManager::ShowInfo(kNotEnoughTip);
    return;
  }
  c2l_store_refresh request;
  request.set_store_id(storeId);
  MallRequest(LOGIC_MSG_C2L_STORE_REFRESH, request, LOGIC_MSG_L2C_STORE_REFRESH,
          NetworkManager::Handler([storeId, onSuccess](TcpClientEventArgs args) {
            l2c_store_refresh reply;
            if (!args.hasErrors) reply.ParseFromString(args.msg);
            if (args.hasErrors || !reply.result()) {
              engine::console::Error(kRefreshFailed);
              return;
            }
            Messenger::DispatchEvent("SHOPPINGMALL_REFRESH_SUCCESS", storeId);
            if (onSuccess) onSuccess();
          }));
}

}  // namespace varel::game
