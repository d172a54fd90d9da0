// The logic stand-in's recharge in payment test mode, kept in the account ("recharge"): the products whose
// first-purchase double is spent, the points recharged, the first-recharge award taken, the orders handed
// out (one counter for every store) with those a store has yet to pay and the App Store's reported failed,
// the App Store transactions settled and those of them finished at the store, and the packages on offer
// with those bought. Every paid order is delivered alike: its diamonds, the double
// for a top-up product not doubled yet (its ExtraDiamond after that), its points, and for the month card
// (RechargeType 2) the card started or extended. The development order is paid at once; a Google Play order
// once its purchase token is reported; an App Store order once a sound receipt's last page names it in a
// transaction of its product, also after its purchase was reported failed. A token or receipt for an order
// not open (unknown, or delivered already) pays nothing. The App Store recovery after login names the
// transactions settled but not finished and the orders still open. The first-recharge award is the reward
// group of the Constant "FirstRechargeReward", claimable once after a paid order. The packages on offer
// start, for an account with none, as the fixtures' login answers with their deadlines kept; a package priced
// in game currency is paid at its TruePrice in its Cost's currency, gives its reward group, and its offer
// ends with the purchase. What cannot be paid or claimed is refused with l2c_error and changes nothing; each
// answer reads and changes the account in one step. A transaction or purchase token pays once across the
// server: one that paid another account, or an order before, pays nothing. A Google Play token or an App Store
// receipt is a proof this server cannot check with its store: it pays only with --development and is refused
// otherwise, the order left open. What the account keeps of a client's text is bounded: at most kOpenOrders
// orders open (the oldest dropped) and as many failed, transaction ids of at most kTransactionBytes.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <set>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/crypto/crypto.h"
#include "proto/logic.pb.h"
#include "tools/standin/log_text.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

// The recharge's requests answered from the account (AnswerRecharge).
constexpr int kRechargeRequests[] = {
    LOGIC_MSG_C2L_RECHARGE_GOODS_INIT, LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER, LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD,
    LOGIC_MSG_C2L_TIME_LIMIT_PACKAGE_INIT, LOGIC_MSG_C2L_CHAPTER_PACKAGE_INIT, LOGIC_MSG_C2L_VALUE_PACKAGE_BUY,
    LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE, LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN, LOGIC_MSG_C2L_RECHARGE_COMMODITY_ASK,
    LOGIC_MSG_C2L_IOS_RECHARGE_FAIL, LOGIC_MSG_C2L_IOS_RECHARGE_INIT, LOGIC_MSG_C2L_IOS_RECHARGE_CLOSED};

// The account's recharge record, its lists made empty where it has none. What it keeps that cannot be read is
// no new account's: a list of what was given (the products doubled, the transactions settled and finished, the
// tokens paid, the packages bought) holds every one, and is not written over; the packages on offer and the
// orders open are none, and the offer counts as dealt. A record that cannot be read at all is all of that.
json& RechargeOf(json& player) {
  json& recharge = player["recharge"];
  if (!recharge.is_null() && !recharge.is_object()) {
    recharge = {{"offered", true}};
    for (const char* given : {"doubled", "bought", "settled", "finished", "tokens"}) recharge[given] = "unread";
  }
  if (!recharge.is_object()) recharge = json::object();
  for (const char* list : {"doubled", "offers", "bought", "open", "failed", "settled", "finished", "tokens"})
    if (!recharge.contains(list)) recharge[list] = json::array();
  if (state::UnreadList(recharge, "offers")) recharge["offered"] = true;
  for (const char* list : {"offers", "open", "failed"})
    if (!recharge[list].is_array()) recharge[list] = json::array();
  return recharge;
}

// Whether the list of what was given holds `id` (every one, when it cannot be read).
bool Holds(const json& list, int id) {
  const std::vector<int> ids = state::Ints(list);
  return (!list.is_null() && !list.is_array()) || std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The account's next order number, whichever store pays it.
int NextOrder(json& recharge) {
  const int no = state::Plus(state::Field(recharge, "orders", 0, 0), 1);
  recharge["orders"] = no;
  return no;
}

// An order a store has yet to pay: {"no", "product", "store"}.
constexpr const char* kGooglePlay = "google", *kAppStore = "apple";
// So that the recovery's answer fits a frame however many purchases were begun and never paid.
constexpr size_t kOpenOrders = 32;
// A store's transaction id is a few dozen characters; a longer one is none and is not kept.
constexpr size_t kTransactionBytes = 64;

void KeepLast(json& list, size_t most) {
  if (list.size() > most) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - most));
}

int OpenOrderFor(json& recharge, int product, const char* store) {
  const int no = NextOrder(recharge);
  recharge["open"].push_back({{"no", no}, {"product", product}, {"store", store}});
  KeepLast(recharge["open"], kOpenOrders);
  return no;
}

// The order of `store` numbered `no` (decimal text) in `list` ("open" or "failed"); the list's end when there is none.
json::iterator OrderNamed(json& recharge, const std::string& no, const char* store, const char* list = "open") {
  json& orders = recharge[list];
  const int number = state::KeyId(no);  // orders are numbered from 1
  return std::find_if(orders.begin(), orders.end(), [&](const json& o) {
    return number > 0 && state::IsId(o, "no", number) && state::Text(o, "store") == store;
  });
}

bool HoldsText(const json& list, const std::string& text) {
  return (!list.is_null() && !list.is_array()) || std::find(list.begin(), list.end(), text) != list.end();
}

// The Recharge row a decimal text names; null for any other text.
const json* RowNamed(const std::string& text, int& id) {
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), id);
  return fault == std::errc() && end == text.data() + text.size() ? tables::Row("Recharge", id) : nullptr;
}

int64_t Points(const json& recharge) { return state::Field64(recharge, "points", 0, 0); }

l2c_recharge_goods_upd GoodsState(const json& recharge) {
  l2c_recharge_goods_upd goods;
  auto* all = goods.add_sum_info();
  all->set_active_id(0);
  all->set_recharge_point(Points(recharge));
  if (!state::UnreadList(recharge, "doubled")) {
    for (int id : state::Ints(recharge["doubled"], state::InTable("Recharge"))) goods.add_double_goods(id);
  } else {
    for (const json* row : tables::Rows("Recharge"))
      if (tables::Number(row, "RechargeType") == 0)
        goods.add_double_goods(static_cast<int>(tables::Number(row, "Id")));
  }
  goods.set_is_cost(state::Marked(recharge, "firstAwardTaken"));
  return goods;
}

void Fill(const tables::Element& e, PTGameElement* out) {
  out->set_etype(static_cast<GameElementType>(e.type));
  out->set_nid(e.id);
  out->set_ncount(static_cast<int32_t>(e.count));
}

// A paid order delivered into the account, with the pushes a server sends for it in their order: the order
// and its goods, the player's diamonds, the goods state, and for the month card today's sign-in state with
// the card's new end. "<order>|<product>" is the number: the client releases the product's purchase lock by
// its second part.
state::Pushes DeliverPaid(json& player, json& recharge, int product, int orderNo, state::Purse& purse) {
  state::Pushes out;
  const json* row = tables::Row("Recharge", product);
  // A top-up product's first purchase pays its diamonds again; after that its ExtraDiamond.
  const bool topUp = tables::Number(row, "RechargeType") == 0;
  const bool doubled = topUp && !Holds(recharge["doubled"], product);
  const int64_t diamonds = tables::Number(row, "Diamond") +
                           (doubled ? tables::Number(row, "Diamond") : std::max<int64_t>(0, tables::Number(row, "ExtraDiamond")));
  if (doubled) recharge["doubled"].push_back(product);
  l2c_recharge_order_upd delivered;
  delivered.set_app_order_no(std::to_string(orderNo) + "|" + std::to_string(product));
  if (diamonds > 0) {
    Fill({GAME_ELE_T_RECHARGE_DIAMOND, 0, diamonds}, delivered.add_eles());
    purse.Give({GAME_ELE_T_RECHARGE_DIAMOND, 0, diamonds});
  }
  recharge["points"] = state::Plus64(Points(recharge), std::max<int64_t>(0, tables::Number(row, "RechargePoint")));
  out.emplace_back(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD, delivered.SerializeAsString());
  for (auto& push : purse.TakePushes()) out.push_back(std::move(push));
  out.emplace_back(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD, GoodsState(recharge).SerializeAsString());
  if (tables::Number(row, "RechargeType") == 2) {
    const int64_t now = state::Now();
    state::ExtendMonthCard(player, product, now);
    l2c_sign_in_upd card;
    state::SignInToday(player, card, now);
    out.emplace_back(LOGIC_MSG_L2C_SIGN_IN_UPD, card.SerializeAsString());
  }
  return out;
}

// What pays is settled once across the whole server: an App Store transaction ("settled") and a Google Play
// purchase token ("tokens", by its digest) are kept in the account they paid, and one that any account holds
// pays no other. The other accounts are read in the same store update that pays, so that two accounts cannot
// both be paid for one.
// Which of `values` the recharge list `list` of another account holds: all of them, when what it keeps cannot
// be read.
std::set<std::string> HeldElsewhere(const OtherPlayers& others, const char* list, const std::set<std::string>& values) {
  std::set<std::string> held;
  if (values.empty()) return held;
  others([&](const json& player) {
    if (!player.contains("recharge") || player["recharge"].is_null()) return;
    const json& recharge = player["recharge"];
    const json& kept =
        !recharge.is_object() ? recharge : recharge.contains(list) ? recharge[list] : json::array();
    for (const auto& v : kept.is_array() ? kept : json::array())
      if (v.is_string() && values.count(v.get<std::string>())) held.insert(v.get<std::string>());
    if (!kept.is_null() && !kept.is_array()) held = values;
  });
  return held;
}

std::string TokenDigest(const std::string& token) { return engine::crypto::Md5Hex(token); }

// A package priced in game currency: its Cost names the currency ("type_id"), its TruePrice the count.
std::optional<tables::Element> PackagePrice(const json* row) {
  tables::Element price;
  char tail = 0;
  if (std::sscanf(tables::Text(row, "Cost").c_str(), "%d_%d%c", &price.type, &price.id, &tail) != 2) return std::nullopt;
  try {
    price.count = std::stoll(tables::Text(row, "TruePrice"));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (price.count < 0) return std::nullopt;
  return price;
}

}  // namespace

bool LogicServer::AnswerRecharge(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const int id = envelope.id;
  if (!accounts_.FindById(accountId)) return false;
  const std::string name = NameOf(accountId);
  FrameServer::Replies replies;
  bool parsed = true;
  std::optional<std::string> fault;  // why it is refused
  // One read-change-write of the account: a refusal or a request that does not parse changes nothing.
  const Kept kept = accounts_.UpdateAmong(accountId, [&](json& player, const OtherPlayers& others) -> bool {
    json& recharge = RechargeOf(player);
    auto refuse = [&](const std::string& why) {
      fault = why;
      return false;
    };
    // A proof of payment that only the store could verify.
    auto unverified = [&](const std::string& why) {
      return refuse(why + ", which this server cannot verify with the store: paid only with --development");
    };
    auto unparsed = [&] {
      parsed = false;
      return false;
    };
    // The packages on offer, those past their deadline dropped; an account with none yet gets the fixtures'.
    auto offers = [&]() -> json& {
      if (!state::Marked(recharge, "offered")) {
        recharge["offered"] = true;
        for (int ask : {LOGIC_MSG_C2L_TIME_LIMIT_PACKAGE_INIT, LOGIC_MSG_C2L_CHAPTER_PACKAGE_INIT}) {
          Envelope login;
          login.id = ask;
          auto fixture = fixtures.Find(login);
          if (!fixture) continue;
          for (const auto& reply : fixture->replies) {
            std::vector<l2c_time_limit_package_init> entries;
            l2c_time_limit_package_init one;
            l2c_chapter_package_init many;
            if (reply.id == LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_INIT && one.ParseFromString(reply.body)) entries.push_back(one);
            if (reply.id == LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT && many.ParseFromString(reply.body))
              entries.assign(many.infos().begin(), many.infos().end());
            for (const auto& e : entries)
              if (e.package_id() > 0 && tables::Row("ValuePackage", e.package_id()))
                recharge["offers"].push_back({{"id", e.package_id()}, {"end", state::Now() + e.remain_time()}});
          }
        }
      }
      json& list = recharge["offers"];
      const int64_t now = state::Now();
      list.erase(std::remove_if(list.begin(), list.end(),
                                [now](const json& o) { return !o.is_object() || state::Field64(o, "end") <= now; }),
                 list.end());
      return list;
    };
    auto offered = [&](int kind) {
      std::vector<l2c_time_limit_package_init> out;
      for (const json* offer : state::Entries(offers(), "id", state::InTable("ValuePackage"))) {
        const json& o = *offer;
        const int package = state::Field(o, "id");
        if (tables::Number(tables::Row("ValuePackage", package), "PackageType") != kind) continue;
        l2c_time_limit_package_init e;
        e.set_package_id(package);
        e.set_remain_time(state::Plus(state::Field64(o, "end"), -state::Now()));
        out.push_back(e);
      }
      return out;
    };
    state::Purse purse(player, name);
    auto paid = [&] { AddPushes(replies, purse.TakePushes()); };
    auto deliver = [&](int product, int orderNo) {
      AddPushes(replies, DeliverPaid(player, recharge, product, orderNo, purse));
    };
    constexpr int kLimit = 1, kChapter = 2;  // the ValuePackage kinds the login asks for
    switch (id) {
      case LOGIC_MSG_C2L_RECHARGE_GOODS_INIT: {
        l2c_recharge_goods_init init;
        *init.mutable_goods() = GoodsState(recharge);
        replies.emplace_back(LOGIC_MSG_L2C_RECHARGE_GOODS_INIT, init.SerializeAsString());
        break;
      }
      case LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER: {
        c2l_generate_recharge_order request;
        if (!request.ParseFromString(envelope.msg)) return unparsed();
        const int product = request.commodity_id();
        if (!tables::Row("Recharge", product)) return refuse("an order for product " + std::to_string(product) + ", no Recharge row");
        if (!development)
          return refuse("a test-mode order for product " + std::to_string(product) +
                        ", delivered without a payment: open only with --development");
        const int orderNo = NextOrder(recharge);
        l2c_generate_recharge_order order;
        order.set_app_order_no(std::to_string(orderNo) + "|" + std::to_string(product));
        order.set_is_test(true);
        order.set_commodity_id(product);
        replies.emplace_back(LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER, order.SerializeAsString());
        deliver(product, orderNo);
        break;
      }
      case LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE: {
        c2l_google_purchase_create request;
        if (!request.ParseFromString(envelope.msg)) return unparsed();
        const int product = request.commodity_id();
        if (!tables::Row("Recharge", product))
          return refuse("a Google Play order for product " + std::to_string(product) + ", no Recharge row");
        l2c_google_purchase_create created;
        created.set_app_order_no(OpenOrderFor(recharge, product, kGooglePlay));
        created.set_is_test(true);
        created.set_commodity_id(product);
        created.set_result(true);
        replies.emplace_back(LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE, created.SerializeAsString());
        break;
      }
      case LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN: {
        c2l_google_purchase_token request;
        if (!request.ParseFromString(envelope.msg)) return unparsed();
        const std::string what = "the purchase token of Google Play order " + std::to_string(request.app_order_no());
        if (!development) return unverified(what);
        auto open = OrderNamed(recharge, std::to_string(request.app_order_no()), kGooglePlay);
        if (open == recharge["open"].end()) return refuse(what + ", which is not open (unknown, or delivered)");
        const int product = state::Field(*open, "product");
        const std::string pid = tables::Text(tables::Row("Recharge", product), "PID");
        if (request.token().empty()) return refuse(what + ", without a token");
        const std::string digest = TokenDigest(request.token());
        // A token paid for another account pays nothing here either.
        if (HoldsText(recharge["tokens"], digest) || !HeldElsewhere(others, "tokens", {digest}).empty())
          return refuse(what + ", with a token that paid an order before");
        if (request.product_id() != pid)
          return refuse(what + " for store product \"" + LogText(request.product_id()) + "\", not " + pid);
        recharge["open"].erase(open);
        recharge["tokens"].push_back(digest);
        l2c_google_purchase_token verified;
        verified.set_app_order_no(request.app_order_no());
        verified.set_product_id(request.product_id());
        verified.set_result(true);
        replies.emplace_back(LOGIC_MSG_L2C_GOOGLE_PURCHASE_TOKEN, verified.SerializeAsString());
        deliver(product, request.app_order_no());
        break;
      }
      case LOGIC_MSG_C2L_RECHARGE_COMMODITY_ASK: {
        // The App Store sells one at a time, under an order of the account's counter.
        c2l_recharge_commodity_ask request;
        if (!request.ParseFromString(envelope.msg)) return unparsed();
        l2c_recharge_commodity_rep order;
        order.set_commodity_id(request.commodity_id());
        order.set_qutity(request.qutity());
        int product = 0;
        if (!RowNamed(request.commodity_id(), product)) {
          order.set_result(RECHARGE_ASK_NO_COMMODITY);
        } else if (request.qutity() != 1) {
          order.set_result(RECHARGE_ASK_NOT_ALLOW);
        } else {
          order.set_result(RECHARGE_ASK_SUCCESS);
          order.set_order_index(std::to_string(OpenOrderFor(recharge, product, kAppStore)));
        }
        replies.emplace_back(LOGIC_MSG_L2C_RECHARGE_COMMODITY_REP, order.SerializeAsString());
        break;
      }
      case LOGIC_MSG_C2L_IOS_RECHARGE_FAIL: {
        // A purchase reported failed is no longer open (the recovery names it no more); the send awaits nothing.
        c2l_ios_recharge_fail request;
        if (!request.ParseFromString(envelope.msg)) return unparsed();
        auto open = OrderNamed(recharge, request.order_index(), kAppStore);
        if (open != recharge["open"].end()) {
          recharge["failed"].push_back(*open);
          recharge["open"].erase(open);
          KeepLast(recharge["failed"], kOpenOrders);
        } else {
          Warned(connection, "App Store order \"" + LogText(request.order_index()) + "\" failed, but is not open");
        }
        break;
      }
      case LOGIC_MSG_C2L_IOS_RECHARGE_INIT: {
        // The recovery after login: the transactions settled that the store has not been told to finish yet, and
        // the orders still open, which the client reports failed.
        c2l_ios_recharge_init request;
        if (!request.ParseFromString(envelope.msg)) return unparsed();
        l2c_ios_recharge_init recovery;
        for (const auto& t : recharge["settled"].is_array() ? recharge["settled"] : json::array())
          if (t.is_string() && !HoldsText(recharge["finished"], t.get<std::string>())) recovery.add_id_to_close(t.get<std::string>());
        for (const json* o : state::Entries(recharge["open"], "no", nullptr))
          if (state::Text(*o, "store") == kAppStore) recovery.add_order_index(std::to_string(state::Field(*o, "no")));
        replies.emplace_back(LOGIC_MSG_L2C_IOS_RECHARGE_INIT, recovery.SerializeAsString());
        break;
      }
      case LOGIC_MSG_C2L_IOS_RECHARGE_CLOSED: {
        // Transactions finished at the store: the recovery names them no more; the send awaits nothing.
        c2l_ios_recharge_closed request;
        if (!request.ParseFromString(envelope.msg)) return unparsed();
        int unknown = 0;
        std::string first;
        for (const std::string& t : request.order_deleted()) {
          if (!HoldsText(recharge["settled"], t)) {
            if (unknown++ == 0) first = t;
          } else if (!HoldsText(recharge["finished"], t)) {
            recharge["finished"].push_back(t);
          }
        }
        if (unknown)
          Warned(connection, std::to_string(unknown) + " App Store transactions finished (\"" + LogText(first) +
                                 "\" first) that were never settled");
        break;
      }
      case LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD: {
        c2l_recharge_get_sum_award request;
        if (!request.ParseFromString(envelope.msg)) return unparsed();
        // The sample content runs no accumulated-recharge activity: only the first recharge's award is held.
        if (request.active_id() != -1)
          return refuse("the tier " + std::to_string(request.award_id()) + " of recharge activity " +
                        std::to_string(request.active_id()) + ", which does not run");
        if (Points(recharge) <= 0) return refuse("the first-recharge award before any recharge");
        if (state::Marked(recharge, "firstAwardTaken")) return refuse("the first-recharge award taken before");
        const std::vector<tables::Element> award = tables::RewardGroup(tables::ConstantValue("FirstRechargeReward"));
        if (award.empty()) return refuse("the first-recharge award, which its reward group does not hold");
        l2c_recharge_get_sum_award reply;
        reply.set_result(true);
        for (const auto& e : award) {
          purse.Give(e);
          Fill(e, reply.add_awards());
        }
        recharge["firstAwardTaken"] = true;
        paid();
        replies.emplace_back(LOGIC_MSG_L2C_RECHARGE_GET_SUM_AWARD, reply.SerializeAsString());
        replies.emplace_back(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD, GoodsState(recharge).SerializeAsString(), true);
        break;
      }
      case LOGIC_MSG_C2L_TIME_LIMIT_PACKAGE_INIT: {
        // The client holds one time-limited package at a time: the one ending last.
        l2c_time_limit_package_init running;
        for (const auto& e : offered(kLimit))
          if (e.remain_time() > running.remain_time()) running = e;
        replies.emplace_back(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_INIT, running.SerializeAsString());
        break;
      }
      case LOGIC_MSG_C2L_CHAPTER_PACKAGE_INIT: {
        l2c_chapter_package_init chapters;
        for (const auto& e : offered(kChapter)) *chapters.add_infos() = e;
        replies.emplace_back(LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT, chapters.SerializeAsString());
        break;
      }
      default: {  // a package bought with game currency
        c2l_value_package_buy request;
        if (!request.ParseFromString(envelope.msg)) return unparsed();
        const std::string what = "package " + std::to_string(request.id());
        const json* row = tables::Row("ValuePackage", request.id());
        if (!row) return refuse(what + ", no ValuePackage row");
        if (tables::Number(row, "PurchaseType") == 1) return refuse(what + ", bought with money through its order");
        if (tables::Number(row, "PackageType") != request.package_type())
          return refuse(what + " named of kind " + std::to_string(request.package_type()));
        json& list = offers();
        auto offer = std::find_if(list.begin(), list.end(), [&](const json& o) { return state::IsId(o, "id", request.id()); });
        if (offer == list.end())
          return refuse(what + (Holds(recharge["bought"], request.id()) ? ", bought before" : ", not on offer"));
        const std::optional<tables::Element> price = PackagePrice(row);
        if (!price) return refuse(what + ", whose price the table does not give");
        if (price->count > 0 && !purse.Take({*price}))
          return refuse(what + " for " + std::to_string(price->count) + " of " + std::to_string(price->type) + ", which the account cannot pay");
        l2c_value_package_buy reply;
        reply.set_result(true);
        for (const auto& e : tables::RewardGroup(tables::Number(row, "Reward"))) {
          purse.Give(e);
          Fill(e, reply.add_reweards());
        }
        list.erase(offer);
        if (recharge["bought"].is_array()) recharge["bought"].push_back(request.id());
        paid();
        replies.emplace_back(LOGIC_MSG_L2C_VALUE_PACKAGE_BUY, reply.SerializeAsString());
        l2c_time_limit_package_upd ended;
        ended.set_type(TIME_LIMIT_UPD_OPTION_END);
        ended.set_package_id(request.id());
        replies.emplace_back(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, ended.SerializeAsString(), true);
        break;
      }
    }
    return true;
  });
  if (!parsed) return false;
  if (fault) return Refused(connection, envelope, *fault + ", refused");
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

std::string LogicServer::SettleReceipt(Connection& connection, uint32_t accountId,
                                       const std::string& lastPage, Replies& pushes) {
  l2c_ios_recharge_rep verdict;
  verdict.set_recharge_result(RECHARGE_ERROR);
  c2l_ios_recharge page;
  if (!page.ParseFromString(lastPage)) return verdict.SerializeAsString();
  const std::string name = NameOf(accountId);
  std::set<std::string> named;
  for (const auto& t : page.id_closed()) named.insert(t.transaction_id());
  // What is not paid, logged once for the receipt: how many, and the first.
  int unpaid = 0;
  std::string firstUnpaid;
  const Kept kept = accounts_.UpdateAmong(accountId, [&](json& player, const OtherPlayers& others) {
    const std::set<std::string> elsewhere = HeldElsewhere(others, "settled", named);
    json& recharge = RechargeOf(player);
    state::Purse purse(player, name);
    bool paid = false;
    unpaid = 0;
    auto notPaid = [&](const std::string& why) {
      if (unpaid++ == 0) firstUnpaid = why;
    };
    for (const auto& t : page.id_closed()) {
      json& settled = recharge["settled"];
      // Settled for another account: a replay, neither paid nor closed here.
      if (elsewhere.count(t.transaction_id())) {
        notPaid("transaction \"" + LogText(t.transaction_id()) + "\" settled for another account");
        continue;
      }
      // Settled before (the verdict lost, or the store not told to finish it): closed again, not paid again.
      if (HoldsText(settled, t.transaction_id())) {
        verdict.add_transaction_ids(t.transaction_id());
        continue;
      }
      // An order reported failed is still paid by a sound receipt's transaction of it: the store took the money
      // (a purchase the app lost before its receipt went out, failed by the recovery, comes back this way).
      const char* list = "open";
      auto open = OrderNamed(recharge, t.order_index(), kAppStore, list);
      if (open == recharge[list].end()) open = OrderNamed(recharge, t.order_index(), kAppStore, list = "failed");
      const int product = open != recharge[list].end() ? state::Field(*open, "product") : 0;
      const std::string pid = tables::Text(tables::Row("Recharge", product), "PID");
      if (!product || t.transaction_id().empty() || t.transaction_id().size() > kTransactionBytes ||
          t.commodity_id() != pid || t.num() != 1) {
        // Left open at the store: nothing of it is paid or kept, and the client reports it again.
        notPaid("transaction \"" + LogText(t.transaction_id()) + "\" (" + std::to_string(t.transaction_id().size()) +
                " bytes) of order \"" + LogText(t.order_index()) + "\" names no open order of store product \"" +
                LogText(t.commodity_id()) + "\" bought once");
        continue;
      }
      const int orderNo = state::Field(*open, "no");
      recharge[list].erase(open);
      settled.push_back(t.transaction_id());
      AddPushes(pushes, DeliverPaid(player, recharge, product, orderNo, purse));
      verdict.add_transaction_ids(t.transaction_id());
      paid = true;
    }
    if (paid) verdict.set_recharge_result(RECHARGE_RECEIVE);
    return paid;
  });
  // A settlement the store did not keep pays nothing and has no verdict: empty, its deliveries dropped.
  if (kept == Kept::Lost) {
    pushes.clear();
    return {};
  }
  if (unpaid)
    Warned(connection, std::to_string(unpaid) + " App Store transactions of account " +
                           std::to_string(accountId) + " not paid, the first: " + firstUnpaid);
  return verdict.SerializeAsString();
}

// A receipt's pages: one page count throughout, each index from 1 to it once, 2000 text units on every page
// but the last (1 to 2000 there), the transactions on the last page only. The last page ends the set: a
// sound set's transactions settle the orders they name (SettleReceipt), whose deliveries go before the one
// push 58120; a bad set settles nothing and its push, RECHARGE_ERROR, names no transaction, so that the
// store keeps them for the client to report again. A page sent again as it was (a resend after
// a reconnect) changes nothing, but the last page of the set last answered gets its verdict again (the
// recovery after a login sends the same receipt). A fixture for a page answers in place of the server's own
// reaction to it. A page that does not parse, or a page count or number outside 1 to kMaxPages, is refused with
// l2c_error and changes nothing: the set would be gone through up to it; so is every page the server would
// judge itself without --development, since it cannot ask the store. Pages are told apart by their digest,
// and the pages of a set are dropped once it is answered: the server keeps of a receipt only what it settled,
// and of its records (Receipts) the last few.
bool LogicServer::AnswerReceipt(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const auto found = fixtures.Find(envelope);
  const Fixture* fixture = found.get();
  constexpr int kPageUnits = 2000;
  constexpr int kMaxPages = 1024;  // a receipt of two million text units
  constexpr size_t kKeptReceipts = 4;
  const std::string digest = engine::crypto::Md5Hex(envelope.msg);
  c2l_ios_recharge page;
  if (!page.ParseFromString(envelope.msg)) {
    return Refused(connection, envelope, "a receipt page of account " + std::to_string(accountId) + " that does not parse, refused");
  }
  if ((page.total_package() < 1 || page.total_package() > kMaxPages || page.package_index() < 1 ||
                 page.package_index() > kMaxPages)) {
    return Refused(connection, envelope,
                   "a receipt page " + std::to_string(page.package_index()) + " of " +
                       std::to_string(page.total_package()) + " (1 to " + std::to_string(kMaxPages) + "), refused");
  }
  const bool own = !(fixture && fixture->Answers());
  // Only the store could tell a receipt sound: none is joined or paid but behind the development door.
  if (own && !development) {
    return Refused(connection, envelope,
                   "an App Store receipt page of account " + std::to_string(accountId) +
                       ", which this server cannot verify with the store: paid only with --development, refused");
  }
  std::vector<std::string> verdicts;  // pushes of 58120
  FrameServer::Replies delivered;     // and the deliveries before them
  bool lost = false;                  // a settlement the store did not keep: the page is as if not sent
  {
    std::lock_guard lock(receiptMutex_);
    // What a last page (the one that may settle) found, put back should its settlement be lost.
    std::optional<std::pair<ReceiptPages, std::vector<Receipt>>> before;
    if (page.package_index() == page.total_package()) before.emplace(receiptPages_[accountId], receipts_);
    auto finish = [&](ReceiptPages& set) {
      Receipt done{accountId, set.total, "", {}, set.faults};
      for (int i = 1; i <= set.total; ++i) {
        auto it = set.tokens.find(i);
        if (it == set.tokens.end()) {
          done.faults.push_back("page " + std::to_string(i) + " missing");
          continue;
        }
        done.token += it->second;
      }
      l2c_ios_recharge_rep verdict;
      verdict.set_recharge_result(RECHARGE_ERROR);
      if (done.faults.empty() && own) {
        const std::string settled = SettleReceipt(connection, accountId, envelope.msg, delivered);
        lost = lost || settled.empty();
        verdict.ParseFromString(settled);
      }
      done.transactionIds.assign(verdict.transaction_ids().begin(), verdict.transaction_ids().end());
      verdicts.push_back(verdict.SerializeAsString());
      for (const auto& fault : done.faults) Warned(connection, "receipt of account " + std::to_string(accountId) + ": " + fault);
      receipts_.push_back(std::move(done));
      if (receipts_.size() > kKeptReceipts) receipts_.erase(receipts_.begin());
      ReceiptPages next;
      next.judged = std::move(set.bodies);
      next.judgedTotal = set.total;
      next.judgedVerdict = verdicts.back();
      set = std::move(next);
    };
    auto sentBefore = [&](const std::map<int, std::string>& pages) {
      auto it = pages.find(page.package_index());
      return it != pages.end() && it->second == digest;
    };
    ReceiptPages& set = receiptPages_[accountId];
    if (sentBefore(set.bodies)) {
      // the same page again
    } else if (set.total == 0 && sentBefore(set.judged)) {
      if (page.package_index() == set.judgedTotal) verdicts.push_back(set.judgedVerdict);
    } else {
      set.judged.clear();
      if (set.total != 0 && page.total_package() != set.total) {
        set.faults.push_back("page count " + std::to_string(page.total_package()) + " after " +
                             std::to_string(set.total));
        finish(set);  // the set it broke into ends here; this page begins the next
      }
      const int index = page.package_index();
      if (set.total == 0) set.total = page.total_package();
      const size_t units = engine::Utf16Length(page.pay_token());
      const bool last = index == set.total;
      if (index > set.total) {
        set.faults.push_back("page " + std::to_string(index) + " of " + std::to_string(page.total_package()));
      } else if (set.tokens.count(index)) {
        set.faults.push_back("page " + std::to_string(index) + " twice");
      } else {
        if (last ? units < 1 || units > static_cast<size_t>(kPageUnits) : units != static_cast<size_t>(kPageUnits))
          set.faults.push_back("page " + std::to_string(index) + " carries " + std::to_string(units) + " units");
        if (!last && page.id_closed_size())
          set.faults.push_back("transactions on page " + std::to_string(index) + ", not the last");
        if (last && !page.id_closed_size()) set.faults.push_back("no transactions on the last page");
        set.tokens[index] = page.pay_token();
        set.bodies[index] = digest;
      }
      if (last) finish(set);
    }
    if (lost && before) std::tie(receiptPages_[accountId], receipts_) = std::move(*before);
    else if (before)  // a settlement the answer's write then loses
      accounts_.OnUndone([this, accountId, was = std::move(*before)] {
        std::lock_guard again(receiptMutex_);
        std::tie(receiptPages_[accountId], receipts_) = was;
      });
  }
  if (lost) {
    AnswerError(connection, envelope);
    return true;
  }
  if (fixture) {
    for (const auto& push : fixture->pushes) connection.Send(push.id, push.body);
    if (fixture->Answers()) {
      AnswerFixture(connection, envelope, *fixture);
      return true;
    }
  }
  // Answered as pushes through Answer, so that the settlement is kept with them (or they become l2c_error).
  FrameServer::Replies pushes;
  for (auto& push : delivered) pushes.emplace_back(push.id, std::move(push.body), true);
  for (auto& verdict : verdicts) pushes.emplace_back(LOGIC_MSG_L2C_IOS_RECHARGE_REP, std::move(verdict), true);
  Answer(connection, envelope, std::move(pushes));
  return true;
}

LogicServer::Routes LogicServer::RechargeRoutes() {
  Routes routes;
  for (int id : kRechargeRequests)
    routes.push_back({id, Stage::Account, &LogicServer::AnswerRecharge});
  // A receipt's pages are checked and joined before any fixture of theirs answers.
  routes.push_back({LOGIC_MSG_C2L_IOS_RECHARGE, Stage::Rules, &LogicServer::AnswerReceipt});
  return routes;
}

}  // namespace varel::standin
