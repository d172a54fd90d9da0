// The logic stand-in's answers to the mall's stores, worked out from the account and the store tables: a
// purchase of goods (StoreGoods, the gacha store's GachaStoreGoods) pays the row's cost times the number and
// gives its goods, one of a gift bag (StorePackage) pays its cost and gives its reward group; a bought
// refresh pays the store row's next refresh cost in diamonds, and there is none after the last cost. What
// each store holds (its goods with the purchases left, its bags, its refreshes) is the account's ("stores"),
// taken from the fixtures' store list when it has none and answering the store list from then on; a refresh's
// new goods are the fixtures' (a server's draw). At the day's reset (ResetStores) the refreshes start again
// and the stores whose limits end hold their stock again; a gift bag's restock countdown runs to that reset.
// A purchase the account cannot pay, of goods the store does not hold or has none left of, is refused with
// l2c_error and changes nothing. The account's changes are pushed before the answer, the store's after it.
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

// StorePackage's LimitType of a bag bought as often as wanted.
constexpr int64_t kNoLimit = 1;

std::vector<int64_t> Numbers(const std::string& text) {
  std::vector<int64_t> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('|', start), text.size());
    long long value = 0;
    char tail = 0;
    if (std::sscanf(text.substr(start, end - start).c_str(), "%lld%c", &value, &tail) == 1) out.push_back(value);
    start = end + 1;
  }
  return out;
}

// A bag's cost, "type_id_count" or "type_count" entries.
std::vector<tables::Element> Cost(const std::string& text) {
  std::vector<tables::Element> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('|', start), text.size());
    const std::string part = text.substr(start, end - start);
    tables::Element e;
    long long count = 0;
    char tail = 0;
    if (std::sscanf(part.c_str(), "%d_%d_%lld%c", &e.type, &e.id, &count, &tail) == 3 ||
        (std::sscanf(part.c_str(), "%d_%lld%c", &e.type, &count, &tail) == 2 && (e.id = 0, true))) {
      e.count = count;
      if (count > 0) out.push_back(e);
    }
    start = end + 1;
  }
  return out;
}

// The week a day falls in, weeks starting on Mondays (day 0 of the epoch was a Thursday).
int64_t WeekOf(int64_t day) { return (day + 3) / 7; }

// The stores' reset at the day's start: every store's refreshes start again; a store whose limits are daily
// (its RefreshType 1), or weekly (2) in a new week, holds its stock again: its goods and gift bags with their
// purchases; a daily gift bag (its own RefreshType 1) in another store has its purchases again. The first ask
// of an account whose stores were kept before the day was recorded resets nothing.
void ResetStores(const json& player, l2c_store_init& stores, const l2c_store_init& stock) {
  constexpr int64_t kNone = state::kLeast64;
  const int64_t day = state::IdField(player, "storesDay", nullptr, kNone), today = state::Today();
  if (day == kNone) return;
  if (day >= today) return;
  const bool newWeek = WeekOf(day) != WeekOf(today);
  auto stocked = [&](int storeId) -> const l2c_store_upd* {
    for (const auto& s : stock.infos())
      if (s.store_id() == storeId) return &s;
    return nullptr;
  };
  for (auto& s : *stores.mutable_infos()) {
    s.set_refresh_cnts(0);
    const int64_t limits = tables::Number(tables::Row("Store", s.store_id()), "RefreshType");
    const l2c_store_upd* fresh = stocked(s.store_id());
    if (fresh && (limits == 1 || (limits == 2 && newWeek))) {
      *s.mutable_goods() = fresh->goods();
      *s.mutable_gachas() = fresh->gachas();
      *s.mutable_packages() = fresh->packages();
      continue;
    }
    for (auto& bag : *s.mutable_packages()) {
      if (tables::Number(tables::Row("StorePackage", bag.package_id()), "RefreshType") != 1 || !fresh) continue;
      for (const auto& again : fresh->packages())
        if (again.package_id() == bag.package_id()) bag.set_remain_cnts(again.remain_cnts());
    }
  }
}

// The stores as the account keeps them, each store, goods and bag once, of its table.
void KeepOnce(l2c_store_init& stores) {
  const auto good = [](const auto& g) { return g.good_id(); };
  state::KeepOnce(*stores.mutable_infos(), [](const auto& s) { return s.store_id(); }, state::InTable("Store"));
  for (auto& s : *stores.mutable_infos()) {
    state::KeepOnce(*s.mutable_goods(), good, state::InTable("StoreGoods"));
    state::KeepOnce(*s.mutable_gachas(), good, state::InTable("GachaStoreGoods"));
    state::KeepOnce(*s.mutable_packages(), [](const auto& p) { return p.package_id(); },
                    state::InTable("StorePackage"));
  }
}

// Stores of which the account keeps what cannot be read: the stock with none of it left and no refresh, until
// the reset that gives it again (what it bought before is taken as bought).
l2c_store_init SoldOut(l2c_store_init stores) {
  for (auto& s : *stores.mutable_infos()) {
    for (auto& goods : *s.mutable_goods()) goods.set_count(0);
    for (auto& goods : *s.mutable_gachas()) goods.set_count(0);
    for (auto& bag : *s.mutable_packages()) bag.set_remain_cnts(0);
    const auto prices = Numbers(tables::Text(tables::Row("Store", s.store_id()), "RefreshCost"));
    s.set_refresh_cnts(static_cast<int>(prices.size()));
  }
  return stores;
}

// A gift bag's restock countdown: the seconds to the reset that gives its purchases again (the day's for a
// daily bag, the week's for a weekly one); others keep theirs.
void Restock(StorePackages& bag) {
  const int64_t kind = tables::Number(tables::Row("StorePackage", bag.package_id()), "RefreshType");
  const int64_t now = state::Now();
  if (kind == 1) bag.set_refresh_secs(static_cast<int32_t>((state::Today() + 1) * 86400 - now));
  if (kind == 2) bag.set_refresh_secs(static_cast<int32_t>(((WeekOf(state::Today()) + 1) * 7 - 3) * 86400 - now));
}

}  // namespace

bool LogicServer::AnswerStore(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const int id = envelope.id;
  const std::string name = NameOf(accountId);
  if (name.empty()) return false;
  enum class Outcome { Unhandled, Refused, Answered } outcome = Outcome::Answered;
  FrameServer::Replies replies;
  std::string refusal;
  const Kept kept = accounts_.Update(accountId, [&](json& player) -> bool {
    auto unhandled = [&] {
      outcome = Outcome::Unhandled;
      return false;
    };
    if (player.empty()) return unhandled();
    auto refuse = [&](const std::string& why) {
      refusal = why + ", refused";
      outcome = Outcome::Refused;
      return false;
    };
    // Every store's state: the fixtures' list for all stores (uncut), as the account has it.
    l2c_store_init stores;
    // The fixtures' stock of every store: what a store holds again at its reset.
    auto stock = [&]() {
      Envelope all;
      all.id = LOGIC_MSG_C2L_STORE_INIT;
      l2c_store_init full;
      if (auto fixture = fixtures.Find(all))
        for (const auto& reply : fixture->replies)
          if (reply.id == LOGIC_MSG_L2C_STORE_INIT) full.ParseFromString(reply.body);
      return full;
    };
    if (!player.contains("stores")) {
      stores = stock();
      if (stores.infos_size() == 0) return unhandled();
    } else if (state::UnreadList(player, "stores") ||
               !state::ReadMessage(json{{"infos", player["stores"]}}, stores)) {
      stores = SoldOut(stock());
      if (stores.infos_size() == 0) return unhandled();
    } else {
      KeepOnce(stores);
      ResetStores(player, stores, stock());
    }
    player["storesDay"] = state::Today();
    auto store = [&](int storeId) -> l2c_store_upd* {
      for (auto& s : *stores.mutable_infos())
        if (s.store_id() == storeId) return &s;
      return nullptr;
    };
    state::Purse purse(player, name);
    auto paid = [&] {
      AddPushes(replies, purse.TakePushes());
    };
    switch (id) {
      case LOGIC_MSG_C2L_STORE_INIT: {
        c2l_store_init request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        // A test's own store list answers before the account's.
        if (auto fixture = fixtures.Find(envelope); fixture && fixture->overriding) return unhandled();
        l2c_store_init asked;
        for (int storeId : request.store_ids())
          if (const l2c_store_upd* s = store(storeId)) {
            l2c_store_upd& shown = *asked.add_infos();
            shown = *s;
            for (auto& bag : *shown.mutable_packages()) Restock(bag);
          }
        replies.emplace_back(LOGIC_MSG_L2C_STORE_INIT, asked.SerializeAsString());
        break;
      }
      case LOGIC_MSG_C2L_STORE_BUY: {
        c2l_store_buy request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        l2c_store_upd* s = store(request.store_id());
        const std::string what = std::to_string(request.num()) + " of " + std::to_string(request.content_id()) +
                                 " in store " + std::to_string(request.store_id());
        if (!s) return refuse(what + ", a store not held,");
        if (request.num() < 1) return refuse(what);
        l2c_store_buy reply;
        reply.set_result(true);
        l2c_store_goods_upd goodsPush;
        goodsPush.set_store_id(s->store_id());
        l2c_store_package_upd bagPush;
        bagPush.set_store_id(s->store_id());
        std::vector<tables::Element> cost, given;
        auto goodsOf = [&](const json* row, int count) {
          cost.push_back({static_cast<int>(tables::Number(row, "CostType")), static_cast<int>(tables::Number(row, "CostId")),
                          tables::Number(row, "CostNum") * count});
          given.push_back({static_cast<int>(tables::Number(row, "GoodsType")),
                           static_cast<int>(tables::Number(row, "GoodsId")), tables::Number(row, "GoodsNum") * count});
        };
        auto goods = std::find_if(s->mutable_goods()->begin(), s->mutable_goods()->end(),
                                  [&](const auto& g) { return g.good_id() == request.content_id(); });
        auto gacha = std::find_if(s->mutable_gachas()->begin(), s->mutable_gachas()->end(),
                                  [&](const auto& g) { return g.good_id() == request.content_id(); });
        auto bag = std::find_if(s->mutable_packages()->begin(), s->mutable_packages()->end(),
                                [&](const auto& p) { return p.package_id() == request.content_id(); });
        if (goods != s->mutable_goods()->end()) {
          const json* row = tables::Row("StoreGoods", request.content_id());
          if (!row || tables::Number(row, "StoreId") != s->store_id() || goods->count() < request.num())
            return refuse(what + " with " + std::to_string(goods->count()) + " left");
          goodsOf(row, request.num());
          goods->set_count(goods->count() - request.num());
          *goodsPush.mutable_goods() = *goods;
        } else if (gacha != s->mutable_gachas()->end()) {
          const json* row = tables::Row("GachaStoreGoods", request.content_id());
          if (!row || tables::Number(row, "StoreId") != s->store_id() || gacha->count() < request.num())
            return refuse(what + " with " + std::to_string(gacha->count()) + " left");
          goodsOf(row, request.num());
          gacha->set_count(gacha->count() - request.num());
          *goodsPush.mutable_gachas() = *gacha;
          for (const auto& e : given) {  // the exchange names what it gives
            PTGameElement* r = reply.add_rewards();
            r->set_etype(static_cast<GameElementType>(e.type));
            r->set_nid(e.id);
            r->set_ncount(static_cast<int32_t>(e.count));
          }
        } else if (bag != s->mutable_packages()->end()) {
          const json* row = tables::Row("StorePackage", request.content_id());
          // A bag bought with money comes through the store's payment, not here; a bag is bought one at a time.
          // Only a limited bag (LimitType other than 1) counts its purchases down, as the client shows it: an
          // unlimited one is never sold out.
          const bool limited = tables::Number(row, "LimitType") != kNoLimit;
          if (!row || tables::Number(row, "StoreId") != s->store_id() || tables::Number(row, "PurchaseType") != 2 ||
              request.num() != 1 || (limited && bag->remain_cnts() < 1))
            return refuse(what + " with " + std::to_string(bag->remain_cnts()) + " left");
          for (auto e : Cost(tables::Text(row, "Cost"))) {
            e.count *= request.num();
            cost.push_back(e);
          }
          for (auto reward : tables::RewardGroup(tables::Number(row, "Reward"))) {
            reward.count *= request.num();
            given.push_back(reward);
          }
          if (limited) bag->set_remain_cnts(bag->remain_cnts() - request.num());
          *bagPush.mutable_package() = *bag;
          Restock(*bagPush.mutable_package());
        } else {
          return refuse(what + ", goods the store does not hold,");
        }
        cost.erase(std::remove_if(cost.begin(), cost.end(), [](const auto& e) { return e.count == 0; }), cost.end());
        if (!purse.Take(cost))
          return refuse(what + ", which the account cannot pay for (" + std::to_string(purse.Holds(cost.front().type, cost.front().id)) +
                        " held of " + std::to_string(cost.front().count) + ")");
        for (const auto& e : given)
          if (e.count > 0) purse.Give(e);
        paid();
        replies.emplace_back(LOGIC_MSG_L2C_STORE_BUY, reply.SerializeAsString());
        if (goodsPush.has_goods() || goodsPush.has_gachas())
          replies.emplace_back(LOGIC_MSG_L2C_STORE_GOODS_UPD, goodsPush.SerializeAsString(), true);
        if (bagPush.has_package()) replies.emplace_back(LOGIC_MSG_L2C_STORE_PACKAGE_UPD, bagPush.SerializeAsString(), true);
        break;
      }
      default: {  // a bought refresh
        c2l_store_refresh request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        l2c_store_upd* s = store(request.store_id());
        const json* row = tables::Row("Store", request.store_id());
        const std::vector<int64_t> prices = Numbers(tables::Text(row, "RefreshCost"));
        // The refresh costs list the refreshes a store allows.
        if (!s || tables::Number(row, "ManualRefresh") != 1 || s->refresh_cnts() < 0 ||
            static_cast<size_t>(s->refresh_cnts()) >= prices.size())
          return refuse(
              "a refresh of store " + std::to_string(request.store_id()) +
              (s ? " after " + std::to_string(s->refresh_cnts()) + " of " + std::to_string(prices.size())
                 : ""));
        const int64_t price = prices[static_cast<size_t>(s->refresh_cnts())];
        // The new goods: the fixtures' draw for the store.
        std::optional<l2c_store_upd> drawn;
        if (auto fixture = fixtures.Find(envelope))
          for (const auto& push : FixtureTable::RepliesFor(*fixture, envelope)) {
            l2c_store_upd upd;
            if (push.id == LOGIC_MSG_L2C_STORE_UPD && upd.ParseFromString(push.body)) drawn = upd;
          }
        if (!drawn) return refuse("a refresh of store " + std::to_string(request.store_id()) + " with no goods to draw");
        if (!purse.Take({{GAME_ELE_T_DIAMOND, 0, price}}))
          return refuse("a refresh of store " + std::to_string(request.store_id()) + " for " + std::to_string(price) +
                        " diamonds");
        *s->mutable_goods() = drawn->goods();
        s->set_refresh_cnts(state::Plus(s->refresh_cnts(), 1));
        paid();
        l2c_store_refresh reply;
        reply.set_result(true);
        reply.set_cnts(s->refresh_cnts());
        replies.emplace_back(LOGIC_MSG_L2C_STORE_REFRESH, reply.SerializeAsString());
        replies.emplace_back(LOGIC_MSG_L2C_STORE_UPD, s->SerializeAsString(), true);
        break;
      }
    }
    player["stores"] = state::WriteMessage(stores).value("infos", json::array());
    return true;
  });
  if (outcome == Outcome::Unhandled) return false;
  if (outcome == Outcome::Refused) return Refused(connection, envelope, refusal);
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

LogicServer::Routes LogicServer::StoreRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_STORE_INIT, LOGIC_MSG_C2L_STORE_BUY, LOGIC_MSG_C2L_STORE_REFRESH})
    routes.push_back({id, Stage::Account, &LogicServer::AnswerStore});
  return routes;
}

}  // namespace varel::standin
