// The logic stand-in's answers that change the account: a choice package opened, an item used, vitality or gold
// bought or vitality items used, a memory-power card set into a slot (or taken off for the Constant table's
// MemoryPowerDismountCost), a suit's nodes claimed, the timed vitality collected. Each change is kept
// in the account's player state and brings the pushes a server sends for it (items 59804, the player 59801,
// slots 54607, the suit 59615) before the reply. A suit's claim pays each claimed node's reward group
// (EquipSuitReward's Reward, a row of RewardGroup).
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

int64_t Saturated(int64_t value, int64_t low, int64_t high) { return std::clamp(value, low, high); }

}  // namespace

namespace state {

json* CharacterEntry(json& player, int id) {
  if (!player.contains("characters") || !player["characters"].is_array()) return nullptr;
  for (auto& entry : player["characters"])
    if (entry.is_object() && entry.value("id", 0) == id) return &entry;
  return nullptr;
}

l2c_upd_character CharacterRecord(const json& entry) {
  l2c_upd_character record;
  if (!ReadMessage(entry, record)) record.Clear();
  return record;
}

// The count of `id` in the player's "items", inserted at 0 when absent.
json& ItemEntry(json& player, int id) {
  if (!player.contains("items") || !player["items"].is_array()) player["items"] = json::array();
  for (auto& entry : player["items"])
    if (entry.is_object() && entry.value("id", 0) == id) return entry;
  player["items"].push_back({{"id", id}, {"count", 0}});
  return player["items"].back();
}

bool ReadMessage(const json& value, google::protobuf::Message& message) {
  return google::protobuf::util::JsonStringToMessage(value.dump(), &message).ok();
}

json WriteMessage(const google::protobuf::Message& message, bool withDefaults) {
  std::string text;
  google::protobuf::util::JsonPrintOptions options;
  options.always_print_primitive_fields = withDefaults;
  if (!google::protobuf::util::MessageToJsonString(message, &text, options).ok()) return json::object();
  return json::parse(text);
}

int CountOf(const json& player, int id) {
  if (!player.contains("items") || !player["items"].is_array()) return 0;
  for (const auto& entry : player["items"])
    if (entry.is_object() && entry.value("id", 0) == id && entry.contains("count") && entry["count"].is_number_integer())
      return entry["count"].get<int>();
  return 0;
}

// Changes the count of `id` by `delta` (kept within 0..int32); the item push's body.
std::string ItemChange(json& player, int id, int64_t delta) {
  json& entry = ItemEntry(player, id);
  const int64_t count = Saturated(entry.value("count", int64_t{0}) + delta, 0, std::numeric_limits<int32_t>::max());
  entry["count"] = count;
  l2c_upd_item item;
  item.set_id(id);
  item.set_count(static_cast<int32_t>(count));
  return item.SerializeAsString();
}

void NewAccountDefaults(const json& init, l2c_initialize& state) {
  if (!init.is_object() || !init.contains("vitality")) state.set_vitality(kNewAccountVitality);
  // A snapshot that names only the gold (a fixture's login purse) still gets the gift of diamonds.
  const bool namesDiamonds = init.is_object() && (init.contains("diamond") || init.contains("freeDiamond") ||
                                                  init.contains("free_diamond"));
  if (!namesDiamonds) state.set_free_diamond(kNewAccountFreeDiamonds);
}

// The player's "initialize" block as the login message, blank when it does not fit.
l2c_initialize PlayerState(json& player) {
  json& init = player["initialize"];
  if (!init.is_object()) init = json::object();
  l2c_initialize state;
  if (!state::ReadMessage(init, state)) state.Clear();
  NewAccountDefaults(init, state);
  return state;
}

// Writes the currencies and vitality of `state` back into the player's "initialize" block.
void KeepPlayerState(json& player, const l2c_initialize& state) {
  json& init = player["initialize"];
  init["money"] = std::to_string(state.money());
  init.erase("free_diamond");
  init["freeDiamond"] = state.free_diamond();
  init["diamond"] = state.diamond();
  init["vitality"] = state.vitality();
}

// The player push a server sends after a currency or vitality change.
std::string PlayerPush(const l2c_initialize& state, const std::string& accountName) {
  l2c_upd_player update;
  update.set_name(state.name().empty() ? accountName : state.name());
  update.set_icon(state.icon());
  update.set_icon_rim(state.icon_rim());
  update.set_money(state.money());
  update.set_diamond(state.diamond());
  update.set_free_diamond(state.free_diamond());
  update.set_vitality(state.vitality());
  update.set_maxnomal(state.maxnomal());
  return update.SerializeAsString();
}

void ExtendMonthCard(json& player, int rechargeId, int64_t now) {
  json& card = player["monthCard"];
  const int64_t end = card.is_object() ? card.value("endTime", int64_t{0}) : 0;
  card = {{"id", rechargeId}, {"endTime", std::max(end, now) + kMonthCardDays * 86400}};
}

bool MonthCardRuns(const json& player) {
  const auto card = player.find("monthCard");
  return card != player.end() && card->is_object() && card->value("endTime", int64_t{0}) > Now();
}

void SignInToday(const json& player, l2c_sign_in_upd& info, int64_t now) {
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{now / 86400}}};
  info.set_cur_month(static_cast<int>(static_cast<unsigned>(date.month())));
  info.set_cur_day(static_cast<int>(static_cast<unsigned>(date.day())));
  const auto card = player.find("monthCard");
  const int64_t end = card != player.end() && card->is_object() ? card->value("endTime", int64_t{0}) : 0;
  if (end <= now) return;
  auto* running = info.add_month_cards();
  running->set_month_card_id(card->value("id", 0));
  running->set_month_card_end_time(end);
  running->set_month_card_end_secs(static_cast<int32_t>(std::min<int64_t>(end - now, std::numeric_limits<int32_t>::max())));
}

}  // namespace state

namespace {

using namespace state;

// The account's offer of a resource for diamonds: "resourcePurchase" {"vitality"|"gold": {"left", "cost",
// "gain"}}. Null when the account sets none (the fixtures answer then).
const json* Offer(const json& player, GameElementType kind) {
  const char* key = kind == GAME_ELE_T_VITALITY ? "vitality" : kind == GAME_ELE_T_COIN ? "gold" : nullptr;
  if (!key || !player.contains("resourcePurchase") || !player["resourcePurchase"].is_object()) return nullptr;
  const json& offers = player["resourcePurchase"];
  if (!offers.contains(key) || !offers[key].is_object()) return nullptr;
  return &offers[key];
}

int OfferValue(const json& offer, const char* key) {
  return offer.contains(key) && offer[key].is_number_integer() ? offer[key].get<int>() : 0;
}

}  // namespace

// ---- The timed vitality: two periods a day, the Constant table's DailyVitalityMorning and
// DailyVitalityAfternoon ("start_end" hours of the server's day in ValueStr, the vitality in Value). A period's
// vitality is collected once; the period collected last is the account's "timedVitality".

namespace {

struct VitalityPeriod {
  OntimeVitUpdateType type = ONTIME_VIT_TYPE_END;
  int64_t key = 0;  // the period's own number: day and period
  int vitality = 0;
};

VitalityPeriod OpenPeriod() {
  const int64_t now = state::Now();
  const int64_t hour = now % 86400 / 3600;
  const std::pair<const char*, OntimeVitUpdateType> periods[] = {{"DailyVitalityMorning", ONTIME_VIT_TYPE_MORNING_OPEN},
                                                                 {"DailyVitalityAfternoon", ONTIME_VIT_TYPE_AFTERNOON_OPEN}};
  for (const auto& [name, type] : periods) {
    int start = 0, end = 0;
    char tail = 0;
    if (std::sscanf(tables::ConstantText(name).c_str(), "%d_%d%c", &start, &end, &tail) != 2 || hour < start || hour >= end)
      continue;
    return {type, now / 86400 * 2 + (type == ONTIME_VIT_TYPE_MORNING_OPEN ? 0 : 1),
            static_cast<int>(tables::ConstantValue(name))};
  }
  return {};
}

// What the account may collect now: nothing outside a period or once its period's vitality is collected.
int Collectable(const json& player, const VitalityPeriod& period) {
  if (period.type == ONTIME_VIT_TYPE_END) return 0;
  const bool collected = player.contains("timedVitality") && player["timedVitality"].is_object() &&
                         player["timedVitality"].value("collected", int64_t{-1}) == period.key;
  return collected ? 0 : period.vitality;
}

template <class Message>
std::string VitalityState(const VitalityPeriod& period, int collectable) {
  Message state;
  state.set_type(period.type);
  state.set_vit_num(collectable);
  return state.SerializeAsString();
}

}  // namespace

bool LogicServer::AnswerTimedVitality(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  if (envelope.id != LOGIC_MSG_C2L_ONTIME_VIT_INIT && envelope.id != LOGIC_MSG_C2L_ONTIME_VIT_RECV) return false;
  std::optional<Account> account = accounts_.FindById(accountId);
  if (!account) return false;
  json player = account->player.empty() ? json::object() : json::parse(account->player);
  const VitalityPeriod period = OpenPeriod();
  const int collectable = Collectable(player, period);
  if (envelope.id == LOGIC_MSG_C2L_ONTIME_VIT_INIT) {
    Answer(connection, envelope, {{LOGIC_MSG_L2C_ONTIME_VIT_INIT, VitalityState<l2c_ontime_vit_init>(period, collectable)}});
    return true;
  }
  // Outside a period, or collected already in this one: the failure flag, nothing changed.
  FrameServer::Replies replies;
  l2c_ontime_vit_recv reply;
  state::Purse purse(player, account->name);
  if (collectable > 0 && purse.Give({GAME_ELE_T_VITALITY, 0, collectable})) {
    player["timedVitality"] = {{"collected", period.key}};
    KeepPlayer(account->name, player);
    reply.set_success_flag(1);
  } else {
    engine::console::Warning(period.type == ONTIME_VIT_TYPE_END ? "logicStandIn: timed vitality outside its periods, refused"
                                                                : "logicStandIn: the period's timed vitality collected before, refused");
  }
  AddPushes(replies, purse.TakePushes());
  replies.emplace_back(LOGIC_MSG_L2C_ONTIME_VIT_RECV, reply.SerializeAsString());
  replies.emplace_back(LOGIC_MSG_L2C_ONTIME_VIT_UPD, VitalityState<l2c_ontime_vit_upd>(period, Collectable(player, period)), true);
  Answer(connection, envelope, std::move(replies));
  return true;
}

std::string LogicServer::DeliverOrder(uint32_t accountId, const std::string& orderBody) {
  l2c_recharge_order_upd order;
  std::optional<Account> account = accounts_.FindById(accountId);
  if (!account || !order.ParseFromString(orderBody)) return {};
  int64_t paid = 0;
  for (const auto& e : order.eles())
    if (e.etype() == GAME_ELE_T_RECHARGE_DIAMOND) paid += std::max<int64_t>(0, e.ncount());
  if (paid == 0) return {};
  json player = account->player.empty() ? json::object() : json::parse(account->player);
  l2c_initialize state = PlayerState(player);
  state.set_diamond(static_cast<int32_t>(Saturated(state.diamond() + paid, 0, std::numeric_limits<int32_t>::max())));
  KeepPlayerState(player, state);
  KeepPlayer(account->name, player);
  return PlayerPush(state, account->name);
}

bool LogicServer::AnswerFromState(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  std::optional<Account> account = accounts_.FindById(accountId);
  if (!account || account->player.empty()) return false;
  json player = json::parse(account->player);
  auto keep = [&] { KeepPlayer(account->name, player); };
  // The player's `key` as the whole answer, blank when it does not fit; nothing when the player has none.
  auto answerKept = [&](const char* key, auto message, int reply) {
    if (!player.contains(key)) return false;
    if (!state::ReadMessage(player[key], message)) {
      engine::console::Warning(std::string("logicStandIn: the player's \"") + key + "\" does not fit");
      message.Clear();
    }
    Answer(connection, envelope, {{reply, message.SerializeAsString()}});
    return true;
  };
  // The fixtures' login answer that a new account's record starts as (then its own); null when there is none.
  auto fixtureStart = [&](auto message, int reply) -> json {
    if (auto fixture = fixtures.Find(envelope))
      for (const auto& r : fixture->replies)
        if (r.id == reply && message.ParseFromString(r.body)) return state::WriteMessage(message, true);
    return nullptr;
  };
  switch (envelope.id) {
    case LOGIC_MSG_C2L_MEMORY_POWER_INIT:
      if (!player.contains("memory"))
        if (json start = fixtureStart(l2c_memory_power_rep(), LOGIC_MSG_L2C_MEMORY_POWER_REP); !start.is_null()) {
          player["memory"] = std::move(start);
          keep();
        }
      return answerKept("memory", l2c_memory_power_rep(), LOGIC_MSG_L2C_MEMORY_POWER_REP);
    case LOGIC_MSG_C2L_SET_MEMORY_POWER_POS: {
      if (!player.contains("memory")) return false;
      c2l_set_memory_power_pos request;
      l2c_memory_power_rep memory;
      if (!request.ParseFromString(envelope.msg) || !state::ReadMessage(player["memory"], memory)) return false;
      l2c_set_memory_power_pos reply;
      reply.set_position_id(request.position_id());
      auto slot = std::find_if(memory.mutable_pos_infos()->begin(), memory.mutable_pos_infos()->end(),
                               [&](const auto& p) { return p.position_id() == request.position_id(); });
      const bool owned = std::any_of(memory.cg_infos().begin(), memory.cg_infos().end(),
                                     [&](const auto& c) { return c.cgid() == request.cgid(); });
      const int power = request.power_type();
      if (slot == memory.mutable_pos_infos()->end() || !slot->unlock()) {
        reply.set_result(l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_POSITION);
      } else if (request.cgid() != 0 && !owned) {
        reply.set_result(l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_CG);
      } else if (request.cgid() != 0 && (power < 1 || power >= c2l_set_memory_power_pos::POWER_TYPE_MAX)) {
        reply.set_result(l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_POWER_TYPE);
      } else if (request.cgid() == 0 && slot->cgid() == 0) {
        reply.set_result(l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_DIS_NOTHING);
      }
      // Taking a card off costs the Constant table's MemoryPowerDismountCost.
      state::Purse purse(player, account->name);
      if (reply.result() == l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_SUCCEED && request.cgid() == 0) {
        const auto cost = tables::Elements(tables::ConstantRow("MemoryPowerDismountCost"), "ValueStr");
        if (!cost.empty() && !purse.Take(cost))
          reply.set_result(l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_CONSUMABLES_DEFICIENCY);
      }
      FrameServer::Replies replies;
      AddPushes(replies, purse.TakePushes());
      if (reply.result() == l2c_set_memory_power_pos::SET_MEMORY_POWER_POS_SUCCEED) {
        // A card sits in one slot at a time: set elsewhere, it leaves the slot it held.
        l2c_unlock_memory_power_pos changed;
        for (auto& other : *memory.mutable_pos_infos()) {
          if (&other == &*slot || request.cgid() == 0 || other.cgid() != request.cgid()) continue;
          other.set_cgid(0);
          other.set_power_type(0);
          *changed.add_pos_infos() = other;
        }
        slot->set_cgid(request.cgid());
        slot->set_power_type(request.cgid() ? power : 0);
        *changed.add_pos_infos() = *slot;
        player["memory"] = state::WriteMessage(memory, true);
        keep();
        replies.emplace_back(LOGIC_MSG_L2C_UNLOCK_MEMORY_POWER_POS, changed.SerializeAsString(), true);
      }
      replies.emplace_back(LOGIC_MSG_L2C_SET_MEMORY_POWER_POS, reply.SerializeAsString());
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    case LOGIC_MSG_C2L_SUIT_INIT: {
      if (!player.contains("suits"))
        if (json start = fixtureStart(l2c_suit_init(), LOGIC_MSG_L2C_SUIT_INIT); !start.is_null()) {
          player["suits"] = start["suits"];
          keep();
        }
      if (!player.contains("suits")) return false;
      l2c_suit_init suits;
      if (!state::ReadMessage(json{{"suits", player["suits"]}}, suits)) {
        engine::console::Warning("logicStandIn: the player's \"suits\" do not fit");
        suits.Clear();
      }
      Answer(connection, envelope, {{LOGIC_MSG_L2C_SUIT_INIT, suits.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_SUIT_REWARD: {
      if (!player.contains("suits")) return false;
      c2l_suit_reward request;
      l2c_suit_init suits;
      if (!request.ParseFromString(envelope.msg) || !state::ReadMessage(json{{"suits", player["suits"]}}, suits)) return false;
      auto suit = std::find_if(suits.mutable_suits()->begin(), suits.mutable_suits()->end(),
                               [&](const auto& s) { return s.suit_id() == request.suit_id(); });
      std::vector<int> claimed;
      if (suit != suits.mutable_suits()->end())
        for (int node : suit->actives())
          if (std::find(suit->nodes().begin(), suit->nodes().end(), node) == suit->nodes().end()) {
            suit->add_nodes(node);
            claimed.push_back(node);
          }
      if (claimed.empty()) {
        // Nothing active is left to claim: refused.
        AnswerError(connection, envelope);
        return true;
      }
      state::Purse purse(player, account->name);
      l2c_suit_reward paid;
      for (const json* row : tables::Rows("EquipSuitReward")) {
        if (tables::Number(row, "SuitId") != request.suit_id() ||
            std::find(claimed.begin(), claimed.end(), tables::Number(row, "Sort")) == claimed.end())
          continue;
        for (const auto& reward : tables::RewardGroup(tables::Number(row, "Reward"))) {
          if (!GameElementType_IsValid(reward.type) || !purse.Give(reward)) continue;
          PTGameElement* given = paid.add_eles();
          given->set_etype(static_cast<GameElementType>(reward.type));
          given->set_nid(reward.id);
          given->set_ncount(static_cast<int32_t>(std::min<int64_t>(reward.count, std::numeric_limits<int32_t>::max())));
        }
      }
      player["suits"] = state::WriteMessage(suits, true)["suits"];
      keep();
      FrameServer::Replies replies;
      AddPushes(replies, purse.TakePushes());
      l2c_suit_upd update;
      *update.mutable_suit() = *suit;
      replies.emplace_back(LOGIC_MSG_L2C_SUIT_UPD, update.SerializeAsString(), true);
      replies.emplace_back(LOGIC_MSG_L2C_SUIT_REWARD, paid.SerializeAsString());
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    case LOGIC_MSG_C2L_OPEN_PACKAGE: {
      // A package with a choice names what it gives; one without is left to the fixtures.
      c2l_open_package request;
      if (!player.contains("items") || !request.ParseFromString(envelope.msg) || !request.has_element() ||
          request.element().etype() == GAME_ELE_T_NULL)
        return false;
      const auto& chosen = request.element();
      const int held = CountOf(player, request.package_id());
      const bool known = chosen.etype() == GAME_ELE_T_ITEM || chosen.etype() == GAME_ELE_T_COIN ||
                         chosen.etype() == GAME_ELE_T_FREE_DIAMOND;
      if (request.count() < 1 || held < request.count() || chosen.ncount() < 1 || !known ||
          (chosen.etype() == GAME_ELE_T_ITEM && chosen.nid() == request.package_id())) {
        engine::console::Warning("logicStandIn: opening " + std::to_string(request.count()) + " of package " +
                                 std::to_string(request.package_id()) + " (held " + std::to_string(held) +
                                 ") refused");
        AnswerError(connection, envelope);
        return true;
      }
      const int64_t gained = static_cast<int64_t>(chosen.ncount()) * request.count();
      FrameServer::Replies replies;
      auto itemPush = [&](int id, int64_t delta) {
        replies.emplace_back(LOGIC_MSG_L2C_UPD_ITEM, ItemChange(player, id, delta), true);
      };
      itemPush(request.package_id(), -request.count());
      if (chosen.etype() == GAME_ELE_T_ITEM) {
        itemPush(chosen.nid(), gained);
      } else {
        l2c_initialize state = PlayerState(player);
        if (chosen.etype() == GAME_ELE_T_COIN)
          state.set_money(Saturated(state.money() + gained, 0, std::numeric_limits<int64_t>::max()));
        else
          state.set_free_diamond(static_cast<int32_t>(
              Saturated(state.free_diamond() + gained, 0, std::numeric_limits<int32_t>::max())));
        KeepPlayerState(player, state);
        replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPush(state, account->name), true);
      }
      keep();
      l2c_open_package opened;
      auto* given = opened.add_element();
      *given = chosen;
      given->set_ncount(static_cast<int32_t>(Saturated(gained, 0, std::numeric_limits<int32_t>::max())));
      replies.emplace_back(LOGIC_MSG_L2C_OPEN_PACKAGE, opened.SerializeAsString());
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    case LOGIC_MSG_C2L_USE_ITEM: {
      c2l_use_item request;
      if (!player.contains("items") || !request.ParseFromString(envelope.msg)) return false;
      const int held = CountOf(player, request.item_id());
      if (request.count() < 1 || held < request.count()) {
        engine::console::Warning("logicStandIn: using " + std::to_string(request.count()) + " of item " +
                                 std::to_string(request.item_id()) + " (held " + std::to_string(held) + ") refused");
        AnswerError(connection, envelope);
        return true;
      }
      FrameServer::Replies replies;
      replies.emplace_back(LOGIC_MSG_L2C_UPD_ITEM, ItemChange(player, request.item_id(), -request.count()), true);
      keep();
      replies.emplace_back(LOGIC_MSG_L2C_USE_ITEM, l2c_use_item().SerializeAsString());
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    case LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT: {
      c2l_resource_purchase_init request;
      if (!request.ParseFromString(envelope.msg)) return false;
      const json* offer = Offer(player, request.type_id());
      if (!offer) return false;
      l2c_resource_purchase_init reply;
      reply.set_type_id(request.type_id());
      reply.set_id(request.id());
      reply.set_resource_num(OfferValue(*offer, "gain"));
      reply.set_cost(OfferValue(*offer, "cost"));
      reply.set_res_num(OfferValue(*offer, "left"));
      Answer(connection, envelope, {{LOGIC_MSG_L2C_RESOURCE_PURCHASE_INIT, reply.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_RESOURCE_PURCHASE_BUY: {
      // Paid from the free diamonds first, then the paid ones; a purchase that cannot be paid or has none left
      // is answered with the failure flag and changes nothing.
      c2l_resource_purchase_buy request;
      if (!request.ParseFromString(envelope.msg)) return false;
      const json* offer = Offer(player, request.type_id());
      if (!offer) return false;
      const int left = OfferValue(*offer, "left"), cost = std::max(0, OfferValue(*offer, "cost"));
      const int64_t gain = std::max(0, OfferValue(*offer, "gain"));
      l2c_initialize state = PlayerState(player);
      l2c_resource_purchase_buy reply;
      FrameServer::Replies replies;
      if (left >= 1 && int64_t{state.free_diamond()} + state.diamond() >= cost) {
        const int fromFree = std::min(cost, std::max(0, state.free_diamond()));
        state.set_free_diamond(state.free_diamond() - fromFree);
        state.set_diamond(state.diamond() - (cost - fromFree));
        if (request.type_id() == GAME_ELE_T_VITALITY)
          state.set_vitality(static_cast<int32_t>(
              Saturated(int64_t{state.vitality()} + gain, 0, std::numeric_limits<int32_t>::max())));
        else
          state.set_money(Saturated(state.money() + gain, 0, std::numeric_limits<int64_t>::max()));
        KeepPlayerState(player, state);
        player["resourcePurchase"][request.type_id() == GAME_ELE_T_VITALITY ? "vitality" : "gold"]["left"] = left - 1;
        keep();
        replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPush(state, account->name), true);
        reply.set_success_flag(1);
      }
      replies.emplace_back(LOGIC_MSG_L2C_RESOURCE_PURCHASE_BUY, reply.SerializeAsString());
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    case LOGIC_MSG_C2L_USE_VIT_PROP: {
      // Each item gives the vitality the account's "vitalityItems" names for it.
      c2l_use_vit_prop request;
      if (!request.ParseFromString(envelope.msg) || !player.contains("vitalityItems") ||
          !player["vitalityItems"].is_object())
        return false;
      const json& gains = player["vitalityItems"];
      const std::string id = std::to_string(request.cost_id());
      const int held = CountOf(player, request.cost_id());
      l2c_use_vit_prop reply;
      FrameServer::Replies replies;
      if (request.cost_type() == GAME_ELE_T_ITEM && gains.contains(id) && gains[id].is_number_integer() &&
          request.cost_num() >= 1 && held >= request.cost_num()) {
        l2c_initialize state = PlayerState(player);
        state.set_vitality(static_cast<int32_t>(Saturated(
            int64_t{state.vitality()} + int64_t{gains[id].get<int>()} * request.cost_num(), 0,
            std::numeric_limits<int32_t>::max())));
        KeepPlayerState(player, state);
        replies.emplace_back(LOGIC_MSG_L2C_UPD_ITEM, ItemChange(player, request.cost_id(), -request.cost_num()), true);
        keep();
        replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPush(state, account->name), true);
        reply.set_success_flag(1);
      }
      replies.emplace_back(LOGIC_MSG_L2C_USE_VIT_PROP, reply.SerializeAsString());
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace varel::standin
