#include "game/recharge/qiafan_service.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/tables/recharge_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/items/resource.h"
#include "game/recharge/apple_purchase_proxy.h"
#include "game/recharge/total_credits_view_model.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

constexpr const char* kNoTestMode = "服务器未开启了支付测试模式";
constexpr const char* kOrderFailed = "支付模块与服务器通讯出错";

std::shared_ptr<RechargeModel> RechargeRow(int id) {
  auto table = RechargeDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

bool ParseInt32(const std::string& text, int& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

void Run(const CallBack<>& cb) {
  if (cb) cb();
}

// Opens an order; `onOrder` gets the reply, or null after an error (logged, lock released, fail run).
void OpenOrder(int productId, CallBack<> onFail, std::function<void(const l2c_generate_recharge_order&)> onOrder) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("QiafanService: no network manager, order for " + std::to_string(productId) + " not opened");
    if (auto self = QiafanService::gi()) self->Unlock(productId);
    Run(onFail);
    return;
  }
  c2l_generate_recharge_order request;
  request.set_commodity_id(productId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER, request, LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER,
                               NetworkManager::Handler([productId, onFail, onOrder](TcpClientEventArgs args) {
                                 if (args.hasErrors) {
                                   engine::console::Error(kOrderFailed);
                                   if (auto self = QiafanService::gi()) self->Unlock(productId);
                                   Run(onFail);
                                   return;
                                 }
                                 l2c_generate_recharge_order reply;
                                 reply.ParseFromString(args.msg);
                                 onOrder(reply);
                               }));
}

}  // namespace

// ---- the hub

void QiafanService::Init(SDKType sdk, bool iPhone) {
  switch (sdk) {
    case SDKType::Native:
      proxy = std::make_shared<DovmarPurchaseProxy>();
      break;
    case SDKType::VarelOversea:
      if (iPhone) {
        ApplePurchaseProxy::Create();
        proxy = ApplePurchaseProxy::gi();
      } else {
        proxy = std::make_shared<GooglePurchaseProxy>();
      }
      break;
    default:
      proxy = std::make_shared<FakePurchaseProxy>();
      break;
  }
  auto network = NetworkManager::gi();
  if (!network) return;
  network->RegisterMsgHandler(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                l2c_recharge_order_upd msg;
                                if (!msg.ParseFromString(a.msg)) {
                                  engine::console::Error("QiafanService: a delivery push that does not parse, dropped");
                                  return;
                                }
                                PopupMessageManager::ShowInfo(PanelType::RewardPanel,
                                                              {Resource::GetResource(msg.eles())});
                                if (auto self = QiafanService::gi()) self->HandleLockList(msg.app_order_no());
                              }));
}

void QiafanService::HandleLockList(const std::string& appOrderNo) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = appOrderNo.find('|', start);
    parts.push_back(appOrderNo.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (parts.size() != 2) {
    lockOn = false;
    return;
  }
  int id = 0;
  if (ParseInt32(parts[1], id)) Unlock(id);
  else engine::console::Error("QiafanService: order " + appOrderNo + " names no product, no lock released");
}

bool QiafanService::BuyWithMoney(int productId, CallBack<> onSuccess, CallBack<> onFail) {
  if (!proxy) {
    engine::console::Error("QiafanService: no purchase proxy, product " + std::to_string(productId) + " not bought");
    Run(onFail);
    return false;
  }
  proxy->Buy(productId, std::move(onSuccess), std::move(onFail));
  return true;
}

// ---- recharge goods

void QiafanService::InitializeData() {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("QiafanService: no network manager, recharge goods not loaded");
    return;
  }
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_RECHARGE_GOODS_INIT, c2l_recharge_goods_init(), LOGIC_MSG_L2C_RECHARGE_GOODS_INIT,
      NetworkManager::Handler([](TcpClientEventArgs args) {
        auto self = QiafanService::gi();
        auto network = NetworkManager::gi();
        if (!self) return;
        if (args.hasErrors) {
          engine::console::Error("QiafanService: the recharge goods load was refused");
          return;
        }
        l2c_recharge_goods_init reply;
        reply.ParseFromString(args.msg);
        self->ApplyGoods(reply.goods(), true);
        if (!network) return;
        network->RegisterMsgHandler(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                      l2c_recharge_goods_upd msg;
                                      auto s = QiafanService::gi();
                                      if (!s) return;
                                      if (!msg.ParseFromString(a.msg)) {
                                        engine::console::Error("QiafanService: a goods push that does not parse");
                                        return;
                                      }
                                      s->ApplyGoods(msg, false);
                                    }));
      }));
}

void QiafanService::ApplyGoods(const l2c_recharge_goods_upd& msg, bool whole) {
  if (whole) sumRecords.clear();
  doubleGoods = std::set<int>(msg.double_goods().begin(), msg.double_goods().end());
  IsFirstRechargeOpen = !msg.is_cost();
  int running = 0;
  for (const auto& info : msg.sum_info()) {
    auto& record = sumRecords[info.active_id()];  // a repeated id: the later entry's values
    record.rechargePoint = info.recharge_point();
    record.canAward = std::set<int>(info.can_award_id().begin(), info.can_award_id().end());
    record.ownAward = std::set<int>(info.own_award_id().begin(), info.own_award_id().end());
    if (info.active_id() > 0) running = info.active_id();
  }
  curActivityId = running;
  goodsStateKnown = true;
  TotalCreditsViewModel::rewardsWaiting = curActivityId > 0 && !sumRecords[curActivityId].canAward.empty();
  Messenger::DispatchEvent("RECHARGE_GOODS_UPDATE");
}

int64_t QiafanService::PaidPoints() const {
  auto it = sumRecords.find(0);
  return it == sumRecords.end() ? 0 : it->second.rechargePoint;
}

int QiafanService::TierState(int awardId) const {
  auto it = sumRecords.find(curActivityId);
  if (curActivityId <= 0 || it == sumRecords.end()) return 0;
  if (it->second.ownAward.count(awardId)) return 2;
  return it->second.canAward.count(awardId) ? 1 : 0;
}

void QiafanService::GetSumAward(int activeId, int awardId, CallBack<bool> done) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("QiafanService: no network manager, recharge reward not claimed");
    return;
  }
  c2l_recharge_get_sum_award request;
  request.set_active_id(activeId);
  request.set_award_id(awardId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD, request, LOGIC_MSG_L2C_RECHARGE_GET_SUM_AWARD,
                               NetworkManager::Handler([done](TcpClientEventArgs args) {
                                 bool granted = false;
                                 if (args.hasErrors) {
                                   engine::console::Error("QiafanService: the recharge reward claim was refused");
                                 } else {
                                   l2c_recharge_get_sum_award reply;
                                   reply.ParseFromString(args.msg);
                                   granted = reply.result();
                                   if (granted)
                                     PopupMessageManager::ShowInfo(PanelType::RewardPanel,
                                                                   {Resource::GetResource(reply.awards())});
                                 }
                                 if (done) done(granted);
                               }));
}

// ---- order-opening proxies

void FakePurchaseProxy::Buy(int productId, CallBack<> onSuccess, CallBack<> onFail) {
  auto hub = QiafanService::gi();
  if (hub && hub->IsLocked(productId)) {
    PopupMessageManager::ShowInfo(QiafanService::kLockedTip);
    return;
  }
  if (hub) hub->Lock(productId);
  OpenOrder(productId, onFail, [productId, onSuccess](const l2c_generate_recharge_order& reply) {
    if (reply.is_test()) {
      Run(onSuccess);
      return;
    }
    PopupMessageManager::ShowInfo(std::string(kNoTestMode));
    if (auto self = QiafanService::gi()) self->Unlock(productId);
  });
}

void DovmarPurchaseProxy::Buy(int productId, CallBack<> onSuccess, CallBack<> onFail) {
  auto hub = QiafanService::gi();
  if (hub && hub->IsLocked(productId)) {
    PopupMessageManager::ShowInfo(QiafanService::kLockedTip);
    return;
  }
  OpenOrder(productId, onFail, [productId, onSuccess, onFail](const l2c_generate_recharge_order& reply) {
    if (auto self = QiafanService::gi()) self->Lock(productId);
    auto row = RechargeRow(reply.commodity_id());
    auto sdk = SDKManager::gi();
    if (!row || !sdk) {
      engine::console::Error("QiafanService: no Recharge row " + std::to_string(reply.commodity_id()) +
                             " or no SDK to pay with");
      if (auto self = QiafanService::gi()) self->Unlock(productId);
      Run(onFail);
      return;
    }
    nlohmann::json pay{{"OrderID", reply.app_order_no()}, {"Price", row->Price}, {"Name", row->Name},
                       {"Desc", row->Desc}};
    sdk->Pay(pay.dump(), [productId, onSuccess, onFail](int state, const SDKAnswer&) {
      if (state == 1) {
        Run(onSuccess);
        return;
      }
      if (auto self = QiafanService::gi()) self->Unlock(productId);
      Run(onFail);
    });
  });
}

// ---- Google Play

void GooglePurchaseProxy::Buy(int productId, CallBack<> onSuccess, CallBack<> onFail) {
  auto network = NetworkManager::gi();
  auto row = RechargeRow(productId);
  if (!network || !row) {
    engine::console::Error("GooglePurchaseProxy: no network manager or no Recharge row " + std::to_string(productId));
    Run(onFail);
    return;
  }
  const std::string pid = row->PID;
  c2l_google_purchase_create request;
  request.set_commodity_id(productId);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE, request, LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE,
      NetworkManager::Handler([pid, onSuccess, onFail](TcpClientEventArgs args) {
        if (args.hasErrors) {
          engine::console::Error("GooglePurchaseProxy: the order was refused");
          return;
        }
        l2c_google_purchase_create reply;
        reply.ParseFromString(args.msg);
        engine::console::Log("-----------------create success  isTest:" + std::string(reply.is_test() ? "True" : "False") +
                             "-----------------");
        if (!reply.result()) return;
        auto sdk = SDKManager::gi();
        if (!sdk) {
          engine::console::Error("GooglePurchaseProxy: no SDK to pay with");
          return;
        }
        nlohmann::json pay{{"PID", pid}, {"orderNumber", std::to_string(reply.app_order_no())}};
        sdk->Pay(pay.dump(), [onSuccess, onFail](int state, const SDKAnswer& answer) {
          if (state == 1) {
            ReportToken(answer, onSuccess, onFail);
          } else if (state == 0) {
            auto order = answer.find("orderNumber");
            engine::console::Error("自动补单中！！！:" + (order == answer.end() ? std::string() : order->second));
            ReportToken(answer, {}, {});
          } else {
            Run(onFail);
          }
        });
      }));
}

void GooglePurchaseProxy::ReportToken(const std::map<std::string, std::string>& answer, CallBack<> onSuccess,
                                      CallBack<> onFail) {
  auto sku = answer.find("sku"), token = answer.find("token"), order = answer.find("orderNumber");
  int orderNo = 0;
  if (sku == answer.end() || token == answer.end() || order == answer.end() || !ParseInt32(order->second, orderNo)) {
    engine::console::Error("GooglePurchaseProxy: the store's answer lacks its product, token or order number");
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_google_purchase_token request;
  request.set_product_id(sku->second);
  request.set_token(token->second);
  request.set_app_order_no(orderNo);
  network->SendPktWithCallback(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN, request, LOGIC_MSG_L2C_GOOGLE_PURCHASE_TOKEN,
                               NetworkManager::Handler([orderNo, onSuccess, onFail](TcpClientEventArgs args) {
                                 if (args.hasErrors) {
                                   engine::console::Error("GooglePurchaseProxy: the token report was refused");
                                   Run(onFail);
                                   return;
                                 }
                                 engine::console::Log("---------------- Report success -----------------");
                                 auto sdk = SDKManager::gi();
                                 if (!sdk) return;
                                 sdk->ConsumeGoogleOrder(std::to_string(orderNo),
                                                         [onSuccess](int, const SDKAnswer&) { Run(onSuccess); });
                               }));
}

}  // namespace varel::game
