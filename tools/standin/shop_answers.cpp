// The logic stand-in's answers to purchases and draws, each paid out of the account and what it buys paid into
// it: the gacha's tickets (the ticket's Item row names its price in diamonds) and draws (tickets of the pool's
// GachaPoolInfo row; the cards in the order the fixtures' entry for the pool lists them, from the pool's draw
// count on; a piece is new when the account held none before it), and the claw machine's ticket (its Item
// row's price in gold), its start (a ticket spent; the fixtures' machine deals the dolls) and its result (the
// prizes of the dolls caught among those dealt, once a game). Where each pool stands is the account's
// ("lotteryPools", laid over the fixtures' pool list). A purchase the account cannot pay, or a draw or result
// that names what it may not (a draw of more than the screen's ten among them), is refused with l2c_error and
// changes nothing; a closed or unknown pool answers
// as closed, writing nothing either.
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

constexpr int kMostDraws = 10;

bool SameDoll(const Doll& a, const Doll& b) { return a.doll_id() == b.doll_id() && a.index() == b.index(); }

}  // namespace

bool LogicServer::AnswerPurchase(Connection& connection, const Envelope& envelope, uint32_t accountId) {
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
    auto listing = [&](const Envelope& asked) {
      auto fixture = fixtures.Find(asked);
      return fixture ? FixtureTable::RepliesFor(*fixture, asked) : std::vector<Fixture::Message>{};
    };
    state::Purse purse(player, name);
    auto paid = [&] {
      AddPushes(replies, purse.TakePushes());
    };

    // The claw machine.
    if (envelope.id == LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET) {
      const int ticket = static_cast<int>(tables::ConstantValue("ClawMachineCostItemId"));
      const int64_t price = tables::Number(tables::Row("Item", ticket), "Parm1");
      if (ticket < 1) return refuse("a claw machine ticket, with no ticket item in the Constant table,");
      if (price > 0 && !purse.Take({{GAME_ELE_T_COIN, 0, price}}))
        return refuse("a claw machine ticket for " + std::to_string(price) + " gold, with " +
                      std::to_string(purse.Holds(GAME_ELE_T_COIN, 0)) + " held,");
      purse.Give({GAME_ELE_T_ITEM, ticket, 1});
      paid();
      l2c_buy_grab_doll_ticket reply;
      PTGameElement* bought = reply.add_awards();
      bought->set_etype(GAME_ELE_T_ITEM);
      bought->set_nid(ticket);
      bought->set_ncount(1);
      replies.emplace_back(LOGIC_MSG_L2C_BUY_GRAB_DOLL_TICKET, reply.SerializeAsString());
      return true;
    }
    if (envelope.id == LOGIC_MSG_C2L_GRAB_DOLL_START) {
      c2l_grab_doll_start request;
      if (!request.ParseFromString(envelope.msg)) return unhandled();
      const auto dealt = listing(envelope);
      l2c_grab_doll_start game;
      bool found = false;
      for (const auto& reply : dealt)
        if (reply.id == LOGIC_MSG_L2C_GRAB_DOLL_START && game.ParseFromString(reply.body)) found = true;
      if (!found) return refuse("the start of claw machine " + std::to_string(request.machine_id()) + ", not one,");
      const int ticket = static_cast<int>(tables::ConstantValue("ClawMachineCostItemId"));
      if (!purse.Take({{GAME_ELE_T_ITEM, ticket, 1}}))
        return refuse("the start of claw machine " + std::to_string(request.machine_id()) + " without a ticket");
      paid();
      for (const auto& reply : dealt) replies.emplace_back(reply.id, reply.body, reply.push);
      json dolls = json::array();
      for (const auto& doll : game.success_doll_id()) dolls.push_back(state::WriteMessage(doll));
      player["clawGame"] = {{"machine", request.machine_id()}, {"catchable", std::move(dolls)}};
      return true;
    }
    if (envelope.id == LOGIC_MSG_C2L_GRAB_DOLL_RESULT) {
      c2l_grab_doll_result request;
      if (!request.ParseFromString(envelope.msg)) return unhandled();
      if (!player.contains("clawGame") || state::Field(player["clawGame"], "machine", -1) != request.machine_id())
        return refuse("a result of claw machine " + std::to_string(request.machine_id()) + " with no game under way");
      std::vector<Doll> catchable;
      for (const auto& entry : player["clawGame"]["catchable"]) {
        Doll doll;
        if (state::ReadMessage(entry, doll)) catchable.push_back(doll);
      }
      // Each doll named must be one dealt as catchable, and caught once; its prize is the one dealt.
      std::vector<Doll> caught;
      for (const auto& doll : request.grabbed_doll_id()) {
        auto dealt = std::find_if(catchable.begin(), catchable.end(), [&](const Doll& d) { return SameDoll(d, doll); });
        const bool twice =
            std::any_of(caught.begin(), caught.end(), [&](const Doll& d) { return SameDoll(d, doll); });
        if (dealt == catchable.end() || twice)
          return refuse("a claw machine result naming doll " + std::to_string(doll.doll_id()) + " at " +
                        std::to_string(doll.index()) + (twice ? " twice" : ", not one to catch"));
        caught.push_back(*dealt);
      }
      l2c_grab_doll_result reply;
      for (const Doll& doll : caught) {
        if (!purse.Give({doll.type(), doll.id(), doll.count()})) continue;
        PTGameElement* prize = reply.add_awards();
        prize->set_etype(doll.type());
        prize->set_nid(doll.id());
        prize->set_ncount(doll.count());
      }
      player.erase("clawGame");
      paid();
      replies.emplace_back(LOGIC_MSG_L2C_GRAB_DOLL_RESULT, reply.SerializeAsString());
      return true;
    }

    // The gacha: the pools as the fixtures list them, each at the account's draw count.
    Envelope poolList;
    poolList.id = LOGIC_MSG_C2L_LOTTERY_POOL_INIT;
    const auto listed = listing(poolList);
    l2c_lottery_pool_init offered;
    for (const auto& reply : listed)
      if (reply.id == LOGIC_MSG_L2C_LOTTERY_POOL_INIT) offered.ParseFromString(reply.body);
    if (listed.empty()) return unhandled();
    // The draw counts, the fixtures' until the account has drawn: kept only by a draw, so that a list, a
    // closed pool and a refusal write nothing. A count that cannot be read (or all of them) is its pool's
    // limit reached, so that no draw it held back is given again.
    auto limit = [](int pool) {
      const int64_t times = tables::Number(tables::Row("GachaPoolInfo", pool), "LimitTimes");
      return static_cast<int>(std::clamp<int64_t>(times, 0, state::kMost));
    };
    json draws = player.contains("lotteryPools") && player["lotteryPools"].is_object() ? player["lotteryPools"]
                                                                                       : json::object();
    if (!player.contains("lotteryPools") || !player["lotteryPools"].is_object())
      for (const auto& pool : offered.infos())
        draws[std::to_string(pool.pool_id())] =
            player.contains("lotteryPools") ? limit(pool.pool_id()) : pool.draw_num();
    bool changed = false;
    auto drawn = [&](int pool) {
      const std::string key = std::to_string(pool);
      return draws.contains(key) && !draws[key].is_number() ? limit(pool) : state::Field(draws, key, 0, 0);
    };
    auto pool = [&](int id) -> std::optional<l2c_lottery_pool_upd> {
      for (auto info : offered.infos())
        if (info.pool_id() == id && (info.end_time() == 0 || state::Now() < info.end_time())) {
          info.set_draw_num(drawn(id));
          return info;
        }
      return std::nullopt;
    };
    switch (envelope.id) {
      case LOGIC_MSG_C2L_LOTTERY_POOL_INIT: {
        for (const auto& reply : listed) {
          l2c_lottery_pool_init pools;
          if (reply.id != LOGIC_MSG_L2C_LOTTERY_POOL_INIT || !pools.ParseFromString(reply.body)) {
            replies.emplace_back(reply.id, reply.body, reply.push);
            continue;
          }
          for (auto& info : *pools.mutable_infos()) info.set_draw_num(drawn(info.pool_id()));
          replies.emplace_back(reply.id, pools.SerializeAsString(), reply.push);
        }
        break;
      }
      case LOGIC_MSG_C2L_LOTTERY_ADD: {
        c2l_lottery_add request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        const auto open = pool(request.pool_id());
        const int ticket = static_cast<int>(tables::Number(tables::Row("GachaPoolInfo", request.pool_id()), "ItemId"));
        l2c_lottery_add reply;
        reply.set_result(1);
        if (!open || ticket < 1) {
          replies.emplace_back(LOGIC_MSG_L2C_LOTTERY_ADD, reply.SerializeAsString());  // closed
          break;
        }
        if (request.add_cnts() < 1) return refuse("buying " + std::to_string(request.add_cnts()) + " tickets");
        const int64_t price = tables::Number(tables::Row("Item", ticket), "Parm1") * request.add_cnts();
        if (price > 0 && !purse.Take({{GAME_ELE_T_DIAMOND, 0, price}}))
          return refuse(std::to_string(request.add_cnts()) + " tickets of pool " + std::to_string(request.pool_id()) +
                        " for " + std::to_string(price) + " diamonds, with " +
                        std::to_string(purse.Holds(GAME_ELE_T_DIAMOND, 0)) + " held,");
        purse.Give({GAME_ELE_T_ITEM, ticket, request.add_cnts()});
        paid();
        changed = true;
        reply.set_is_enable(true);
        PTGameElement* bought = reply.add_tickets();
        bought->set_etype(GAME_ELE_T_ITEM);
        bought->set_nid(ticket);
        bought->set_ncount(request.add_cnts());
        replies.emplace_back(LOGIC_MSG_L2C_LOTTERY_ADD, reply.SerializeAsString());
        break;
      }
      default: {  // a draw
        c2l_lottery_cost request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        auto open = pool(request.pool_id());
        const json* row = tables::Row("GachaPoolInfo", request.pool_id());
        const int ticket = static_cast<int>(tables::Number(row, "ItemId"));
        // The pool's cards: the fixtures' entry for a draw of this pool.
        std::vector<PTGameElement> cards;
        for (const auto& reply : listing(envelope)) {
          l2c_lottery_cost dealt;
          if (reply.id == LOGIC_MSG_L2C_LOTTERY_COST && dealt.ParseFromString(reply.body))
            for (const auto& info : dealt.results()) cards.push_back(info.items());
        }
        l2c_lottery_cost reply;
        reply.set_result(1);
        if (!open || ticket < 1 || cards.empty()) {
          replies.emplace_back(LOGIC_MSG_L2C_LOTTERY_COST, reply.SerializeAsString());  // closed
          break;
        }
        const int count = request.cost_cnts();
        const int64_t limit = tables::Number(row, "LimitTimes");
        // The draw buttons draw 1 or 10: a larger draw is no draw the screen offers, and its answer would not fit
        // a frame.
        if (count < 1 || count > kMostDraws || (limit > 0 && open->draw_num() + int64_t{count} > limit))
          return refuse(std::to_string(count) + " draws of pool " + std::to_string(request.pool_id()) + " after " +
                        std::to_string(open->draw_num()) + (limit > 0 ? " of " + std::to_string(limit) : ""));
        if (!purse.Take({{GAME_ELE_T_ITEM, ticket, count}}))
          return refuse(std::to_string(count) + " draws of pool " + std::to_string(request.pool_id()) + " with " +
                        std::to_string(purse.Holds(GAME_ELE_T_ITEM, ticket)) + " tickets");
        // Each piece is paid in once with all its copies, so one push carries its new count.
        std::vector<tables::Element> won;
        for (int i = 0; i < count; ++i) {
          const PTGameElement& card = cards[static_cast<size_t>(state::Plus64(open->draw_num(), i)) % cards.size()];
          auto* result = reply.add_results();
          result->set_index(i + 1);
          *result->mutable_items() = card;
          auto same = std::find_if(won.begin(), won.end(), [&](const auto& w) { return w.type == card.etype() && w.id == card.nid(); });
          result->set_is_new(same == won.end() && purse.Holds(card.etype(), card.nid()) == 0);
          if (same == won.end()) won.push_back({card.etype(), card.nid(), card.ncount()});
          else same->count += card.ncount();
        }
        for (const auto& piece : won) purse.Give(piece);
        open->set_draw_num(state::Plus(open->draw_num(), count));
        draws[std::to_string(request.pool_id())] = open->draw_num();
        player["lotteryPools"] = draws;
        changed = true;
        paid();
        replies.emplace_back(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, open->SerializeAsString(), true);
        reply.set_is_enable(true);
        replies.emplace_back(LOGIC_MSG_L2C_LOTTERY_COST, reply.SerializeAsString());
        break;
      }
    }
    return changed;
  });
  if (outcome == Outcome::Unhandled) return false;
  if (outcome == Outcome::Refused) return Refused(connection, envelope, refusal);
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

LogicServer::Routes LogicServer::ShopRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_LOTTERY_POOL_INIT, LOGIC_MSG_C2L_LOTTERY_COST, LOGIC_MSG_C2L_LOTTERY_ADD, LOGIC_MSG_C2L_GRAB_DOLL_START, LOGIC_MSG_C2L_GRAB_DOLL_RESULT, LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET})
    routes.push_back({id, Stage::Account, &LogicServer::AnswerPurchase});
  return routes;
}

}  // namespace varel::standin
