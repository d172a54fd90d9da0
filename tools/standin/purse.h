#pragma once
// What an account holds and what an answer pays out of it or into it: the gold, diamonds and vitality of the
// player's "initialize" block, its items and its outfit pieces, each change with the push that announces it.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/standin/player_state.h"
#include "tools/standin/sample_tables.h"

namespace varel::standin::state {

// The server's clock: seconds since the epoch, and today as days since the epoch (UTC), the day on which the
// daily lists start afresh.
int64_t Now();
int64_t Today();

// (message id, body) of pushes, in the order they go.
using Pushes = std::vector<std::pair<int, std::string>>;

// The account's record of an outfit piece in "equipments" (the one OutfitPieces reads); null when it has none
// (of a piece no table holds, none).
nlohmann::json* Outfit(nlohmann::json& player, int id);
// The record, entered with no copy when the account has none.
nlohmann::json& OutfitOrNew(nlohmann::json& player, int id);
// The outfit push (l2c_upd_equipment) of a record.
std::string OutfitPush(const nlohmann::json& outfit);
// Whether `id` is an outfit piece of the sample tables (it is then held as an outfit, not as an item).
bool IsOutfit(int id);

// Whether an element can be paid into an account: a count of at least 1, of a kind a purse holds, of what a
// table holds (an item or outfit of an Item or ItemEquip row, a kind of a ResourceEnum row). What cannot be is
// left out of a record the account keeps of what it is owed, so that no answer carries it.
bool Payable(const tables::Element& element);
// A record's list of rewards (a mail's attachments, an exploration sub-event's drops, a tower award's rewards)
// kept as it can be paid: what cannot be left out, the rest each once by its kind and id (KeepRewardsOnce).
template <class Rewards>
void KeepPayable(Rewards& list) {
  const auto unpaid = [](const auto& e) {
    int64_t count = e.ncount();
    if constexpr (requires { e.nextracount(); }) count += e.nextracount();
    return !Payable({e.etype(), e.nid(), count});
  };
  list.erase(std::remove_if(list.begin(), list.end(), unpaid), list.end());
  KeepRewardsOnce(list);
}

class Purse {
 public:
  Purse(nlohmann::json& player, std::string accountName) : player_(player), name_(std::move(accountName)) {}

  // What the account holds of an element: gold (type 3), diamonds (4 free and paid together, 5 paid, 6 free),
  // vitality (7), an item's or an outfit piece's count (1); 0 for another kind.
  int64_t Holds(int type, int id) const;
  // Pays every element out of the account, diamonds from the free ones first; false, changing nothing, when
  // one is short, counts below 1 or is of a kind it cannot pay with.
  bool Take(const std::vector<tables::Element>& cost);
  // Pays an element into the account (diamonds as free ones); false, changing nothing, for a kind it cannot
  // hold or a count below 1, and for what no table holds (an item or outfit of no Item or ItemEquip row, a kind
  // of no ResourceEnum row), which is said once in the log for each purse.
  bool Give(const tables::Element& element);
  // The pushes of the changes made so far, handed over once.
  Pushes TakePushes() { return std::exchange(pushes_, {}); }

 private:
  nlohmann::json& player_;
  std::string name_;
  Pushes pushes_;
  std::set<std::pair<int, int>> unknown_;  // what no table holds, said once
};

}  // namespace varel::standin::state
