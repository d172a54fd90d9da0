/*
 * Changes what an account holds directly in its JSON and queues the push that announces each
 * change. A payment is checked whole before its first write, so a refused cost leaves the account
 * as it was; rewards are checked one at a time. Items and outfit pieces share one element type and
 * are told apart by the ItemEquip table, while currencies and vitality are changed in a copy of
 * the "initialize" block that counts only once KeepPlayerState writes it back. Pushes gather in
 * the purse until TakePushes hands them over.
 */
#include "tools/standin/purse.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/log_text.h"
#include "tools/standin/player_state.h"

namespace varel::standin::state {

namespace {

using nlohmann::json;

// An outfit's number as kept: none below 0.
int NumberOf(const json& record, const char* key) { return state::Field(record, key, 0, 0); }

}  // namespace

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Whole days by integer division: second 172799 is still day 1, second 172800 begins day 2.
int64_t Today() { return Now() / 86400; }

// Each contains comes before operator[], which on a non-const object would insert a null entry.
// The pointer aims into the "equipments" array, so it is good only until that array grows or is
// replaced.
json* Outfit(json& player, int id) {
  // The entry OutfitPieces reads: a piece no table holds is none the account holds.
  if (!IsOutfit(id) || !player.contains("equipments") || !player["equipments"].is_array()) return nullptr;
  for (auto& entry : player["equipments"])
    if (IsId(entry, "id", id)) return &entry;
  return nullptr;
}

// Expects an id that IsOutfit accepts, as Give checks first: for another id Outfit finds nothing,
// and each call would append one more record.
json& OutfitOrNew(json& player, int id) {
  if (json* held = Outfit(player, id)) return *held;
  if (!player.contains("equipments") || !player["equipments"].is_array()) player["equipments"] = json::array();
  // A new outfit starts at level 1 and skill stage 1.
  player["equipments"].push_back({{"id", id}, {"level", 1}, {"stage", 1}, {"count", 0}});
  return player["equipments"].back();
}

// A field the record lacks goes out as 0, such as the exp and stars of a record OutfitOrNew has
// just made; so does a negative one.
std::string OutfitPush(const json& outfit) {
  l2c_upd_equipment update;
  update.set_id(NumberOf(outfit, "id"));
  update.set_level(NumberOf(outfit, "level"));
  update.set_exp(NumberOf(outfit, "exp"));
  update.set_stars(NumberOf(outfit, "stars"));
  update.set_stage(NumberOf(outfit, "stage"));
  update.set_count(NumberOf(outfit, "count"));
  return update.SerializeAsString();
}

bool IsOutfit(int id) { return tables::Row("ItemEquip", id) != nullptr; }

int64_t Purse::Holds(int type, int id) const {
  if (type == GAME_ELE_T_ITEM) {
    if (!IsOutfit(id)) return CountOf(player_, id);
    const json* outfit = Outfit(player_, id);
    return outfit ? NumberOf(*outfit, "count") : 0;
  }
  const l2c_initialize purse = PlayerState(player_);
  switch (type) {
    case GAME_ELE_T_COIN: return purse.money();
    // Widened before adding, since two int32 amounts near their maximum would overflow as ints.
    case GAME_ELE_T_DIAMOND: return int64_t{purse.free_diamond()} + purse.diamond();
    case GAME_ELE_T_RECHARGE_DIAMOND: return purse.diamond();
    case GAME_ELE_T_FREE_DIAMOND: return purse.free_diamond();
    case GAME_ELE_T_VITALITY: return purse.vitality();
    default: return 0;
  }
}

bool Purse::Take(const std::vector<tables::Element>& cost) {
  // Summed per kind first, so that two entries of one kind cannot each pass alone.
  std::map<std::pair<int, int>, int64_t> wanted;
  for (const auto& e : cost) {
    if (e.count < 1) return false;
    // The id counts only for items; currency entries with different ids fall into one sum.
    int64_t& sum = wanted[{e.type, e.type == GAME_ELE_T_ITEM ? e.id : 0}];
    // Saturates, because a sum that wrapped to a negative would pass the check against what is
    // held.
    sum = Plus64(sum, e.count);
  }
  for (const auto& [kind, count] : wanted) {
    const bool payable = kind.first == GAME_ELE_T_ITEM || kind.first == GAME_ELE_T_COIN ||
                         kind.first == GAME_ELE_T_DIAMOND || kind.first == GAME_ELE_T_RECHARGE_DIAMOND ||
                         kind.first == GAME_ELE_T_FREE_DIAMOND || kind.first == GAME_ELE_T_VITALITY;
    if (!payable || Holds(kind.first, kind.second) < count) return false;
  }
  // Diamonds of any kind together must be held too.
  int64_t diamonds = 0;
  // With 50 free and 50 paid diamonds, a cost of 80 of any kind and 50 paid ones passes kind by
  // kind, but the total of 130 exceeds the 100 held and is refused.
  for (const auto& [kind, count] : wanted)
    if (kind.first == GAME_ELE_T_DIAMOND || kind.first == GAME_ELE_T_RECHARGE_DIAMOND ||
        kind.first == GAME_ELE_T_FREE_DIAMOND)
      diamonds = Plus64(diamonds, count);
  if (diamonds > Holds(GAME_ELE_T_DIAMOND, 0)) return false;
  bool currency = false;
  // One copy takes all the currency changes of the cost, so they are written once and announced by
  // a single player push after those of items and outfits.
  l2c_initialize purse = PlayerState(player_);
  for (const auto& [kind, count] : wanted) {
    switch (kind.first) {
      case GAME_ELE_T_ITEM:
        if (IsOutfit(kind.second)) {
          // The pointer cannot be null here: the check above found at least one copy, and Holds
          // gives 0 for a piece without a record.
          json& outfit = *Outfit(player_, kind.second);
          outfit["count"] = Plus(NumberOf(outfit, "count"), -int64_t{count});
          pushes_.emplace_back(LOGIC_MSG_L2C_UPD_EQUIPMENT, OutfitPush(outfit));
        } else {
          pushes_.emplace_back(LOGIC_MSG_L2C_UPD_ITEM, ItemChange(player_, kind.second, -count));
        }
        break;
      case GAME_ELE_T_COIN: purse.set_money(purse.money() - count); currency = true; break;
      case GAME_ELE_T_RECHARGE_DIAMOND: purse.set_diamond(static_cast<int32_t>(purse.diamond() - count)); currency = true; break;
      case GAME_ELE_T_FREE_DIAMOND: purse.set_free_diamond(static_cast<int32_t>(purse.free_diamond() - count)); currency = true; break;
      case GAME_ELE_T_VITALITY: purse.set_vitality(static_cast<int32_t>(purse.vitality() - count)); currency = true; break;
      default: {  // diamonds: the free ones first
        // A cost of 30 with 20 free and 50 paid takes 20 free and 10 paid, leaving 0 and 40. A
        // negative free balance counts as 0, so it does not raise the paid share.
        const int64_t fromFree = std::min<int64_t>(count, std::max(0, purse.free_diamond()));
        purse.set_free_diamond(static_cast<int32_t>(purse.free_diamond() - fromFree));
        purse.set_diamond(static_cast<int32_t>(purse.diamond() - (count - fromFree)));
        currency = true;
      }
    }
  }
  if (currency) {
    KeepPlayerState(player_, purse);
    pushes_.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPush(purse, name_));
  }
  return true;
}

namespace {

// Whether a table holds what the element names: an item or outfit by its row, another kind by its ResourceEnum
// row.
bool Known(const tables::Element& e) {
  if (e.type == GAME_ELE_T_ITEM) return IsOutfit(e.id) || tables::Row("Item", e.id);
  return tables::Row("ResourceEnum", e.type) != nullptr;
}

// Must agree with the switch in Give: a kind accepted here but not there would pass Payable and
// then not be paid.
bool HeldKind(int type) {
  switch (type) {
    case GAME_ELE_T_ITEM:
    case GAME_ELE_T_COIN:
    case GAME_ELE_T_DIAMOND:
    case GAME_ELE_T_FREE_DIAMOND:
    case GAME_ELE_T_RECHARGE_DIAMOND:
    case GAME_ELE_T_VITALITY: return true;
    default: return false;
  }
}

}  // namespace

bool Payable(const tables::Element& e) { return e.count >= 1 && HeldKind(e.type) && Known(e); }

bool Purse::Give(const tables::Element& e) {
  if (e.count < 1) return false;
  // A list on file may name anything: what no table holds is no item or currency of the game's, and would be
  // kept and pushed to a client that cannot show it.
  const bool item = e.type == GAME_ELE_T_ITEM;
  if (!Known(e)) {
    // The set lets the warning through only on first insertion. Kinds other than items are stored
    // with id 0, so each is logged once whatever ids come with it.
    if (unknown_.insert({e.type, item ? e.id : 0}).second)
      engine::console::Warning("logicStandIn: " +
                               (item ? "item " + std::to_string(e.id) : "an element of kind " + std::to_string(e.type)) +
                               ", which no table holds, left out of what account \"" + LogText(name_) + "\" is paid");
    return false;
  }
  if (item) {
    if (IsOutfit(e.id)) {
      // A first copy creates the record with count 0, and the line below raises it.
      json& outfit = OutfitOrNew(player_, e.id);
      outfit["count"] = Plus(NumberOf(outfit, "count"), e.count);
      pushes_.emplace_back(LOGIC_MSG_L2C_UPD_EQUIPMENT, OutfitPush(outfit));
    } else {
      pushes_.emplace_back(LOGIC_MSG_L2C_UPD_ITEM, ItemChange(player_, e.id, e.count));
    }
    return true;
  }
  l2c_initialize purse = PlayerState(player_);
  switch (e.type) {
    case GAME_ELE_T_COIN: purse.set_money(Plus64(purse.money(), e.count)); break;
    case GAME_ELE_T_DIAMOND:
    case GAME_ELE_T_FREE_DIAMOND: purse.set_free_diamond(Plus(purse.free_diamond(), e.count)); break;
    case GAME_ELE_T_RECHARGE_DIAMOND: purse.set_diamond(Plus(purse.diamond(), e.count)); break;
    case GAME_ELE_T_VITALITY: purse.set_vitality(Plus(purse.vitality(), e.count)); break;
    // A kind may have a ResourceEnum row and still not be kept by a purse; returning here skips
    // both the write and the push.
    default: return false;
  }
  KeepPlayerState(player_, purse);
  pushes_.emplace_back(LOGIC_MSG_L2C_UPD_PLAYER, PlayerPush(purse, name_));
  return true;
}

}  // namespace varel::standin::state
