/*
 * Sends the mall's requests for store state, purchases and paid refreshes, and passes the server's
 * replies and pushes on to whoever keeps that state. InitializeData comes first: it registers the
 * push handlers and asks for the gift-bag stores. Asked and pushed store states both end in
 * SetShopServerData, which sorts them by store group into the mall manager, a hook of another
 * module or the tower map, and then announces most of them through Messenger. Purchases and
 * refreshes are checked locally, take a key in the shared requests object so that the same one is
 * not sent twice while awaited, and act on success only when the reply's result is true.
 */
#include "game/shop/shopping_mall_service.h"

#include <google/protobuf/util/json_util.h>

#include "config/tables/item_tables.h"
#include "config/tables/store_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/frame_joins.h"
#include "frame/view/view_mgr.h"
#include "game/recharge/qiafan_service.h"
#include "game/shop/shop_joins.h"
#include "game/shop/shop_text.h"
#include "game/shop/shopping_mall_manager.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/special_item_pop_up_view.h"

namespace varel::game {

namespace {

// Both texts go to the log and are not shown to the player. kClothing is compared with a bought
// item's Type to choose the special card over the plain reward popup.
constexpr const char* kBuyFailed = "购买失败";
constexpr const char* kRefreshFailed = "后端数据出错";
constexpr int kClothing = 1;

// If the JSON conversion fails, whatever it left in out is replaced by protobuf's short debug
// text, so a message is logged either way.
void LogMessage(const std::string& prefix, const google::protobuf::Message& msg) {
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(msg, &out).ok()) out = msg.ShortDebugString();
  engine::console::Log(prefix + out);
}

// Returns true when the transport reported no error and the body parsed, and logs only then. That
// says nothing about the server's verdict, so purchase and refresh handlers test reply.result() as
// well.
template <class T>
bool Decode(const TcpClientEventArgs& args, T& msg, const char* prefix) {
  if (args.hasErrors || !msg.ParseFromString(args.msg)) return false;
  LogMessage(prefix, msg);
  return true;
}

// The pointer is meant for the current call and should not be stored, as the handle from gi() is
// dropped on return. Callers test it for null; the error is already logged here.
NetworkManager* Network() {
  auto network = NetworkManager::gi();
  if (!network) engine::console::Error("ShoppingMallService: no network manager, nothing sent");
  return network.get();
}

// The whole list travels as a single popup parameter, so one panel shows all the rewards together.
void ShowReward(const std::vector<std::shared_ptr<Resource>>& rewards) {
  std::vector<PopupParam> para;
  para.emplace_back(rewards);
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, std::move(para));
}

}  // namespace

ShoppingMallService::ShoppingMallService() = default;
ShoppingMallService::~ShoppingMallService() = default;

// One purchase of goods awaited at a time: a double tap on a confirm is one purchase; more than are left
// would only be refused, so it is not sent.
std::string ShoppingMallService::BuyKey(int storeId, int goodsId) {
  // Store 12 and goods 340 give "buy:12:340"; the colon keeps store 1, goods 23 apart from store
  // 12, goods 3. The count is not part of the key, so a second purchase of the same goods waits
  // even if its count differs.
  return "buy:" + std::to_string(storeId) + ":" + std::to_string(goodsId);
}

// Old state goes before new state can arrive: pending keys are cleared so that purchases never
// answered do not block later ones, and the manager is emptied before the handlers are registered
// and the stores asked for.
void ShoppingMallService::InitializeData() {
  requests.Clear();
  auto mall = ShoppingMallManager::gi();
  if (mall) mall->ClearData();
  if (auto* network = Network()) {
    // The handlers look the service up on each message instead of capturing this, so a
    // registration that outlives the service finds nothing and does no harm.
    network->RegisterMsgHandler(LOGIC_MSG_L2C_STORE_GOODS_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                  l2c_store_goods_upd msg;
                                  auto self = ShoppingMallService::gi();
                                  if (self && Decode(a, msg, "LogicMsgL2CStoreGoodsUpd:")) self->OnGoodsUpd(msg);
                                }));
    network->RegisterMsgHandler(LOGIC_MSG_L2C_STORE_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                  l2c_store_upd msg;
                                  auto self = ShoppingMallService::gi();
                                  if (self && Decode(a, msg, "LogicMsgL2CStoreUpd:")) self->SetShopServerData(msg);
                                }));
    S2C_UpdateGiftBag();
  }
  // Without a manager the handlers stay registered, but no store is asked for, since there would
  // be nowhere to keep the answer.
  if (!mall) return;
  const auto giftStores = mall->giftBagStoreIDs();
  RequestStores(giftStores);
  mall->InitFundData();
  mall->InitShoppingLocalPrice();
  mall->InitLocalData();
}

// This push goes straight to the manager, which applies the change to its own bags; the service
// keeps no copy and sends no event here.
void ShoppingMallService::S2C_UpdateGiftBag() {
  auto* network = Network();
  if (!network) return;
  network->RegisterMsgHandler(LOGIC_MSG_L2C_STORE_PACKAGE_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                l2c_store_package_upd msg;
                                auto mall = ShoppingMallManager::gi();
                                if (mall && Decode(a, msg, "LogicMsgL2CStorePackageUpd:")) mall->UpdateGfitBagDic(msg);
                              }));
}

void ShoppingMallService::RequestStores(const std::vector<int>& storeIDs, CallBack<> callBack) {
  auto* network = Network();
  if (!network) return;
  c2l_store_init request;
  for (int id : storeIDs) request.add_store_ids(id);
  // A read asked on a showing or a tab: the mall shown again, or its tab switched back, while the same list is
  // awaited asks nothing more and hears the same answer.
  network->AskWithCallback(LOGIC_MSG_C2L_STORE_INIT, request, LOGIC_MSG_L2C_STORE_INIT,
                           NetworkManager::Handler([callBack](TcpClientEventArgs args) {
                             l2c_store_init reply;
                             auto self = ShoppingMallService::gi();
                             if (self && Decode(args, reply, "RequestStores:")) {
                               // SetShopServerData already announces each gift-bag store as it is
                               // stored. The extra event after the loop tells listeners once more
                               // when every store of the reply is in place, so they do not settle
                               // on a half-filled list.
                               bool anyGiftBags = false;
                               for (const auto& info : reply.infos()) {
                                 anyGiftBags = anyGiftBags || ShoppingMallManager::GetShopGroup(info.store_id()) ==
                                                                  ShoppingMallManager::LIBAO_GROUP;
                                 self->SetShopServerData(info);
                               }
                               if (anyGiftBags) Messenger::DispatchEvent("SHOPPINGMALL_GIFTBAG_INIT");
                             } else if (args.hasErrors) {
                               engine::console::Error("ShoppingMallService: the store state was refused");
                             }
                             // Runs after a refused or unreadable reply too, so a caller may take
                             // it as the end of the wait but not as proof that the data arrived.
                             if (callBack) callBack();
                           }));
}

// The argument is used as a store id, and it replaces the whole previous list in shopIDs rather
// than joining it.
void ShoppingMallService::RequestShoppingSupplyItems(int shopType) {
  shopIDs.assign(1, shopType);
  const auto ids = shopIDs;
  RequestStores(ids);
}

void ShoppingMallService::RequestJiaWaWaItems(int, CallBack<>) {
  if (auto* network = Network()) network->SendPkt(LOGIC_MSG_C2L_STORE_INIT, c2l_store_init());
}

// Takes the full state of one store, from a reply or a push, and replaces what was held. The
// branches run in order, and the doll store is picked out by its id before the remaining groups
// are tried. A store of a group not listed here is neither kept nor announced.
void ShoppingMallService::SetShopServerData(const l2c_store_upd& msg) {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  const int group = ShoppingMallManager::GetShopGroup(msg.store_id());
  if (group == ShoppingMallManager::SUPPLAY_GROUP) {
    mall->SetSpplyServerItems(std::make_shared<ShoppingSupplyItemServerDataList>(msg), msg.store_id());
    Messenger::DispatchEvent("SHOPPINGMALL_REQUESTSHOPPINGSUPPLYITEMS");
  } else if (msg.store_id() == JiaWawaStoreID) {
    // The doll store takes its state from its own request.
  } else if (group == ShoppingMallManager::LIBAO_GROUP) {
    mall->InitGiftBagDic(msg);
    Messenger::DispatchEvent("SHOPPINGMALL_GIFTBAG_INIT");
  } else if (group == ShoppingMallManager::COUNTRYNATIVESHOP_GROUP) {
    // The reputation and gacha shops are reached through optional hooks; if one is not set, the
    // state is dropped with a warning.
    if (ShopJoins::Get().reputationStore) ShopJoins::Get().reputationStore(msg);
    else engine::console::Warning("ShoppingMallService: no reputation shop for store " + std::to_string(msg.store_id()));
  } else if (group == ShoppingMallManager::ACTIVITY_GROUP) {
    mall->SetSpplyServerItems(std::make_shared<ShoppingSupplyItemServerDataList>(msg), msg.store_id());
    Messenger::DispatchEvent("SHOPPINGMALL_REQUESTSHOPPINGACTIVITYITEMS");
  } else if (group == ShoppingMallManager::GACHA_GROUP) {
    if (ShopJoins::Get().gachaStore) ShopJoins::Get().gachaStore(msg);
    else engine::console::Warning("ShoppingMallService: no gacha mall for store " + std::to_string(msg.store_id()));
    Messenger::DispatchEvent("SHOPPINGMALL_GACHAUPDATE");
  } else if (group == ShoppingMallManager::MULTI_TOWER_GROUP) {
    mall->SetSpplyServerItems(std::make_shared<ShoppingSupplyItemServerDataList>(msg), msg.store_id());
    // Tower stores are held twice, as a list in the manager and as the raw message here. The
    // message is copied because msg lives only as long as the handler that decoded it.
    MultiTowerStores[msg.store_id()] = std::make_shared<l2c_store_upd>(msg);
    // The event carries the address of the live map, not a snapshot, so a listener that keeps the
    // pointer will see later updates through it.
    Messenger::DispatchEvent("SHOPPINGMALL_MULTITOWER_UPDATE", &MultiTowerStores);
  }
}

// Applies a change to one goods entry of a store, where SetShopServerData replaces the whole
// store.
void ShoppingMallService::OnGoodsUpd(const l2c_store_goods_upd& msg) {
  const int group = ShoppingMallManager::GetShopGroup(msg.store_id());
  if (group == ShoppingMallManager::SUPPLAY_GROUP || group == ShoppingMallManager::ACTIVITY_GROUP) {
    auto mall = ShoppingMallManager::gi();
    // The listeners (cells, the buy tip) read the entry again, so the event carries nothing.
    if (mall) mall->UpdateSpplyServerItems(msg);
    Messenger::DispatchEvent("SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS");
  } else if (msg.store_id() == JiaWawaStoreID) {
    if (ShopJoins::Get().dollGoods) ShopJoins::Get().dollGoods(msg);
    else engine::console::Warning("ShoppingMallService: no doll store for a goods push");
  } else if (group == ShoppingMallManager::MULTI_TOWER_GROUP) {
    // A goods change makes sense only on top of a full state, so it is passed over for a tower
    // store that has not been received yet.
    auto held = MultiTowerStores.find(msg.store_id());
    if (held != MultiTowerStores.end() && held->second) {
      // Entries are overwritten by goods id and none is added: with goods 1, 2 and 3 held, a push
      // for 2 replaces the second, and a push for 4 changes nothing.
      for (auto& goods : *held->second->mutable_goods())
        if (goods.good_id() == msg.goods().good_id()) goods = msg.goods();
      // The manager's list is updated alongside the raw message so that both stay in step, but
      // only if it holds a record for this store.
      if (auto mall = ShoppingMallManager::gi())
        if (mall->HasServerRecord(msg.store_id())) mall->UpdateSpplyServerItems(msg);
      Messenger::DispatchEvent("SHOPPINGMALL_MULTITOWER_GOODS_UPDATE", &msg);
    }
  } else if (group == ShoppingMallManager::GACHA_GROUP) {
    if (ShopJoins::Get().gachaGoods) ShopJoins::Get().gachaGoods(msg);
    else engine::console::Warning("ShoppingMallService: no gacha mall for a goods push");
    Messenger::DispatchEvent("SHOPPINGMALL_GACHAGOODSUPDATE");
  }
  // Sent for every store group, after the group's own state is up to date. The pointer leads to a
  // message local to the push handler, so a listener must copy whatever it wants to keep.
  Messenger::DispatchEvent("SHOPPINGMALL_STOREGOODS_UPDATE", &msg);
}

// Checks run from cheapest to binding: known goods, a real count, the price, and last the key.
// callBack runs only after an accepted purchase; a local refusal or a failed reply does not call
// it.
void ShoppingMallService::BuyOneSupplyItem(std::shared_ptr<SupplyItemInfo> info, CallBack<> callBack, int buyNum,
                                           Opening<engine::Component> asker) {
  auto row = info ? info->Model() : nullptr;
  if (!row) {
    engine::console::Error("找不到商品ID：" + std::to_string(info ? info->id : 0));
    return;
  }
  // This has to come before the price check: a count of -1 at a price of 50 would cost -50, which
  // any purse could pay.
  if (buyNum < 1) {
    engine::console::Error("ShoppingMallService: " + std::to_string(buyNum) + " of goods " + std::to_string(info->id) +
                           " is no purchase");
    return;
  }
  // The count is widened before multiplying, as 50,000 pieces at 60,000 make 3,000,000,000, more
  // than a 32-bit int can hold.
  if (!Affords(row->CostType, row->CostId, static_cast<int64_t>(buyNum) * row->CostNum)) {
    PopupMessageManager::ShowInfo(kNotEnoughTip);
    return;
  }
  auto* network = Network();
  const std::string key = BuyKey(row->StoreId, info->id);
  // Enter stands last because it takes the key. Taken before the other tests, the key would stay
  // held after an early return, with no answer on its way to free it.
  if (!network || buyNum > info->restcount || !requests.Enter(key)) return;
  engine::console::Log(std::to_string(info->id) + ":" + std::to_string(buyNum));
  c2l_store_buy request;
  request.set_store_id(row->StoreId);
  request.set_content_id(info->id);
  request.set_num(buyNum);
  // Each purchase keeps its own goods and count, so an answer never shows another purchase's reward.
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_STORE_BUY, request, LOGIC_MSG_L2C_STORE_BUY,
      NetworkManager::Handler(requests.Answered(key, [info, buyNum, callBack, asker](TcpClientEventArgs args) {
        l2c_store_buy reply;
        if (!Decode(args, reply, "BuyOneSupplyItem:") || !reply.result()) {
          engine::console::Error(kBuyFailed);
          return;
        }
        // The service is needed only to remember the bought goods; the reward and the callback go
        // ahead without it.
        auto self = ShoppingMallService::gi();
        auto bought = info->GetCurBuyGood(buyNum);
        if (self)
          self->buyResources = bought ? std::vector<std::shared_ptr<Resource>>{bought}
                                      : std::vector<std::shared_ptr<Resource>>{};
        auto item = bought && bought->Type == ResourceType::TOOL ? bought->ToolLocalData() : nullptr;
        // Clothing gets its own card, provided the view that asked still allows it to open.
        // Otherwise it is shown in the ordinary reward popup like other goods.
        if (item && item->Type == kClothing && asker.OpensFor("SpecialItemPopUpView")) {
          if (auto* card = ViewMgr::ShowView<ui::SpecialItemPopUpView>(std::any(), ViewMgr::vTopHolder.get()))
            card->LoadItem(item->Id, ui::SpecialItemPopUpView::TitleType::CommonTitle);
        } else if (bought) {
          ShowReward({bought});
        }
        if (callBack) callBack();
      })));
}

void ShoppingMallService::BuySccess(CallBack<> callBack) {
  if (callBack) callBack();
}

// Buys exactly one bag, either for money through the recharge service or for in-game currency with
// a store request. The test for a closed store comes first and covers both ways.
void ShoppingMallService::C2S_BuyOneGiftBag(std::shared_ptr<GiftBagInfo> data, CallBack<> callBack) {
  auto model = data ? data->model() : nullptr;
  if (!model) {
    engine::console::Error("找不到礼包：" + std::to_string(data ? data->id : 0));
    return;
  }
  auto stores = StoreDB::gi();
  auto store = stores ? stores->GetDataById(model->StoreId) : nullptr;
  auto mall = ShoppingMallManager::gi();
  // A store with RefreshType 5 sells only while its remaining time is above 0. Without a manager
  // that time is unknown, so the store counts as closed; other types, or a store without a row,
  // are not tested.
  if (store && store->RefreshType == 5 && (!mall || mall->GetGiftBagsRefreshTimeWithStoreID(model->StoreId) <= 0)) {
    PopupMessageManager::ShowInfo(kStoreClosedTip);
    return;
  }
  if (data->isMoneyBuyType()) {
    auto hub = QiafanService::gi();
    if (!hub) {
      engine::console::Error("ShoppingMallService: no recharge hub, gift bag " + std::to_string(data->id) + " not bought");
      PopupMessageManager::ShowInfo(kMoneyFailedTip);
      return;
    }
    // The money path ends here: the recharge service carries out the payment, and success comes
    // back through BuySccess, which runs the caller's callback without a reward popup from this
    // class.
    hub->BuyWithMoney(model->RechargeId, CallBack<>([callBack] {
                        if (auto self = ShoppingMallService::gi()) self->BuySccess(callBack);
                      }),
                      CallBack<>([] { PopupMessageManager::ShowInfo(kMoneyFailedTip); }));
    return;
  }
  // The price is checked in the currency the bag is priced in (diamonds, gold or an item).
  int costType = 0, costId = 0;
  int64_t amount = 0;
  // A price that cannot be read stops the purchase, since the zeros set above would otherwise pass
  // the next check as a free bag.
  if (!data->Cost(costType, costId, amount)) {
    engine::console::Error("ShoppingMallService: gift bag " + std::to_string(data->id) + " has no price \"" + model->Cost +
                           "\", nothing bought");
    return;
  }
  if (!Affords(costType, costId, amount)) {
    PopupMessageManager::ShowInfo(kNotEnoughTip);
    return;
  }
  auto* network = Network();
  const std::string key = BuyKey(model->StoreId, data->id);
  if (!network || !requests.Enter(key)) return;
  c2l_store_buy request;
  request.set_store_id(model->StoreId);
  request.set_content_id(data->id);
  request.set_num(1);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_STORE_BUY, request, LOGIC_MSG_L2C_STORE_BUY,
      NetworkManager::Handler(requests.Answered(key, [data, callBack](TcpClientEventArgs args) {
        l2c_store_buy reply;
        if (!Decode(args, reply, "C2S_BuyOneGiftBag:") || !reply.result()) {
          engine::console::Error(kBuyFailed);
          return;
        }
        // The reward is the bag's whole content; buyResources is left as it was, unlike in the two
        // goods purchases.
        ShowReward(data->resources());
        if (callBack) callBack();
      })));
}

// The price is paid in one fixed item, so the count held of that item is compared directly instead
// of going through Affords with the row's cost type.
void ShoppingMallService::C2S_BuyOnePublicOpinion(const PublicOpinionShoppingInfo& data, int num) {
  auto table = StoreGoodsDB::gi();
  auto row = table ? table->GetDataById(data.id) : nullptr;
  if (!row || num < 1) {
    engine::console::Error("ShoppingMallService: reputation goods " + std::to_string(data.id) + " ×" + std::to_string(num) +
                           " cannot be bought");
    return;
  }
  if (FrameJoins::Get().ItemNum(kPublicOpinionItemId) < static_cast<int64_t>(num) * row->CostNum) {
    PopupMessageManager::ShowInfo(kNotEnoughTip);
    return;
  }
  auto* network = Network();
  const std::string key = BuyKey(row->StoreId, data.id);
  if (!network || num > data.restcount || !requests.Enter(key)) return;
  c2l_store_buy request;
  request.set_store_id(row->StoreId);
  request.set_content_id(data.id);
  request.set_num(num);
  engine::console::Log(std::to_string(row->StoreId) + ":" + std::to_string(data.id) + ":" + std::to_string(num));
  // The bought goods are worked out before sending and captured by value. data is a reference that
  // may be gone when the answer comes, so the handler must not use it.
  SupplyItemInfo goods(data.id, data.restcount);
  auto bought = goods.GetCurBuyGood(num);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_STORE_BUY, request, LOGIC_MSG_L2C_STORE_BUY,
      NetworkManager::Handler(requests.Answered(key, [bought](TcpClientEventArgs args) {
        auto self = ShoppingMallService::gi();
        if (self) {
          self->buyResources = bought ? std::vector<std::shared_ptr<Resource>>{bought}
                                      : std::vector<std::shared_ptr<Resource>>{};
        }
        l2c_store_buy reply;
        if (!Decode(args, reply, "C2S_BuyOnePublicOpinion:") || !reply.result()) {
          engine::console::Error(kBuyFailed);
          return;
        }
        if (self) ShowReward(self->buyResources);
        Messenger::DispatchEvent("SHOPPINGMALL_BUYPUBLICOPINION_SUCCESS");
      })));
}

// Here too the argument is a store id. Without a manager the fee becomes -1 and ends in the same
// refusal as a store with no refresh left. A fee of 50 with 49 diamonds stops at the second tip,
// while a fee of 0 passes both tests and is sent.
void ShoppingMallService::RequestRefreshShopping(int shopType, CallBack<> callBack) {
  auto mall = ShoppingMallManager::gi();
  const int fee = mall ? mall->SpplyServerItems(shopType)->GetRefreshNeedFee(shopType) : -1;
  // No refresh left (or no price for it): refused here too, never sent as a free refresh.
  if (fee < 0) {
    PopupMessageManager::ShowInfo(kNoRefreshTip);
    return;
  }
  if (FrameJoins::Get().Diamond() < fee) {
    PopupMessageManager::ShowInfo(kNotEnoughTip);
    return;
  }
  auto* network = Network();
  // The prefix keeps refreshes apart from purchase keys, so a store can be refreshed while a
  // purchase from it is awaited, but not refreshed twice at once.
  const std::string key = "refresh:" + std::to_string(shopType);
  if (!network || !requests.Enter(key)) return;
  c2l_store_refresh request;
  request.set_store_id(shopType);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_STORE_REFRESH, request, LOGIC_MSG_L2C_STORE_REFRESH,
      NetworkManager::Handler(requests.Answered(key, [callBack](TcpClientEventArgs args) {
        l2c_store_refresh reply;
        if (!Decode(args, reply, "RequestRefreshShopping:") || !reply.result()) {
          engine::console::Error(kRefreshFailed);
          return;
        }
        // Reached only when the server accepted the refresh. Nothing but the result is read from
        // this reply; the new goods enter through SetShopServerData.
        if (callBack) callBack();
      })));
}

}  // namespace varel::game
