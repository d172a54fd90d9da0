// The logic stand-in's answers to a character's growth, worked out from the account's roster, memory cards and
// items.
// A character's level-up: the experience items named (each its Item row's Parm1 in experience) are spent, and
// the character's experience, counted from level 1, climbs the LevelInfo table's RoleExp up to the cap, the
// player's own character's level (the highest level of the table for the player's character itself), where the
// bar may fill but not run over. The items and the character's new record are pushed before the reply. Items
// not held or of no experience are answered with the shortage code, changing nothing; a character the account
// does not hold, or one whose bar is full at the cap, is refused with l2c_error.
// A memory card's level-up: the same items' experience is added to the card's sum, which stops at what its
// MemoryPower row's top level costs (each level's MemoryPowerLeverInfo Exp times the card's CostRatio,
// floored); the items and the card go out as pushes before the reply. A card the account does not hold, one
// without its row, one at its top level, items of no experience and items not held are answered with the
// reply's own codes and change nothing; an account without its cards' record leaves the request unanswered.

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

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

constexpr int kPlayerCharacter = 1;

int64_t Need(int level) { return tables::Number(tables::Row("LevelInfo", level), "RoleExp"); }

int64_t ExpBefore(int level) {
  int64_t sum = 0;
  for (int l = 1; l < level; ++l) sum += Need(l);
  return sum;
}

int TopLevel() {
  int top = 1;
  for (const json* row : tables::Rows("LevelInfo")) top = std::max(top, static_cast<int>(tables::Number(row, "Level")));
  return top;
}

// The experience that takes a memory card from level 1 to its top level, as the client counts its levels.
int64_t CardTopExp(const json& card) {
  const double ratio = card.contains("CostRatio") && card["CostRatio"].is_number() ? card["CostRatio"].get<double>() : 1.0;
  int64_t sum = 0;
  for (int level = 1; level < tables::Number(&card, "MaxLevel"); ++level) {
    const json* row = tables::Row("MemoryPowerLeverInfo", level);
    if (!row) break;
    sum += engine::mathf::FloorToLong(static_cast<float>(ratio) * static_cast<float>(tables::Number(row, "Exp")));
  }
  return sum;
}

// What experience items named by a request give: the items spent, the experience gained (each item's "Parm1")
// and whether every item named is one of experience, in a count of at least one.
struct Experience {
  std::vector<tables::Element> spent;
  int64_t gained = 0;
  bool sound = false;
};
template <class Consumables>
Experience ExperienceOf(const Consumables& consumables) {
  Experience out;
  out.sound = consumables.size() > 0;
  for (const auto& c : consumables) {
    const int64_t each = tables::Number(tables::Row("Item", c.item_id()), "Parm1");
    out.sound = out.sound && c.item_count() >= 1 && each > 0;
    out.spent.push_back({GAME_ELE_T_ITEM, c.item_id(), c.item_count()});
    out.gained += int64_t{std::max(0, c.item_count())} * each;
  }
  return out;
}

}  // namespace

bool LogicServer::AnswerCard(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  using R = l2c_up_memory_power_cg;
  c2l_up_memory_power_cg request;
  if (!request.ParseFromString(envelope.msg)) return false;
  const std::string name = NameOf(accountId);
  bool held_record = false;  // the account holds its cards' record
  R reply;
  reply.set_cgid(request.cgid());
  FrameServer::Replies replies;
  // One read-change-write of the account: a refusal changes nothing.
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    l2c_memory_power_rep memory;
    if (player.empty() || !state::MemoryOf(player, memory)) return false;
    held_record = true;
    auto held = std::find_if(memory.mutable_cg_infos()->begin(), memory.mutable_cg_infos()->end(),
                             [&](const auto& c) { return c.cgid() == request.cgid(); });
    const json* row = tables::Row("MemoryPower", request.cgid());
    const auto [spent, gained, sound] = ExperienceOf(request.consumables());
    const int64_t top = row ? CardTopExp(*row) : 0;
    state::Purse purse(player, name);
    if (held == memory.mutable_cg_infos()->end()) {
      reply.set_result(R::MEMORY_POWER_CG_UPLEVEL_CG);
    } else if (!row) {
      reply.set_result(R::MEMORY_POWER_CG_UPLEVEL_CFG);
    } else if (held->sum_exp() >= top) {
      reply.set_result(R::MEMORY_POWER_CG_UPLEVEL_MAX_LEVEL);
    } else if (!sound) {
      reply.set_result(R::MEMORY_POWER_CG_UPLEVEL_CONSUMABLES);
    } else if (!purse.Take(spent)) {
      reply.set_result(R::MEMORY_POWER_CG_UPLEVEL_CONSUMABLES_DEFICIENCY);
    }
    if (reply.result() != R::MEMORY_POWER_CG_UPLEVEL_SUCCEED) return false;
    held->set_sum_exp(static_cast<int32_t>(std::min(top, int64_t{held->sum_exp()} + gained)));
    player["memory"] = state::WriteMessage(memory, true);
    AddPushes(replies, purse.TakePushes());
    l2c_unlock_memory_power_cg card;
    *card.add_cg_infos() = *held;
    replies.emplace_back(LOGIC_MSG_L2C_UNLOCK_MEMORY_POWER_CG, card.SerializeAsString(), true);
    return true;
  });
  if (!held_record) return false;
  if (reply.result() != R::MEMORY_POWER_CG_UPLEVEL_SUCCEED)
    Warned(connection, "the level-up of memory card " + std::to_string(request.cgid()) + " refused with " +
                           R::Result_Name(reply.result()));
  replies.emplace_back(LOGIC_MSG_L2C_UP_MEMORY_POWER_CG, reply.SerializeAsString());
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

bool LogicServer::AnswerCharacter(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  c2l_character_uplevel request;
  if (!request.ParseFromString(envelope.msg)) return false;
  const std::string name = NameOf(accountId);
  enum class Outcome { NoState, NotHeld, AtCap, Short, Raised } outcome = Outcome::NoState;
  int cap = 0;
  l2c_character_uplevel reply;
  reply.set_character_id(request.character_id());
  FrameServer::Replies replies;
  // One read-change-write of the account: a refusal changes nothing.
  const Kept kept = accounts_.Update(accountId, [&](json& player) {
    if (player.empty()) return false;
    json* entry = state::CharacterEntry(player, request.character_id());
    if (!entry) {
      outcome = Outcome::NotHeld;
      return false;
    }
    l2c_upd_character record = state::CharacterRecord(*entry);
    cap = request.character_id() == kPlayerCharacter ? TopLevel() : std::max(1, [&] {
      json* own = state::CharacterEntry(player, kPlayerCharacter);
      return own ? state::CharacterRecord(*own).level() : 1;
    }());
    const auto [spent, gained, sound] = ExperienceOf(request.consumables());
    const int64_t full = ExpBefore(cap) + Need(cap);
    if (record.level() >= cap && record.level_exp() >= full) {
      outcome = Outcome::AtCap;
      return false;
    }
    state::Purse purse(player, name);
    if (!sound || !purse.Take(spent)) {
      outcome = Outcome::Short;
      return false;
    }
    const int64_t exp = std::min(full, int64_t{record.level_exp()} + gained);
    int level = std::max(1, record.level());
    while (level < cap && Need(level) > 0 && exp >= ExpBefore(level + 1)) ++level;
    record.set_level(level);
    record.set_level_exp(static_cast<int32_t>(exp));
    (*entry)["level"] = level;
    (*entry)["levelExp"] = exp;
    entry->erase("level_exp");
    AddPushes(replies, purse.TakePushes());
    replies.emplace_back(LOGIC_MSG_L2C_UPD_CHARACTER, record.SerializeAsString(), true);
    outcome = Outcome::Raised;
    return true;
  });
  switch (outcome) {
    case Outcome::NoState:
      return false;
    case Outcome::NotHeld:
      return Refused(connection, envelope,
                     "the level-up of character " + std::to_string(request.character_id()) + ", not held, refused");
    case Outcome::AtCap:
      return Refused(connection, envelope,
                     "the level-up of character " + std::to_string(request.character_id()) + " at its cap " +
                         std::to_string(cap) + ", refused");
    case Outcome::Short:
      reply.set_result(l2c_character_uplevel::CHARACTER_UPLEVEL_CONSUMABLES_DEFICIENCY);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_CHARACTER_UPLEVEL, reply.SerializeAsString()}});
      return true;
    case Outcome::Raised:
      break;
  }
  replies.emplace_back(LOGIC_MSG_L2C_CHARACTER_UPLEVEL, reply.SerializeAsString());
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

LogicServer::Routes LogicServer::CharacterRoutes() {
  Routes routes;
  routes.push_back({LOGIC_MSG_C2L_CHARACTER_UPLEVEL, Stage::Account, &LogicServer::AnswerCharacter});
  routes.push_back({LOGIC_MSG_C2L_UP_MEMORY_POWER_CG, Stage::Account, &LogicServer::AnswerCard});
  return routes;
}

}  // namespace varel::standin
