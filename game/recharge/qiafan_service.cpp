/*
 * Runs purchases and keeps the recharge state that the server sends. Init picks one payment proxy
 * for the SDK and platform, and BuyWithMoney hands each product to it; the proxy opens an order
 * with the server, then pays through the SDK or, without a store, relies on the server's test
 * mode. Delivery arrives separately as a server push, which shows the reward and releases the
 * product lock. InitializeData loads the goods state, later pushes update it, and ApplyGoods
 * announces each change to listeners such as the top-up view. Replies may arrive late, so handlers
 * fetch the singletons again instead of holding them.
 */
#include "game/recharge/qiafan_service.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <iterator>
#include <optional>
#include <google/protobuf/util/json_util.h>
#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "config/tables/recharge_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "frame/items/resource.h"
#include "game/characters/character_service.h"
#include "net/auth_processor.h"
#include "resources/game_setting.h"
#include "game/recharge/apple_purchase_proxy.h"
#include "game/recharge/recharge_parts.h"
#include "game/recharge/total_credits_view_model.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

constexpr const char* kNoTestMode = "服务器未开启了支付测试模式";
constexpr const char* kOrderFailed = "支付模块与服务器通讯出错";

// Null when there is no table; the JSON builders then fall back to empty or zero fields.
std::shared_ptr<RechargeModel> RechargeRow(int id) {
  auto table = RechargeDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

// Callbacks are optional throughout, and calling an empty std::function would throw, so they are
// run through here.
void Run(const CallBack<>& cb) {
  if (cb) cb();
}

void Unlock(int productId) {
  if (auto self = QiafanService::gi()) self->HandleLockList(productId, false);
}

// Opens an order; `onOrder` gets the reply. An error answer is logged, releases the lock and runs `fail`.
void OpenOrder(int productId, CallBack<> onFail, std::function<void(const l2c_generate_recharge_order&)> onOrder) {
  auto network = NetworkManager::gi();
  // No request goes out on this path, so no reply could release the lock the caller has already
  // taken; it is released here.
  if (!network) {
    engine::console::Error("QiafanService: no network manager, order for " + std::to_string(productId) + " not opened");
    Unlock(productId);
    Run(onFail);
    return;
  }
  c2l_generate_recharge_order request;
  request.set_commodity_id(productId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER, request, LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER,
                               NetworkManager::Handler([productId, onFail, onOrder](TcpClientEventArgs args) {
                                 if (args.hasErrors) {
                                   Run(onFail);
                                   engine::console::Error(kOrderFailed);
                                   Unlock(productId);
                                   return;
                                 }
                                 l2c_generate_recharge_order reply;
                                 reply.ParseFromString(args.msg);
                                 onOrder(reply);
                               }));
}

}  // namespace

// Replaces every field, so rewards absent from the new message disappear from both lists. The
// deadline is stored as sent, without conversion.
void ReChargeActivityInfo::SetData(const l2c_recharge_goods_upd_SumRechargeInfo& info) {
  id = info.active_id();
  sumMoney = info.recharge_point();
  can_reward.assign(info.can_award_id().begin(), info.can_award_id().end());
  own_reward.assign(info.own_award_id().begin(), info.own_award_id().end());
  remainTime = info.deadline();
}

// ---- the hub

void QiafanService::Init(SDKType sdk) {
  isCost = false;
  // Registered before any payment can start, since delivery comes as a push and not as the reply
  // to a request.
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                  if (auto self = QiafanService::gi()) self->HandleServerBuyCallback(a);
                                }));
  InitPurchase(sdk);
}

// Chooses who handles Pay. An unknown overseas platform leaves the current proxy in place; if
// there is none yet, BuyWithMoney logs the product and returns false.
void QiafanService::InitPurchase(SDKType sdk) {
  switch (sdk) {
    case SDKType::Native:
      purchaseModule = std::make_shared<DovmarPurchaseProxy>();
      break;
    case SDKType::VarelOversea: {
      const std::string platform = engine::app::Platform();
      if (platform == "Android") {
        purchaseModule = std::make_shared<GooglePurchaseProxy>();
      } else if (platform == "iOS") {
        // The Apple proxy is a singleton, so running this again reuses it, and initAsked keeps its
        // setup from being started twice.
        if (!ApplePurchaseProxy::gi()) ApplePurchaseProxy::Create();
        auto apple = ApplePurchaseProxy::gi();
        // The store's unfinished transactions and receipt must be in before the first login's recovery.
        if (!apple->initAsked) apple->ApplePurchaseInit();
        purchaseModule = apple;
      } else {
        engine::console::Error("QiafanService: no store on platform \"" + platform + "\", the proxy is kept");
      }
      break;
    }
    default:
      purchaseModule = std::make_shared<FakePurchaseProxy>();
      break;
  }
}

// Handles the push for a delivered order: shows the reward, then frees the product so it can be
// bought again. This is where the lock of a successful payment ends, as the proxies keep it on
// success.
void QiafanService::HandleServerBuyCallback(const TcpClientEventArgs& args) {
  if (args.hasErrors) {
    engine::console::Error("支付模块服务器回复支付结果出错");
    return;
  }
  l2c_recharge_order_upd msg;
  if (!msg.ParseFromString(args.msg)) {
    engine::console::Error("QiafanService: a delivered order that does not parse, dropped");
    return;
  }
  engine::console::Log(recharge::AsJson(msg));
  engine::console::Log("-----------------Buy success-----------------");
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(msg.eles())});
  int pid = 0;
  size_t parts = 0;
  // An order number like "5012|7" names product 7 and frees it. One without exactly two parts,
  // like "5012", cannot say which product to free, so locking is switched off as a whole and no
  // product stays blocked.
  if (OrderProductId(msg.app_order_no(), pid, parts)) {
    HandleLockList(pid, false);
  } else if (parts != 2) {
    pidLock_ = false;
  } else {
    engine::console::Error("QiafanService: order " + msg.app_order_no() + " names no product, no lock released");
  }
}

bool QiafanService::OrderProductId(const std::string& appOrderNo, int& pid, size_t& parts) {
  const size_t bar = appOrderNo.find('|');
  // Counts the parts as bars plus one: "5012" has 1, "5012|7" has 2 and "5012|7|1" has 3. parts is
  // set even when the result is false, because the caller decides by it; pid is meaningful only on
  // true.
  parts = bar == std::string::npos ? 1 : 2 + std::count(appOrderNo.begin() + bar + 1, appOrderNo.end(), '|');
  return parts == 2 && recharge::ParseInt(appOrderNo.substr(bar + 1), pid);
}

// Returns true only when the list changed. A product is never entered twice, so one release is
// enough to free it. While pidLock_ is false, both locking and releasing do nothing.
bool QiafanService::HandleLockList(int pid, bool lock) {
  if (!pidLock_) return false;
  auto it = std::find(LockPIDsList.begin(), LockPIDsList.end(), pid);
  if (lock) {
    if (it != LockPIDsList.end()) return false;
    LockPIDsList.push_back(pid);
    return true;
  }
  if (it == LockPIDsList.end()) return false;
  LockPIDsList.erase(it);
  return true;
}

bool QiafanService::IsLocking(int pid) const {
  return pidLock_ && std::find(LockPIDsList.begin(), LockPIDsList.end(), pid) != LockPIDsList.end();
}

// True means only that a proxy took the request, not that anything was paid; the outcome comes
// later through the callbacks.
bool QiafanService::BuyWithMoney(int id, CallBack<> success, CallBack<> fail) {
  if (!purchaseModule) {
    engine::console::Error("QiafanService: no purchase proxy, product " + std::to_string(id) + " not bought");
    return false;
  }
  purchaseModule->Pay(id, std::move(success), std::move(fail));
  return true;
}

void QiafanService::Buy(const std::shared_ptr<ValuePackageModel>& model, CallBack<> onSuccess, CallBack<> onFail) {
  if (!model) {
    engine::console::Error("QiafanService: no package row, nothing bought");
    Run(onFail);
    return;
  }
  // Type 1 packages are paid with real money under their RechargeId, which is a product id of the
  // recharge table; all others go to the server under the package's own id.
  if (model->PurchaseType == 1) BuyWithMoney(model->RechargeId, std::move(onSuccess), std::move(onFail));
  else BuyWithNoMoney(model, std::move(onSuccess), std::move(onFail));
}

void QiafanService::BuyWithNoMoney(const std::shared_ptr<ValuePackageModel>& model, CallBack<> onSuccess,
                                   CallBack<> onFail) {
  auto network = NetworkManager::gi();
  // Checked before the package is entered as awaited: without a request no answer would come to
  // end the wait.
  if (!model || !network) {
    engine::console::Error("QiafanService: no package row or no network manager, nothing bought");
    Run(onFail);
    return;
  }
  // A second tap while the package's purchase is awaited buys nothing more.
  const std::string key = "package:" + std::to_string(model->Id);
  if (!packageBuys.Enter(key)) return;
  c2l_value_package_buy request;
  request.set_id(model->Id);
  request.set_package_type(model->PackageType);
  // Each request keeps its own callbacks, so a second purchase cannot answer for the first.
  auto answered = [onSuccess, onFail](TcpClientEventArgs args) {
    if (args.hasErrors) {
      Run(onFail);
      engine::console::Error("购买出错");
      return;
    }
    l2c_value_package_buy reply;
    reply.ParseFromString(args.msg);
    engine::console::Log(recharge::AsJson(reply));
    if (!reply.result()) {
      // A refusal is no purchase: nothing to show.
      engine::console::Error("购买出错");
      Run(onFail);
      return;
    }
    // Reached only after both the transport error and the server's refusal are ruled out, so
    // exactly one of the two callbacks runs per answer.
    Run(onSuccess);
    PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(reply.reweards())});
  };
  // Answered must get the same key as Enter above, since the key ties this reply to the package
  // being awaited.
  network->SendPktWithCallback(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY, request, LOGIC_MSG_L2C_VALUE_PACKAGE_BUY,
                               NetworkManager::Handler(packageBuys.Answered(key, answered)));
}

// ---- recharge goods

void QiafanService::InitializeData() {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("QiafanService: no network manager, recharge goods not loaded");
    return;
  }
  // Asks for the full goods state. The push handler is registered only inside the reply, after
  // ApplyGoods, so a push cannot be applied first and then be wiped by the full load. It is
  // registered after a failed load as well.
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_RECHARGE_GOODS_INIT, c2l_recharge_goods_init(), LOGIC_MSG_L2C_RECHARGE_GOODS_INIT,
      NetworkManager::Handler([](TcpClientEventArgs args) {
        auto self = QiafanService::gi();
        if (!self) return;
        l2c_recharge_goods_init reply;
        if (args.hasErrors) {
          engine::console::Error("QiafanService: the recharge goods load was refused, the state is kept");
        } else if (!reply.ParseFromString(args.msg) || !reply.has_goods()) {
          engine::console::Error("QiafanService: the recharge goods reply carries no goods, the state is kept");
        } else {
          self->ApplyGoods(reply.goods(), true);
        }
        // The pushes still keep the state current.
        if (auto network = NetworkManager::gi())
          network->RegisterMsgHandler(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                        if (auto s = QiafanService::gi()) s->UpdateRecharge(a);
                                      }));
      }));
}

void QiafanService::UpdateRecharge(const TcpClientEventArgs& args) {
  l2c_recharge_goods_upd msg;
  if (args.hasErrors || !msg.ParseFromString(args.msg)) {
    engine::console::Error("QiafanService: a goods push that is an error or does not parse, the state is kept");
    return;
  }
  ApplyGoods(msg, false);
}

// Takes over a goods message, either the full reply or a push. A reply empties the activity map
// first; a push only overwrites the activities it lists and leaves the others. The double list and
// current activity are taken afresh from each message.
void QiafanService::ApplyGoods(const l2c_recharge_goods_upd& msg, bool reply) {
  engine::console::Log(std::string(reply ? "Qiafan Init : " : "Qiafan Upd : ") + recharge::AsJson(msg));
  if (reply) activityDic.clear();
  doubleGoods.assign(msg.double_goods().begin(), msg.double_goods().end());
  // Reset first, so a message without a positive activity id leaves no current activity. If
  // several are listed, the last wins: ids 0, 3, 5 make 5 current. curSumMoney keeps its old value
  // when none is found.
  curActivityId = -1;
  for (const auto& info : msg.sum_info()) {
    activityDic[info.active_id()].SetData(info);
    if (info.active_id() > 0) {
      curActivityId = info.active_id();
      curSumMoney = info.recharge_point();
    }
  }
  // Entry 0 is read from the map, not the message, so a push that omits it keeps the earlier sum.
  // firstCanCollect instead follows the message's own flag.
  auto all = activityDic.find(0);
  isCost = all != activityDic.end() && all->second.sumMoney != 0;
  firstCanCollect = !msg.is_cost();
  // Sent only once all the fields above are set, because listeners read them from the hub while
  // handling the event. Both branches send the same three events; the last two swap places.
  if (reply) {
    Messenger::DispatchEvent(Notif::PURCHASE_UPDATE);
    Messenger::DispatchEvent(Notif::FIRSTRECHARGEUPDATE);
    Messenger::DispatchEvent(Notif::TOTALCREDITSUPDATE);
  } else {
    Messenger::DispatchEvent(Notif::PURCHASE_UPDATE);
    Messenger::DispatchEvent(Notif::TOTALCREDITSUPDATE);
    Messenger::DispatchEvent(Notif::FIRSTRECHARGEUPDATE);
  }
}

bool QiafanService::IsDoubled(int rechargeId) const {
  // Same rule as in the top-up model: a product found in the list is not doubled, one absent from
  // it is.
  return std::find(doubleGoods.begin(), doubleGoods.end(), rechargeId) == doubleGoods.end();
}

// The pointer leads into activityDic, which a full reply clears, so use it at once and do not keep
// it across messages. Null when no positive activity id is current.
const ReChargeActivityInfo* QiafanService::CurrentActivity() const {
  auto it = activityDic.find(curActivityId);
  return curActivityId > 0 && it != activityDic.end() ? &it->second : nullptr;
}

void QiafanService::CollectRechargeReward(int activityID, int rewardId, AwardCallback callback) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("QiafanService: no network manager, recharge reward not claimed");
    return;
  }
  // The colon keeps pairs apart: activity 1 with reward 23 and activity 12 with reward 3 would
  // otherwise both give "123".
  const std::string key = std::to_string(activityID) + ":" + std::to_string(rewardId);
  if (!awardClaims.Enter(key)) return;
  c2l_recharge_get_sum_award request;
  request.set_active_id(activityID);
  request.set_award_id(rewardId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD, request, LOGIC_MSG_L2C_RECHARGE_GET_SUM_AWARD,
                               NetworkManager::Handler(awardClaims.Answered(key, [callback](TcpClientEventArgs args) {
                                 if (args.hasErrors) {
                                   engine::console::Error("领取累充奖励回调出错");
                                   return;
                                 }
                                 l2c_recharge_get_sum_award reply;
                                 reply.ParseFromString(args.msg);
                                 // Also runs when the server declines, with false as the first
                                 // argument, so the callback must check it before granting
                                 // anything.
                                 if (callback) callback(reply.result(), reply);
                               })));
}

// ---- order-opening proxies

void FakePurchaseProxy::Pay(int productId, CallBack<> onSuccess, CallBack<> onFail) {
  auto hub = QiafanService::gi();
  if (hub && hub->IsLocking(productId)) {
    PopupMessageManager::ShowInfo(QiafanService::kLockedTip);
    return;
  }
  // Locked before the order is sent, so a second tap during the wait gets the tip above instead of
  // opening another order.
  if (hub) hub->HandleLockList(productId, true);
  engine::console::Log("BuyWithMoney:" + std::to_string(productId));
  OpenOrder(productId, onFail, [productId, onSuccess](const l2c_generate_recharge_order& reply) {
    // In test mode the lock stays on after success; the delivery push releases it. Otherwise no
    // delivery follows, so it is released below.
    if (reply.is_test()) {
      engine::console::Log("---服务器开启了支付测试模式---");
      Run(onSuccess);
      return;
    }
    PopupMessageManager::ShowInfo(std::string(kNoTestMode));
    Unlock(productId);
  });
}

namespace {

// The position in the array is the state code: 1 is "Success" and 17 the last name. Inserting or
// reordering entries would mislabel failures. For 18 or a negative code the result is null and the
// caller prints the number.
const char* PayStateName(int state) {
  static constexpr const char* kNames[] = {"OrderError",
                                           "Success",
                                           "Cancle",
                                           "AppleStoreFailed",
                                           "NetWorkFailed",
                                           "BillsFailed",
                                           "InitFailed",
                                           "NonProductsFailed",
                                           "DeliveryFailed",
                                           "UnKnowFailed",
                                           "DisableForeignCurrencyFailed",
                                           "AbnormalPurchaseFailed",
                                           "WebError",
                                           "UnAuthenticatedUserFailed",
                                           "NullFailed",
                                           "CreatingFailed",
                                           "DuplicateSubscriptionsFailed",
                                           "OtherFailed"};
  return state >= 0 && state < static_cast<int>(std::size(kNames)) ? kNames[state] : nullptr;
}

// The bridge keeps one answer callback per request code: a later payment takes over the earlier one's,
// which then would never end. The attempt waiting on the bridge is kept here to end it as failed.
struct BridgePayment {
  int productID = 0;
  CallBack<> fail;
  // Tells a payment from the one that replaced it, even when both are for the same product.
  uint64_t serial = 0;
};
// Holds at most one payment, the one whose answer the bridge can still deliver.
std::optional<BridgePayment> g_bridgePayment;
uint64_t g_bridgeSerial = 0;

std::string LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The _r form fills our own struct instead of a buffer shared by the whole process. The
  // formatted text has 19 characters, well within the 32.
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

}  // namespace

void DovmarPurchaseProxy::SetLoadingViewState(bool state) {
  // The waiting screen is used on iOS only; elsewhere both calls do nothing. Show and hide must
  // name the same id and type to match.
  if (engine::app::Platform() != "iOS") return;
  if (state) PopupMessageManager::WaitAllTheTime(0, LoadingType::Default);
  else PopupMessageManager::StopWait(0, LoadingType::Default);
}

std::string DovmarPurchaseProxy::BuildJson(int goodsID, const std::string& orderID) {
  auto row = RechargeRow(goodsID);
  auto account = AccountDataService::gi();
  auto characters = CharacterService::gi();
  auto settings = GameSetting::gi();
  // ordered_json writes the keys in the order they are added, where plain json would sort them.
  // Each missing service or row has a fallback, so every key is present: price 0, level "0",
  // server "1".
  nlohmann::ordered_json pay;
  pay["Extra"] = AuthProcessor::ServerUserID();
  pay["PayMoney"] = row ? row->Price : 0.0f;
  pay["OrderID"] = orderID;
  pay["OrderName"] = LocalNow();
  pay["GoodsName"] = row ? row->Name : std::string();
  pay["GoodsDesc"] = row ? row->Desc : std::string();
  pay["RoleID"] = std::to_string(AuthProcessor::ID);
  pay["RoleName"] = account ? account->getAccountData().name : std::string();
  pay["RoleLevel"] = std::to_string(characters ? characters->GetLevelById(1) : 0);
  pay["ServerID"] = std::to_string(settings ? settings->serverType : 1);
  pay["ServerName"] = settings ? settings->ip : std::string();
  return pay.dump();
}

// Opens an order with the server, then pays for it through the SDK. The lock is taken once the
// order reply is in, so the two failures before that point have nothing to release, while each
// later failure must call Unlock.
void DovmarPurchaseProxy::Pay(int productId, CallBack<> onSuccess, CallBack<> onFail) {
  auto hub = QiafanService::gi();
  if (hub && hub->IsLocking(productId)) {
    PopupMessageManager::ShowInfo(QiafanService::kLockedTip);
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("DovmarPurchaseProxy: no network manager, product " + std::to_string(productId) + " not bought");
    Run(onFail);
    return;
  }
  c2l_generate_recharge_order request;
  request.set_commodity_id(productId);
  engine::console::Log("BuyWithMoney:" + std::to_string(productId));
  SetLoadingViewState(false);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER, request, LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER,
      NetworkManager::Handler([productId, onSuccess, onFail](TcpClientEventArgs args) {
        if (args.hasErrors) {
          engine::console::Error(kOrderFailed);
          Run(onFail);
          return;
        }
        l2c_generate_recharge_order reply;
        reply.ParseFromString(args.msg);
        if (auto self = QiafanService::gi()) self->HandleLockList(productId, true);
        SetLoadingViewState(true);
        engine::console::Log(recharge::AsJson(reply));
        auto sdk = SDKManager::gi();
        if (!sdk) {
          engine::console::Error("DovmarPurchaseProxy: no SDK to pay with");
          SetLoadingViewState(false);
          Unlock(productId);
          Run(onFail);
          return;
        }
        if (g_bridgePayment) {
          // Moved out and cleared before its callback runs, so the fail handler finds no waiting
          // payment and the same attempt cannot be ended here twice.
          auto earlier = std::move(*g_bridgePayment);
          g_bridgePayment.reset();
          engine::console::Error("DovmarPurchaseProxy: product " + std::to_string(earlier.productID) +
                                 " gets no answer now that another payment started; it ends as failed");
          Unlock(earlier.productID);
          Run(earlier.fail);
        }
        const uint64_t serial = ++g_bridgeSerial;
        // Recorded before the SDK is called, so an answer given during that very call already
        // finds its entry.
        g_bridgePayment = BridgePayment{productId, onFail, serial};
        // Product and order number come from the server's reply, so the SDK is asked to charge for
        // the order the server actually opened.
        sdk->Pay(BuildJson(reply.commodity_id(), reply.app_order_no()),
                 [productId, onSuccess, onFail, serial](int state, const SDKAnswer&) {
                   // Clears only its own entry: if payment 4 was replaced by 5, an answer to 4
                   // leaves the record of 5 alone.
                   if (g_bridgePayment && g_bridgePayment->serial == serial) g_bridgePayment.reset();
                   // Success keeps the product locked until the delivery push arrives. On failure
                   // no delivery will come, so the lock is released here.
                   if (state == 1) {
                     Run(onSuccess);
                   } else {
                     if (engine::app::Platform() == "iOS") {
                       const char* name = PayStateName(state);
                       PopupMessageManager::ShowInfo(std::string("支付失败错误码:") +
                                                     (name ? name : std::to_string(state)));
                     }
                     Run(onFail);
                     Unlock(productId);
                   }
                   SetLoadingViewState(false);
                 });
      }));
}

// ---- Google Play

std::string GooglePurchaseProxy::BuildJson(int goodsID, const std::string& orderNumber) {
  auto row = RechargeRow(goodsID);
  nlohmann::ordered_json pay;
  // The store knows the product by the PID text of its row, not by the numeric id used with the
  // server.
  pay["PID"] = row ? row->PID : std::string();
  pay["orderNumber"] = orderNumber;
  return pay.dump();
}

// Creates the order, pays in the store, reports the token to the server and only then consumes the
// purchase. No product lock is taken along this path.
void GooglePurchaseProxy::Pay(int productId, CallBack<> onSuccess, CallBack<> onFail) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("GooglePurchaseProxy: no network manager, product " + std::to_string(productId) + " not bought");
    Run(onFail);
    return;
  }
  c2l_google_purchase_create request;
  request.set_commodity_id(productId);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE, request, LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE,
      NetworkManager::Handler([productId, onSuccess, onFail](TcpClientEventArgs args) {
        // A refused order ended without payment: the caller hears of it.
        if (args.hasErrors) {
          engine::console::Error("GooglePurchaseProxy: the order was refused");
          Run(onFail);
          return;
        }
        l2c_google_purchase_create reply;
        reply.ParseFromString(args.msg);
        engine::console::Log(recharge::AsJson(reply));
        engine::console::Log("-----------------create success  isTest:" + std::string(reply.is_test() ? "True" : "False") +
                             "-----------------");
        if (!reply.result()) {
          Run(onFail);
          return;
        }
        auto sdk = SDKManager::gi();
        if (!sdk) {
          engine::console::Error("GooglePurchaseProxy: no SDK to pay with");
          Run(onFail);
          return;
        }
        sdk->Pay(BuildJson(productId, std::to_string(reply.app_order_no())),
                 [onSuccess, onFail](int state, const SDKAnswer& answer) {
                   // This answer concerns another purchase than the one just requested, so neither
                   // of the caller's callbacks is passed on.
                   if (state == 0) {
                     // An earlier purchase paid and not consumed: reported and consumed, nothing else.
                     GoogleVerify(0, answer, [](const std::string& order) { ConsumeOrder(order, {}); }, {});
                   } else if (state == 1) {
                     // onSuccess travels through both steps and runs only after the token was
                     // accepted and the SDK answered the consume call.
                     GoogleVerify(
                         1, answer,
                         [onSuccess](const std::string& order) { ConsumeOrder(order, onSuccess); },
                         onFail);
                   } else {
                     Run(onFail);
                   }
                 });
      }));
}

void GooglePurchaseProxy::GoogleVerify(int state, const std::map<std::string, std::string>& data,
                                       std::function<void(const std::string&)> callback, CallBack<> onFail) {
  auto sku = data.find("sku"), token = data.find("token"), order = data.find("orderNumber");
  engine::console::Log("Purchase Order State:" + std::to_string(state));
  if (state == 0)
    engine::console::Error("自动补单中！！！:" + (order == data.end() ? std::string() : order->second));
  // The request carries the order number as an integer while the store's data holds text: "1042"
  // is parsed to 1042 and turned back into "1042" for the callback. Nothing is sent unless all
  // three entries exist and the number parses.
  int orderNo = 0;
  if (sku == data.end() || token == data.end() || order == data.end() || !recharge::ParseInt(order->second, orderNo)) {
    engine::console::Error("GooglePurchaseProxy: the store's answer lacks its product, token or order number");
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) {
    Run(onFail);
    return;
  }
  c2l_google_purchase_token request;
  request.set_product_id(sku->second);
  request.set_token(token->second);
  request.set_app_order_no(orderNo);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN, request, LOGIC_MSG_L2C_GOOGLE_PURCHASE_TOKEN,
      NetworkManager::Handler([orderNo, callback, onFail](TcpClientEventArgs args) {
        // Unverified, the purchase stays unconsumed: the store hands it back and it is reported again.
        if (args.hasErrors) {
          engine::console::Error("GooglePurchaseProxy: the token report of order " + std::to_string(orderNo) +
                                 " was refused, the purchase is kept");
          Run(onFail);
          return;
        }
        l2c_google_purchase_token reply;
        reply.ParseFromString(args.msg);
        engine::console::Log(recharge::AsJson(reply));
        engine::console::Log("---------------- Report success -----------------");
        // The only place that lets the caller go on to consume the purchase, so consumption always
        // follows an accepted report.
        if (callback) callback(std::to_string(orderNo));
      }));
}

void GooglePurchaseProxy::ConsumeOrder(const std::string& orderNumber, CallBack<> callback) {
  auto sdk = SDKManager::gi();
  if (!sdk) return;
  // The SDK's state is ignored: by now the server has accepted the purchase, so the callback runs
  // whatever the consume result. Recovery of an earlier purchase passes an empty callback, which
  // Run skips.
  sdk->ConsumeGoogleOrder(orderNumber, [callback](int, const SDKAnswer&) { Run(callback); });
}

}  // namespace varel::game
