/*
 * Carries an App Store purchase from the server's consent, through the store, to the server's
 * verdict on the receipt. Pay asks the server first and only an accepted ask reaches the store;
 * SDKPayCallBack then receives the store's answers, which bring transactions and the receipt
 * separately. Both gather in AppleOrders and VoucherData until VerifyVoucherData sends them
 * together, and they stay there until a final verdict clears them. Recovery uses the same two
 * members: ApplePurchaseInit has the store refill them, and GetServerPayInfo sends them once the
 * server has answered.
 */
#include "game/recharge/apple_purchase_proxy.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/tables/recharge_tables.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/sys/guid.h"
#include "net/auth_processor.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "proto/message_util.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using Answer = std::map<std::string, std::string>;

std::string Value(const Answer& answer, const char* key) {
  auto it = answer.find(key);
  return it == answer.end() ? std::string() : it->second;
}

// Keeps empty pieces, so the count of parts tells whether the separator was there: "A17&42" gives
// two parts, "A17" gives one, "A17&" gives "A17" and an empty text, and an empty text gives one
// empty part. Callers rely on exactly two parts to recognise an order joined with an account.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

std::string AccountId() { return std::to_string(AuthProcessor::ID); }

void AskStore(const nlohmann::json& request) {
  auto sdk = SDKManager::gi();
  if (!sdk) {
    engine::console::Error("ApplePurchaseProxy: no SDK, store request not sent");
    return;
  }
  // Set before the SDK call, so an answer that arrives while Pay is still running already finds
  // the flag up.
  if (auto self = ApplePurchaseProxy::gi()) self->storeAsked = true;
  sdk->Pay(request.dump(), nullptr);
}

// Whether `msg` under `proto` fits one frame's envelope (a request's op id is a GUID text).
bool FitsFrame(int proto, const google::protobuf::Message& msg) {
  // Built only to be measured: the envelope is encoded at its full size and then dropped, and Send
  // later hands over the message itself.
  Envelope envelope{proto, engine::sys::NewGuid(), 0, msg.SerializeAsString()};
  return EncodeEnvelope(envelope).size() <= static_cast<size_t>(GameMessage::max_body_length);
}

void Send(int proto, const google::protobuf::Message& msg) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ApplePurchaseProxy: no network manager, message " + std::to_string(proto) + " not sent");
    return;
  }
  // A send that throws is logged and ends here, so the exception does not unwind through the
  // store's answer or through a loop over several messages.
  try {
    network->SendPkt(static_cast<LogicMsgID>(proto), msg);
  } catch (const std::exception& e) {
    engine::console::Error("ApplePurchaseProxy: message " + std::to_string(proto) + " not sent: " + e.what());
  }
}

}  // namespace

// The handler captures nothing and looks the proxy up on each push, so it holds no pointer to the
// object under construction.
ApplePurchaseProxy::ApplePurchaseProxy() {
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_IOS_RECHARGE_REP, NetworkManager::Handler([](TcpClientEventArgs a) {
                                  if (auto self = ApplePurchaseProxy::gi()) self->IosRechargeRep(a.msg);
                                }),
                                false);
}

// Buys one piece of a product in two steps: the server answers with an order index, and only then
// does the store get its request. Until the server accepts, a refusal goes to the onFail given
// here; after that the callbacks live in members, because the store answers later through
// SDKPayCallBack.
void ApplePurchaseProxy::Pay(int productId, CallBack<> onSuccess, CallBack<> onFail) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ApplePurchaseProxy: no network manager, product " + std::to_string(productId) + " not bought");
    return;
  }
  c2l_recharge_commodity_ask ask;
  ask.set_commodity_id(std::to_string(productId));
  ask.set_qutity(1);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_RECHARGE_COMMODITY_ASK, ask, LOGIC_MSG_L2C_RECHARGE_COMMODITY_REP,
      NetworkManager::Handler([onSuccess, onFail](TcpClientEventArgs args) {
        auto self = ApplePurchaseProxy::gi();
        if (!self) return;
        // A refused ask ended without payment: the caller hears of it, no tip.
        auto refuse = [&onFail] {
          if (onFail) onFail();
        };
        if (args.hasErrors) {
          engine::console::Error("ApplePurchaseProxy: the purchase ask was refused");
          refuse();
          return;
        }
        l2c_recharge_commodity_rep reply;
        reply.ParseFromString(args.msg);
        engine::console::Log("ApplePurchaseProxy: ask answered " + EnumLogName(IOSRechargeAskResult_descriptor(), reply.result()) + " for " +
                             reply.commodity_id());
        // Only RECHARGE_ASK_SUCCESS goes on to the store. The other results differ just in their
        // log line, and each reports failure before the overlay is raised, so there is nothing to
        // hide.
        switch (reply.result()) {
          case RECHARGE_ASK_SUCCESS:
            break;
          case RECHARGE_ASK_NO_COMMODITY:
            engine::console::Log("----没有该商品---");
            refuse();
            return;
          case RECHARGE_ASK_LAST_NOT_END:
            engine::console::Log("----有未完成订单---");
            refuse();
            return;
          case RECHARGE_ASK_NOT_ALLOW:
            engine::console::Log("----不符合购买条件---");
            refuse();
            return;
          default:
            engine::console::Log("----购买异常---");
            refuse();
            return;
        }
        PopupMessageManager::WaitAllTheTime();
        self->overlayShown = true;
        // Must come before the store is asked: it drops transactions and receipt text left from
        // earlier, so the next receipt is sent with what the store reports from here on.
        self->ResetData();
        self->onSuccess_ = onSuccess;
        self->onFail_ = onFail;
        auto table = RechargeDB::gi();
        auto row = table ? table->GetDataById(reply.commodity_id()) : nullptr;
        if (!row) {
          engine::console::Error("ApplePurchaseProxy: no Recharge row " + reply.commodity_id() + ", nothing bought");
          // The overlay is already up at this point, so this exit has to lower it as well as
          // report the failure.
          self->HideOverlay();
          refuse();
          return;
        }
        // Extra travels with the payment and ties the store's transaction back to the server's
        // order. Order index "A17" bought by account 42 goes out as "A17&42", and AddAppleOrders
        // and the failure branch split it again at the "&".
        AskStore({{"PayType", "1"},
             {"GoodID", row->PID},
             {"GoodNum", std::to_string(reply.qutity())},
             {"Extra", reply.order_index() + "&" + AccountId()}});
      }));
}

// PayType names the request being answered: "1" a purchase, "2" a finished transaction, "0" the
// start-up ask. For "1" and "0" a success comes in two shapes: without encodeStr it describes one
// transaction to collect, with encodeStr it brings the receipt. The transactions must therefore
// arrive before the receipt of a purchase, since the receipt triggers the send at once.
void ApplePurchaseProxy::SDKPayCallBack(const Answer& answer) {
  const std::string payType = Value(answer, "PayType"), stateText = Value(answer, "PayState");
  int state = -1;
  // Both fields must be present and PayState must start with a number; "0" becomes Success, while
  // a text such as "ok" fails to convert and the answer is dropped.
  if (payType.empty() || stateText.empty() ||
      std::from_chars(stateText.data(), stateText.data() + stateText.size(), state).ec != std::errc()) {
    engine::console::Error("PayType is null From SDK");
    return;
  }
  const auto payState = static_cast<ApplePayState>(state);
  const bool hasReceipt = !Value(answer, "encodeStr").empty();
  if (payType == "1") {
    // An interim state: returning here skips HideOverlay below, so the wait overlay stays up until
    // a later answer.
    if (payState == ApplePayState::Purchasing) return;
    if (payState == ApplePayState::Success && !hasReceipt) {
      AddAppleOrders(answer);
    } else if (payState == ApplePayState::Success) {
      // Runs when the receipt arrives, ahead of the server's verdict on it; a success that only
      // brings a transaction does not call it.
      if (onSuccess_) onSuccess_();
      VoucherData = Value(answer, "encodeStr");
      VerifyVoucherData();
    } else {
      // Finds which order to report as failed: Extra first, then Order, both read as
      // "order&account". "A17&42" yields "A17"; a text without exactly one "&" yields nothing, and
      // transaction_id is used instead. If that is empty too, FailOrderToServer sends nothing, but
      // onFail_ still runs.
      std::string extra = Value(answer, "Extra");
      if (extra.empty()) extra = Value(answer, "Order");
      auto parts = Split(extra, '&');
      std::string orderIndex = parts.size() == 2 ? parts[0] : std::string();
      if (orderIndex.empty()) orderIndex = Value(answer, "transaction_id");
      FailOrderToServer(orderIndex);
      if (onFail_) onFail_();
    }
    HideOverlay();
  } else if (payType == "2") {
    // Answers the request made by DelOrderInApple; the same transaction id is passed on so the
    // server can record it as closed.
    const std::string id = Value(answer, "Order");
    if (id.empty()) return;
    engine::console::Log("ApplePurchaseProxy: finished " + id + " (state " + stateText + ")");
    c2l_ios_recharge_closed closed;
    closed.add_order_deleted(id);
    Send(LOGIC_MSG_C2L_IOS_RECHARGE_CLOSED, closed);
  } else if (payType == "0") {
    if (payState == ApplePayState::NotAllow) {
      engine::console::Log("ApplePurchaseProxy: in-app purchase not allowed");
    } else if (payState == ApplePayState::Success) {
      // The receipt is only stored here, unlike in a purchase. GetServerPayInfo sends it later,
      // after the server has said which transactions are already settled.
      if (hasReceipt) VoucherData = Value(answer, "encodeStr");
      else AddAppleOrders(answer);
    }
  }
}

void ApplePurchaseProxy::AddAppleOrders(const Answer& answer) {
  const std::string transactionId = Value(answer, "transaction_id"), productId = Value(answer, "product_id"),
                    quantity = Value(answer, "quantity"), extra = Value(answer, "Extra");
  int num = 0;
  // The whole text has to be a number: "1" passes, while "1x" stops at the "x" before the end and
  // is rejected.
  auto [end, ec] = std::from_chars(quantity.data(), quantity.data() + quantity.size(), num);
  if (transactionId.empty() || productId.empty() || quantity.empty() || ec != std::errc() ||
      end != quantity.data() + quantity.size()) {
    engine::console::Error("ApplePurchaseProxy: a transaction without its id, product or quantity, not collected");
    return;
  }
  if (extra.empty()) {
    engine::console::Error("---钥匙串中没有Extra---" + AccountId() + " " + transactionId);
    return;
  }
  std::string orderIndex;
  auto parts = Split(extra, '&');
  if (parts.size() == 2) {
    orderIndex = parts[0];
    // Another account's order is logged but still collected with its own order index. An Extra
    // that does not split in two is collected as well, with an empty index.
    if (parts[1] != AccountId()) engine::console::Error("---该订单不是自己的--: " + parts[1] + " " + AccountId());
  } else {
    engine::console::Log("---钥匙串保存Extra is error---");
  }
  AppleOrders.push_back({transactionId, productId, num, orderIndex});
}

// Cuts the receipt by UTF-16 units and numbers the pages from 1. With 4500 units PageCount gives
// (4500 + 1999) / 2000 = 3, and the pages start at 0, 2000 and 4000, the last one taking the
// remaining 500. An empty receipt still gives one page with an empty token.
std::vector<ApplePurchaseProxy::Page> ApplePurchaseProxy::Paginate(const std::string& receipt) {
  const size_t length = engine::Utf16Length(receipt);
  const int total = PageCount(length);
  std::vector<Page> pages;
  for (int i = 1; i <= total; ++i) {
    const size_t start = static_cast<size_t>(i - 1) * kPageUnits;
    pages.push_back({total, i, i < total ? engine::Utf16Substring(receipt, start, kPageUnits)
                                         : engine::Utf16Substring(receipt, start)});
  }
  return pages;
}

void ApplePurchaseProxy::VerifyVoucherData() {
  if (VoucherData.empty() || AppleOrders.empty()) {
    // One half without the other cannot be sent, so whichever is present is dropped too.
    ResetData();
    engine::console::Error("VoucherData is nil or AppleOrders is nil");
    return;
  }
  std::vector<c2l_ios_recharge> messages;
  for (const auto& page : Paginate(VoucherData)) {
    auto& m = messages.emplace_back();
    m.set_total_package(page.total);
    m.set_package_index(page.index);
    m.set_pay_token(page.payToken);
    // Only the last page carries the transaction list; with three pages, the first two hold
    // receipt text alone. That makes the last page the one whose size grows with the number of
    // transactions.
    if (page.index != page.total) continue;
    for (const auto& t : AppleOrders) {
      auto* info = m.add_id_closed();
      info->set_transaction_id(t.transactionId);
      info->set_commodity_id(t.productId);
      info->set_num(t.num);
      info->set_order_index(t.orderIndex);
    }
  }
  // All pages or none: a page that cannot be framed would leave the server a receipt it can never join.
  for (const auto& m : messages) {
    if (FitsFrame(LOGIC_MSG_C2L_IOS_RECHARGE, m)) continue;
    engine::console::Error("ApplePurchaseProxy: receipt page " + std::to_string(m.package_index()) + " of " +
                           std::to_string(m.total_package()) + " would pass one frame (" +
                           std::to_string(AppleOrders.size()) + " transactions); nothing sent, kept for recovery");
    return;
  }
  // Nothing is cleared after sending: receipt and transactions stay until IosRechargeRep gets a
  // final verdict.
  for (const auto& m : messages) Send(LOGIC_MSG_C2L_IOS_RECHARGE, m);
}

void ApplePurchaseProxy::IosRechargeRep(const std::string& bytes) {
  l2c_ios_recharge_rep verdict;
  if (!verdict.ParseFromString(bytes)) {
    engine::console::Error("ApplePurchaseProxy: a verdict that does not parse, dropped");
    return;
  }
  engine::console::Log("ApplePurchaseProxy: verdict " + EnumLogName(IOSRechargeResult_descriptor(), verdict.recharge_result()) + ", " +
                       std::to_string(verdict.transaction_ids_size()) + " transactions");
  // Only RECHARGE_RECEIVE and RECHARGE_ERROR are final. Any other result leaves the collected
  // state and the overlay as they are; a final one finishes each listed transaction in the store
  // and then empties the state.
  if (verdict.recharge_result() != RECHARGE_RECEIVE && verdict.recharge_result() != RECHARGE_ERROR) return;
  for (const auto& id : verdict.transaction_ids()) DelOrderInApple(id);
  ResetData();
  HideOverlay();
}

void ApplePurchaseProxy::DelOrderInApple(const std::string& transactionId) { AskStore({{"PayType", "2"}, {"Order", transactionId}}); }

void ApplePurchaseProxy::FailOrderToServer(const std::string& orderIndex) {
  // Lets callers pass whatever index they found, including none.
  if (orderIndex.empty()) return;
  c2l_ios_recharge_fail fail;
  fail.set_order_index(orderIndex);
  Send(LOGIC_MSG_C2L_IOS_RECHARGE_FAIL, fail);
}

void ApplePurchaseProxy::ApplePurchaseInit() {
  initAsked = true;
  engine::console::Log("ApplePurchaseProxy: asking the store for its unfinished transactions");
  AskStore({{"PayType", "0"}});
}

// Asks the server about open business and works through the reply in order: settled transactions
// are finished in the store, open orders are reported as failed, and then what the store handed
// over at start is sent for verification.
void ApplePurchaseProxy::GetServerPayInfo() {
  ServerOrders.clear();
  ServerOrders2.clear();
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_IOS_RECHARGE_INIT, c2l_ios_recharge_init(), LOGIC_MSG_L2C_IOS_RECHARGE_INIT,
      NetworkManager::Handler([](TcpClientEventArgs args) {
        auto self = ApplePurchaseProxy::gi();
        if (!self) return;
        l2c_ios_recharge_init reply;
        // After a refusal the reply stays empty, so both loops below do nothing and the collected
        // transactions are still sent.
        if (args.hasErrors) engine::console::Error("ApplePurchaseProxy: the recovery ask was refused");
        else reply.ParseFromString(args.msg);
        self->ServerOrders.assign(reply.id_to_close().begin(), reply.id_to_close().end());
        self->ServerOrders2.assign(reply.order_index().begin(), reply.order_index().end());
        for (const auto& id : self->ServerOrders) self->DelOrderInApple(id);
        for (const auto& index : self->ServerOrders2) self->FailOrderToServer(index);
        self->ServerOrders.clear();
        self->ServerOrders2.clear();
        // Without transactions there is nothing to recover, and VerifyVoucherData would log an
        // error and clear a receipt already held.
        if (self->AppleOrders.empty()) return;
        for (const auto& t : self->AppleOrders)
          engine::console::Error("---开始自动补单---UID:" + AccountId() + " receipt " +
                                 (self->VoucherData.empty() ? "empty" : "present") + " " + t.transactionId + " " +
                                 t.productId + " " + std::to_string(t.num) + " " + t.orderIndex);
        self->VerifyVoucherData();
      }));
}

// Clears memory only: no transaction is finished in the store here, and the callbacks and the
// overlay flag keep their values.
void ApplePurchaseProxy::ResetData() {
  AppleOrders.clear();
  VoucherData.clear();
  ServerOrders.clear();
  ServerOrders2.clear();
}

void ApplePurchaseProxy::HideOverlay() {
  // Both the store's answer and the verdict end up here, so the flag makes sure StopWait is called
  // once for each overlay raised by Pay.
  if (!overlayShown) return;
  overlayShown = false;
  PopupMessageManager::StopWait();
}

}  // namespace varel::game
