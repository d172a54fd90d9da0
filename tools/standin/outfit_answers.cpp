// The logic stand-in's answers to the workshop's growth requests: level-up, star-up and stage-up, tailoring,
// decomposition and replacement. Each works on the account's "equipments", "items" and gold, pushes the
// changed outfits (59803), items (59804) and the player (59801) before its reply, and keeps the change. A
// request the account cannot pay is answered with the reply's shortage code and changes nothing; one naming
// an outfit the account does not hold is refused with l2c_error. Experience per item and the decomposition's
// cost and return are read from the sample Item table, the levels from the outfit, level and level-limit
// tables, a level-up's gold from the Constant table's price of experience, a star-up's level cap and cost from
// the star's row, a stage-up's cap and cost from the outfit's ItemEquip row (MaxSkillLevel, the entry of
// SkillLevelUpCost for the stage it raises), a craft's formula, cost and failure return from the recipe table;
// the tailoring's outcomes are scripted by the account. A growth of a kind there is not, and a star-up or
// stage-up of an outfit whose table has no row for it, are refused with l2c_error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

constexpr int kMaxStars = 5;

using tables::Elements;
using tables::Number;
using state::Outfit;
using state::OutfitOrNew;
using state::OutfitPush;

// The level an outfit's experience reaches and the experience kept: the levels' needs (the outfit's
// ratio times each level row's experience, floored) are climbed up to the star's level limit, where the bar
// may fill but not run over; a missing row or a need below 1 ends the climb.
std::pair<int, int64_t> Climb(int outfitId, int stars, int64_t exp) {
  const json* outfit = tables::Row("ItemEquip", outfitId);
  const float ratio = outfit && outfit->contains("LevelUpCostRatio") && (*outfit)["LevelUpCostRatio"].is_number()
                          ? (*outfit)["LevelUpCostRatio"].get<float>()
                          : 1.0f;
  const int64_t limit = Number(tables::Row("EquipExtraAttribute", int64_t{outfitId} * 100 + stars), "MaxLevel");
  int level = 1;
  int64_t spent = 0;
  while (limit < 1 || level <= limit) {
    const float base = static_cast<float>(Number(tables::Row("EquipBaseAttribute", level), "Exp"));
    const int64_t need = engine::mathf::FloorToLong(ratio * base);
    if (need < 1) break;
    if (level == limit) return {level, std::min(exp, spent + need)};
    if (exp < spent + need) break;
    spent += need;
    ++level;
  }
  return {level, exp};
}

const json* ItemRow(int id) { return tables::Row("Item", id); }

// Gold per point of outfit experience: the sample Constant table's "EquipCoinRatio" (0 without it).
double CoinRatio() {
  static const double ratio = [] {
    std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/Constant.json");
    const json table = json::parse(in, nullptr, false);
    if (!table.is_discarded() && table.contains("Constant") && table["Constant"].is_array())
      for (const auto& row : table["Constant"])
        if (row.is_object() && row.value("Id", std::string()) == "EquipCoinRatio" && row.contains("ValueFloat") &&
            row["ValueFloat"].is_number())
          return row["ValueFloat"].get<double>();
    engine::console::Warning("logicStandIn: no EquipCoinRatio constant");
    return 0.0;
  }();
  return ratio;
}

// An outfit's number as kept: none below 0.
int OutfitField(const json& outfit, const char* key) { return state::Field(outfit, key, 0, 0); }

// Item counts asked for, summed per id in the order first named; false when a count is below 1.
template <class Entries, class Id, class Count>
bool Wanted(const Entries& entries, Id id, Count count, std::vector<std::pair<int, int64_t>>& out) {
  for (const auto& e : entries) {
    if (count(e) < 1) return false;
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& w) { return w.first == id(e); });
    if (it == out.end())
      out.emplace_back(id(e), count(e));
    else
      it->second += count(e);
  }
  return true;
}

template <class Entries>
bool Consumables(const Entries& entries, std::vector<std::pair<int, int64_t>>& out) {
  return Wanted(
      entries, [](const auto& c) { return c.item_id(); }, [](const auto& c) { return int64_t{c.item_count()}; }, out);
}

bool Held(const json& player, const std::vector<std::pair<int, int64_t>>& wanted) {
  return std::all_of(wanted.begin(), wanted.end(),
                     [&](const auto& w) { return state::CountOf(player, w.first) >= w.second; });
}

// A craft as the server makes it: the recipe's formula must be held (it is kept), its cost in materials and
// gold and the add-ons sent are paid, and the outcome makes the recipe's outfit, its perfect or accident
// variant (the outfit itself when the recipe names none) or, on a failure, gives the recipe's return. The
// account's "tailorOutcomes" script the outcomes, first to last (a normal success when none is left); a
// scripted refusal changes nothing. Pushes of every change go before the reply.
template <class Replies>  // the server's reply list, not named outside it
void Tailor(json& player, const c2l_synthesize_equipment& request, const std::string& accountName,
            Replies& replies) {
  using R = l2c_synthesize_equipment;
  int outcome = R::SYNTHESIZE_RESULT_NORMAL_SUCCEED;
  if (player.contains("tailorOutcomes")) {
    json& script = player["tailorOutcomes"];
    if (script.is_array() && !script.empty()) {
      constexpr int kNone = -1;
      const auto valid = [](int64_t v) { return v >= 0 && v <= state::kMost && R::Result_IsValid(static_cast<int>(v)); };
      if (const int64_t scripted = state::Id(script[0], valid, kNone); scripted != kNone)
        outcome = static_cast<int>(scripted);
      else
        engine::console::Warning("logicStandIn: a tailoring outcome " + script[0].dump() + " that is none");
      script.erase(script.begin());
    }
    if (!script.is_array() || script.empty()) player.erase("tailorOutcomes");
  }
  const json* recipe = tables::Row("EquipSynthetic", request.equipment_id());
  const int formula = static_cast<int>(Number(recipe, "FormulaId"));
  std::vector<std::pair<int, int64_t>> wanted;
  bool sound = Consumables(request.consumables(), wanted);
  int64_t gold = 0;
  for (const auto& e : Elements(recipe, "Cost")) {
    if (e.type == 3) gold += e.count;
    if (e.type != 1) continue;
    auto it = std::find_if(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == e.id; });
    if (it == wanted.end())
      wanted.emplace_back(e.id, e.count);
    else
      it->second += e.count;
  }
  l2c_initialize purse = state::PlayerState(player);
  R reply;
  if (!recipe || state::CountOf(player, formula) < 1 || outcome == R::SYNTHESIZE_RESULT_NO_FORMULA) {
    reply.set_result(R::SYNTHESIZE_RESULT_NO_FORMULA);
  } else if (!sound || !Held(player, wanted) || purse.money() < gold ||
             outcome == R::SYNTHESIZE_RESULT_CONSUMABLES_DEFICIENCY) {
    reply.set_result(R::SYNTHESIZE_RESULT_CONSUMABLES_DEFICIENCY);
  } else {
    reply.set_result(static_cast<R::Result>(outcome));
    std::map<int, int64_t> net;
    std::vector<int> order;
    auto change = [&](int item, int64_t delta) {
      if (!net.count(item)) order.push_back(item);
      net[item] += delta;
    };
    for (const auto& [item, count] : wanted) change(item, -count);
    if (outcome == R::SYNTHESIZE_RESULT_NORMAL_FAILED) {
      for (const auto& e : Elements(recipe, "FailReturn")) {
        if (e.type == 3) gold -= e.count;
        if (e.type == 1) change(e.id, e.count);
      }
    }
    for (int item : order)
      if (net[item] != 0) replies.emplace_back(LOGIC_MSG_L2C_UPD_ITEM, state::ItemChange(player, item, net[item]), true);
    if (gold != 0) {
      purse.set_money(purse.money() - gold);
      state::KeepPlayerState(player, purse);
      replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, state::PlayerPush(purse, accountName), true);
    }
    int made = static_cast<int>(Number(recipe, "BaseEquipId"));
    if (made < 1) made = request.equipment_id();
    if (outcome == R::SYNTHESIZE_RESULT_BIG_SUCCEED && Number(recipe, "SuccessId") > 0)
      made = static_cast<int>(Number(recipe, "SuccessId"));
    if (outcome == R::SYNTHESIZE_RESULT_SURPRISE && Number(recipe, "AccidentId") > 0)
      made = static_cast<int>(Number(recipe, "AccidentId"));
    if (outcome != R::SYNTHESIZE_RESULT_NORMAL_FAILED) {
      json& outfit = OutfitOrNew(player, made);
      outfit["count"] = state::Plus(OutfitField(outfit, "count"), 1);
      replies.emplace_back(LOGIC_MSG_L2C_UPD_EQUIPMENT, OutfitPush(outfit), true);
    }
  }
  replies.emplace_back(LOGIC_MSG_L2C_SYNTHESIZE_EQUIPMENT, reply.SerializeAsString());
}

}  // namespace

bool LogicServer::AnswerOutfit(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  const int id = envelope.id;
  const std::string name = NameOf(accountId);
  if (name.empty()) return false;
  enum class Outcome { Unhandled, Refused, Answered } outcome = Outcome::Answered;
  FrameServer::Replies replies;
  std::string refusal;  // why it is refused
  const Kept kept = accounts_.Update(accountId, [&](json& player) -> bool {
    auto unhandled = [&] {
      outcome = Outcome::Unhandled;
      return false;
    };
    if (player.empty()) return unhandled();
    // An account that holds no outfit yet may still make one; it has none to grow or trade.
    if (!player.contains("equipments") || !player["equipments"].is_array()) player["equipments"] = json::array();
    bool changed = false;
    auto keep = [&] { changed = true; };
    auto refuse = [&](const std::string& why) {
      refusal = why + " refused";
      outcome = Outcome::Refused;
      return false;
    };
    auto spendItems = [&](const std::vector<std::pair<int, int64_t>>& wanted) {
      for (const auto& [item, count] : wanted)
        replies.emplace_back(LOGIC_MSG_L2C_UPD_ITEM, state::ItemChange(player, item, -count), true);
    };
    switch (id) {
      case LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT: {
        c2l_strengthen_equipment request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        json* outfit = Outfit(player, request.equipment_id());
        if (!outfit || OutfitField(*outfit, "count") < 1)
          return refuse("growth of outfit " + std::to_string(request.equipment_id()) + ", not held,");
        const int stars = OutfitField(*outfit, "stars"), stage = OutfitField(*outfit, "stage");
        const json* starRow = tables::Row("EquipExtraAttribute", int64_t{request.equipment_id()} * 100 + stars);
        const json* outfitRow = tables::Row("ItemEquip", request.equipment_id());
        const std::string what = "outfit " + std::to_string(request.equipment_id());
        switch (request.op_type()) {
          case c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_EXP: break;
          case c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAR:
            if (!starRow) return refuse("a star-up of " + what + " at star " + std::to_string(stars) + ", which no row names,");
            break;
          case c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAGE: break;  // held, so of an ItemEquip row
          default: return refuse("a growth of " + what + " of kind " + std::to_string(request.op_type()) + ", none there is,");
        }
        std::vector<std::pair<int, int64_t>> wanted;
        const bool counted = Consumables(request.consumables(), wanted);
        l2c_strengthen_equipment reply;
        reply.set_equipment_id(request.equipment_id());
        bool grown = counted && Held(player, wanted);
        int64_t gold = 0;  // what the step costs besides its items
        if (grown) {
          switch (request.op_type()) {
            case c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_EXP: {
              int64_t gained = 0;
              for (const auto& [item, count] : wanted) {
                const json* row = ItemRow(item);
                gained = state::Plus64(gained, count * Number(row, "Parm1"));
              }
              // The gold is the experience's price, as the level-up panel shows it.
              gold = engine::mathf::FloorToLong(CoinRatio() * static_cast<double>(gained));
              grown = !wanted.empty() && state::PlayerState(player).money() >= gold;
              if (!grown) break;
              const auto [level, exp] = Climb(request.equipment_id(), OutfitField(*outfit, "stars"),
                                              std::max(0, state::Plus(OutfitField(*outfit, "exp"), gained)));
              (*outfit)["level"] = level;
              (*outfit)["exp"] = exp;
              break;
            }
            case c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAR: {
              // The star's row asks for its level cap reached and names the step's cost.
              for (const auto& e : Elements(starRow, "Consume")) {
                if (e.type == 1) wanted.emplace_back(e.id, e.count);
                if (e.type == 3) gold += e.count;
              }
              grown = stars < kMaxStars && OutfitField(*outfit, "level") >= Number(starRow, "MaxLevel") &&
                      Held(player, wanted) && state::PlayerState(player).money() >= gold;
              if (grown) (*outfit)["stars"] = stars + 1;
              break;
            }
            default: {
              // Up to the row's MaxSkillLevel; entry k of its SkillLevelUpCost (';' between them) raises stage k,
              // a stage past the entries for free, as the stage-up panel shows it.
              const std::vector<std::string> costs = tables::Split(tables::Text(outfitRow, "SkillLevelUpCost"), ';');
              if (stage >= 1 && stage <= static_cast<int>(costs.size()))
                for (const auto& e : tables::ElementsOf(costs[stage - 1])) {
                  if (e.type == 1) wanted.emplace_back(e.id, e.count);
                  if (e.type == 3 && e.id == 0) gold += e.count;
                }
              grown = stage < Number(outfitRow, "MaxSkillLevel") && Held(player, wanted) &&
                      state::PlayerState(player).money() >= gold;
              if (grown) (*outfit)["stage"] = stage + 1;
              break;
            }
          }
        }
        if (grown) {
          spendItems(wanted);
          if (gold != 0) {
            l2c_initialize purse = state::PlayerState(player);
            purse.set_money(purse.money() - gold);
            state::KeepPlayerState(player, purse);
            replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, state::PlayerPush(purse, name), true);
          }
          replies.emplace_back(LOGIC_MSG_L2C_UPD_EQUIPMENT, OutfitPush(*outfit), true);
          keep();
        } else {
          reply.set_result(l2c_strengthen_equipment::STRENGTHEN_RESULT_CONSUMABLES_DEFICIENCY);
        }
        replies.emplace_back(LOGIC_MSG_L2C_STRENGTHEN_EQUIPMENT, reply.SerializeAsString());
        break;
      }
      case LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT: {
        c2l_synthesize_equipment request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        Tailor(player, request, name, replies);
        keep();  // the change, or the script moved on
        break;
      }
      case LOGIC_MSG_C2L_SUBLIME_EQUIPMENT: {
        // Each outfit keeps one copy; the cost is paid and the return given per copy decomposed.
        c2l_sublime_equipment request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        std::vector<std::pair<int, int64_t>> wanted;
        bool sound = Wanted(
            request.equipments(), [](const auto& e) { return e.equipment_id(); },
            [](const auto& e) { return int64_t{e.equipment_count()}; }, wanted);
        l2c_initialize purse = state::PlayerState(player);
        int64_t gold = 0;
        std::vector<std::pair<int, int64_t>> items;  // spent (negative) and returned
        for (const auto& [outfitId, count] : wanted) {
          const json* outfit = Outfit(player, outfitId);
          sound = sound && outfit && int64_t{OutfitField(*outfit, "count")} - 1 >= count;
          for (const auto& [key, sign] : {std::pair{"DecomposeCost", -1}, std::pair{"DecomposeReturn", 1}}) {
            for (const auto& e : Elements(ItemRow(outfitId), key)) {
              if (e.type == 3)
                gold += sign * e.count * count;
              else if (e.type == 1)
                items.emplace_back(e.id, sign * e.count * count);
            }
          }
        }
        std::map<int, int64_t> net;
        for (const auto& [item, delta] : items) net[item] += delta;
        for (const auto& [item, delta] : net) sound = sound && state::CountOf(player, item) + delta >= 0;
        sound = sound && state::Plus64(purse.money(), gold) >= 0;
        l2c_sublime_equipment reply;
        if (sound) {
          for (const auto& [outfitId, count] : wanted) {
            json* outfit = Outfit(player, outfitId);
            (*outfit)["count"] = state::Plus(OutfitField(*outfit, "count"), -count);
            replies.emplace_back(LOGIC_MSG_L2C_UPD_EQUIPMENT, OutfitPush(*outfit), true);
          }
          for (const auto& [item, delta] : items)
            replies.emplace_back(LOGIC_MSG_L2C_UPD_ITEM, state::ItemChange(player, item, delta), true);
          if (gold != 0) {
            purse.set_money(state::Plus64(purse.money(), gold));
            state::KeepPlayerState(player, purse);
            replies.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, state::PlayerPush(purse, name), true);
          }
          keep();
        } else {
          reply.set_result(l2c_sublime_equipment::SUBLIME_RESULT_CONSUMABLES_DEFICIENCY);
        }
        replies.emplace_back(LOGIC_MSG_L2C_SUBLIME_EQUIPMENT, reply.SerializeAsString());
        break;
      }
      default: {
        // A held copy of the first outfit becomes one of the second (the sample tables ask no fee).
        c2l_equip_replacement request;
        if (!request.ParseFromString(envelope.msg)) return unhandled();
        json* first = Outfit(player, request.equip_first_id());
        l2c_equip_replacement reply;
        if (!first || OutfitField(*first, "count") < 1 || request.equip_first_id() == request.equip_second_id() ||
            !state::IsOutfit(request.equip_first_id()) || !state::IsOutfit(request.equip_second_id())) {
          reply.set_retcode(2);  // not an outfit it can be replaced from, or none to replace it with
        } else {
          json& second = OutfitOrNew(player, request.equip_second_id());
          second["count"] = state::Plus(OutfitField(second, "count"), 1);
          first = Outfit(player, request.equip_first_id());  // an entry added may have moved it
          (*first)["count"] = state::Plus(OutfitField(*first, "count"), -1);
          replies.emplace_back(LOGIC_MSG_L2C_UPD_EQUIPMENT, OutfitPush(*first), true);
          replies.emplace_back(LOGIC_MSG_L2C_UPD_EQUIPMENT, OutfitPush(second), true);
          keep();
        }
        replies.emplace_back(LOGIC_MSG_L2C_EQUIP_REPLACEMENT, reply.SerializeAsString());
        break;
      }
    }
    return changed;
  });
  if (outcome == Outcome::Unhandled) return false;
  if (outcome == Outcome::Refused) return Refused(connection, envelope, refusal);
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

LogicServer::Routes LogicServer::OutfitRoutes() {
  Routes routes;
  for (int id : {LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT, LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT, LOGIC_MSG_C2L_SUBLIME_EQUIPMENT, LOGIC_MSG_C2L_EQUIP_REPLACEMENT})
    routes.push_back({id, Stage::Own, &LogicServer::AnswerOutfit});
  return routes;
}

}  // namespace varel::standin
