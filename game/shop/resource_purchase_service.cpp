/*
 * Buys vitality and gold for diamonds and uses items and packages, with the server deciding the
 * outcome. A purchase first asks for a price, which opens a confirmation; the confirm event then
 * leads to ConfirmBuy, and its answer asks for the vitality price again. InitializeData has to run
 * first, since it adds the listener for that event. Requests go through the shared `requests`
 * guard under a text key, so one key has at most one request on its way. Callbacks look the
 * service up again when they run, because it may be gone by then.
 */
#include "game/shop/resource_purchase_service.h"

#include <string>
#include <utility>

#include "config/constant_db.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "game/items/inventory_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

constexpr int kBoughtTip = 2112, kUsedTip = 2794, kNoGoldLeftTip = 2517;
// Carries the kind that the confirmation offered as its int argument.
constexpr const char* kConfirmEvent = "RESOURCE_PURCHASE_CONFIRM";

// Falls back to 0 when the table is not loaded or has no such key.
int PurchaseConstant(const char* key) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(key) : nullptr;
  return row ? row->Value : 0;
}

// Sends `request` and hands the reply to `onReply` on the main thread; without a network nothing is sent.
void Request(int proto, const google::protobuf::Message& request, int replyProto, NetworkManager::Handler onReply) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ResourcePurchaseService: no network manager, request " + std::to_string(proto) + " not sent");
    return;
  }
  network->SendPktWithCallback(proto, request, replyProto, std::move(onReply));
}

// A purchase or a use: once per `key` until its answer; a second tap meanwhile sends nothing.
template <class F>
void Change(const std::string& key, int proto, const google::protobuf::Message& request, int replyProto,
            F onReply) {
  auto self = ResourcePurchaseService::gi();
  // The network is checked before the key is entered. Entered without one, the key would wait for
  // an answer that never comes and block later taps. Enter comes last for the same reason: nothing
  // after it may give up.
  if (!self || !NetworkManager::gi() || !self->requests.Enter(key)) return;
  Request(proto, request, replyProto,
          NetworkManager::Handler(self->requests.Answered(key, std::move(onReply))));
}

// Captures nothing and finds the service when the event arrives, so an event after the service has
// gone does nothing.
CallBack<int> ConfirmListener() {
  return CallBack<int>([](int offered) {
    if (auto self = ResourcePurchaseService::gi()) self->ConfirmBuy(offered);
  });
}

// The price reply of a vitality request: stores the price and purchases left, tells the panels.
bool StoreVitalityPrice(const TcpClientEventArgs& args, const char* errorText, l2c_resource_purchase_init& reply) {
  // On an error the stored price and count keep their old values, and false tells the caller to
  // open nothing.
  if (args.hasErrors) {
    engine::console::Error(errorText);
    return false;
  }
  reply.ParseFromString(args.msg);
  // Without a service there is nowhere to store the price, but the reply is filled in and the
  // caller may still show it.
  if (auto self = ResourcePurchaseService::gi()) {
    self->curVitalityPrice = reply.cost();
    self->curCanBuyVitalityTimes = reply.res_num();
  }
  return true;
}

// The last argument tells the popup whether the player can pay. The exact amount is enough: 50
// diamonds cover a cost of 50, and 49 do not.
void ShowConfirmation(int kind, const l2c_resource_purchase_init& reply) {
  PopupMessageManager::ShowResourcePurchase(kind, reply.resource_num(), ResourcePurchaseService::kDiamond,
                                            reply.cost(), InventoryService::Diamond() >= reply.cost());
}

}  // namespace

void ResourcePurchaseService::InitializeData() {
  // A second listener would run ConfirmBuy twice for one event, so repeated calls do nothing, not
  // even ask for the price again.
  if (listenerAdded) return;
  listenerAdded = true;
  Messenger::AddEventListener(kConfirmEvent, ConfirmListener());
  RequestPrice(kVitality, "store", CallBack<TcpClientEventArgs>([](TcpClientEventArgs args) {
                 l2c_resource_purchase_init reply;
                 StoreVitalityPrice(args, "购买资源初始化错误", reply);
               }));
}

// Those waiting for one price reply, each with a purpose that tells the askers apart. It is held
// both by the map, where later askers join, and by the reply handler, which calls them.
struct ResourcePurchaseService::PriceRequest {
  std::vector<std::pair<std::string, CallBack<TcpClientEventArgs>>> waiting;
};

// A double tap asks once; a tap for another panel while the price is awaited gets the same answer instead of
// sending the same request again.
void ResourcePurchaseService::RequestPrice(int kind, const char* purpose, CallBack<TcpClientEventArgs> onReply) {
  // Comes before Enter so that the key is not left taken without a request. The callback is
  // dropped, not called with an error.
  if (!NetworkManager::gi()) {
    engine::console::Error("ResourcePurchaseService: no network manager, the price of " + std::to_string(kind) +
                           " not asked");
    return;
  }
  // One key for each kind, so waiting for the gold price does not hold up the vitality price.
  const std::string key = "price:" + std::to_string(kind);
  // A request of this kind is already on its way. If "buy" is waiting, a second "buy" is dropped,
  // while "add" joins the list and is served by the same reply.
  if (!requests.Enter(key)) {
    auto on = prices_.find(kind);
    if (on == prices_.end() || !on->second) return;
    auto& waiting = on->second->waiting;
    for (const auto& entry : waiting)
      if (entry.first == purpose) return;
    waiting.emplace_back(purpose, std::move(onReply));
    return;
  }
  // Entered: nothing of this kind is awaited (an earlier session's request went with its callback).
  auto pending = std::make_shared<PriceRequest>();
  pending->waiting.emplace_back(purpose, std::move(onReply));
  // Replaces whatever entry an earlier request left for this kind. That request's handler keeps
  // its own list through its shared pointer.
  prices_[kind] = pending;
  c2l_resource_purchase_init request;
  request.set_type_id(static_cast<GameElementType>(kind));
  Request(LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT, request, LOGIC_MSG_L2C_RESOURCE_PURCHASE_INIT,
          NetworkManager::Handler(requests.Answered(key, [pending](TcpClientEventArgs args) {
            // Taken first: an answer may ask the price again.
            auto waiting = std::move(pending->waiting);
            // A vector that was moved from may hold anything, so it is emptied explicitly.
            pending->waiting.clear();
            // Callbacks run in the order they were added and get the same arguments, errors
            // included, so each must check hasErrors itself.
            for (auto& entry : waiting)
              if (entry.second) entry.second(args);
          })));
}

void ResourcePurchaseService::WTAddVitality() {
  RequestPrice(kVitality, "add", CallBack<TcpClientEventArgs>([](TcpClientEventArgs args) {
                 l2c_resource_purchase_init reply;
                 // The panel opens only after the price is stored, so it can read the current
                 // values from the service.
                 if (StoreVitalityPrice(args, "购买资源初始化错误", reply)) PopupMessageManager::ShowAddVitality();
               }));
}

void ResourcePurchaseService::WTBVitality() {
  curBuying = kVitality;
  RequestPrice(kVitality, "buy", CallBack<TcpClientEventArgs>([](TcpClientEventArgs args) {
                 l2c_resource_purchase_init reply;
                 if (!StoreVitalityPrice(args, "购买资源初始化错误", reply)) return;
                 // Sent before the popup opens, so panels that show the purchases left are up to
                 // date behind it.
                 Messenger::DispatchEvent("VITALITY_CANBUYTIMES_UPDATE");
                 ShowConfirmation(kVitality, reply);
               }));
}

void ResourcePurchaseService::WTBGold() {
  curBuying = kGold;
  RequestPrice(kGold, "buy", CallBack<TcpClientEventArgs>([](TcpClientEventArgs args) {
                 if (args.hasErrors) {
                   engine::console::Error("购买资源初始化错误");
                   return;
                 }
                 l2c_resource_purchase_init reply;
                 reply.ParseFromString(args.msg);
                 // Gold stops here when no purchases are left: a res_num of 0 shows the tip and no
                 // confirmation. The gold price is not kept in the service, unlike the vitality
                 // price.
                 if (reply.res_num() < 1) {
                   PopupMessageManager::ShowInfo(TextById(kNoGoldLeftTip));
                   return;
                 }
                 ShowConfirmation(kGold, reply);
               }));
}

void ResourcePurchaseService::ConfirmBuy(int offered) {
  // The confirmation names what it offered, so a later price request cannot change what is bought.
  if (offered != kVitality && offered != kGold) {
    engine::console::Warning("ResourcePurchaseService: a confirmation of kind " + std::to_string(offered) +
                             ", nothing bought");
    return;
  }
  c2l_resource_purchase_buy request;
  request.set_type_id(static_cast<GameElementType>(offered));
  // The kind is part of the key, so a pending gold purchase does not block one of vitality.
  Change("buy:" + std::to_string(offered), LOGIC_MSG_C2L_RESOURCE_PURCHASE_BUY, request,
         LOGIC_MSG_L2C_RESOURCE_PURCHASE_BUY, [](TcpClientEventArgs args) {
           if (args.hasErrors) {
             engine::console::Error("资源购买错误");
             return;
           }
           l2c_resource_purchase_buy reply;
           reply.ParseFromString(args.msg);
           if (reply.success_flag() == 1) PopupMessageManager::ShowInfoRepeate(TextById(kBoughtTip) + "！");
           auto self = ResourcePurchaseService::gi();
           if (!self) return;
           self->curBuying = 0;
           // Asked after any answer without an error, whichever kind was bought and whether or not
           // it succeeded. Its own purpose, "refresh", keeps it from being dropped as a repeat
           // when another panel is already waiting for the vitality price.
           self->RequestPrice(kVitality, "refresh", CallBack<TcpClientEventArgs>([](TcpClientEventArgs refresh) {
                                l2c_resource_purchase_init price;
                                if (StoreVitalityPrice(refresh, "购买资源刷新错误", price))
                                  Messenger::DispatchEvent("VITALITY_CANBUYTIMES_UPDATE");
                              }));
         });
}

void ResourcePurchaseService::UseVitalityItems(int numOfUsing) { UseVitalityItem("VitalityItemId", numOfUsing); }
void ResourcePurchaseService::UseVitalityItemsBig(int numOfUsing) { UseVitalityItem("VitalityItemIdBig", numOfUsing); }

// Resolves the item id from the constant table and spends that many of it.
void ResourcePurchaseService::UseVitalityItem(const char* constant, int numOfUsing) {
  if (numOfUsing <= 0) return;
  c2l_use_vit_prop request;
  request.set_cost_type(GAME_ELE_T_ITEM);
  request.set_cost_id(PurchaseConstant(constant));
  request.set_cost_num(numOfUsing);
  // The key uses the resolved id and the same prefix as UseItem. If the constant gives 5, both
  // paths share "use:5", and only one of them can be on its way at a time.
  Change("use:" + std::to_string(request.cost_id()), LOGIC_MSG_C2L_USE_VIT_PROP, request,
         LOGIC_MSG_L2C_USE_VIT_PROP, [](TcpClientEventArgs args) {
           if (args.hasErrors) {
             engine::console::Error("使用体力道具错误");
             return;
           }
           l2c_use_vit_prop reply;
           reply.ParseFromString(args.msg);
           PopupMessageManager::ShowInfo(reply.success_flag() == 1 ? TextById(kUsedTip) : "Unknown Error");
         });
}

// Uses an item by id. Success is a ret_code of 0 here, while the vitality reply reports it as a
// success_flag of 1.
void ResourcePurchaseService::UseItem(int itemID, int numOfUsing) {
  if (numOfUsing <= 0) return;
  c2l_use_item request;
  request.set_item_id(itemID);
  request.set_count(numOfUsing);
  Change("use:" + std::to_string(itemID), LOGIC_MSG_C2L_USE_ITEM, request, LOGIC_MSG_L2C_USE_ITEM,
         [itemID](TcpClientEventArgs args) {
           if (args.hasErrors) {
             engine::console::Error("使用道具错误,道具id" + std::to_string(itemID));
             return;
           }
           l2c_use_item reply;
           reply.ParseFromString(args.msg);
           PopupMessageManager::ShowInfo(reply.ret_code() == 0 ? TextById(kUsedTip) : "Unknown Error");
         });
}

// Opens packages and hands the result to the caller instead of showing a tip. Neither callback
// runs when the count is not positive, when there is no network, or when this package is already
// being opened.
void ResourcePurchaseService::UsePackageItem(int packageID, int count, const PTGameElement* element,
                                             CallBack<std::vector<PTGameElement>> successCallBack,
                                             CallBack<> errorCallback) {
  if (count <= 0) {
    engine::console::Warning("ResourcePurchaseService: opening " + std::to_string(count) + " of package " +
                             std::to_string(packageID) + ", nothing sent");
    return;
  }
  c2l_open_package request;
  request.set_package_id(packageID);
  request.set_count(count);
  // Optional, and copied into the request, so the caller's element need not outlive this call.
  if (element) *request.mutable_element() = *element;
  Change("package:" + std::to_string(packageID), LOGIC_MSG_C2L_OPEN_PACKAGE, request,
         LOGIC_MSG_L2C_OPEN_PACKAGE, [successCallBack, errorCallback](TcpClientEventArgs args) {
           if (args.hasErrors) {
             engine::console::Error("使用礼包错误");
             if (errorCallback) errorCallback();
             return;
           }
           l2c_open_package reply;
           reply.ParseFromString(args.msg);
           // The list holds what the server reports and may be empty.
           if (successCallBack)
             successCallBack(std::vector<PTGameElement>(reply.element().begin(), reply.element().end()));
         });
}

}  // namespace varel::game
