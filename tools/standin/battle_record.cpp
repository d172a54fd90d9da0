// The fight under way kept in the account, and the stars a stage may give (battle_record.h).
#include "tools/standin/battle_record.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "tools/standin/player_state.h"
#include "tools/standin/sample_tables.h"

namespace varel::standin::battle {

using nlohmann::json;

namespace {
// A fight's record has one slot in the player JSON: Start fills it, Started compares it without
// changing it, and TakeStart erases it on a match, so a repeated result finds nothing. StarsFault
// works apart from that record, testing reported stars against the ids StarConditions parses from
// the table row.
constexpr const char* kKey = "battleStart";
}

void Start(json& player, const std::string& kind, int stage, int64_t offer) {
  player[kKey] = {{"kind", kind}, {"stage", stage}, {"offer", offer}};
}

bool Started(const json& player, const std::string& kind, int stage) {
  // The const operator[] of nlohmann::json requires the key to exist, so contains must come first.
  if (!player.is_object() || !player.contains(kKey) || !player[kKey].is_object()) return false;
  const json& start = player[kKey];
  return state::Text(start, "kind") == kind && state::IsId(start, "stage", stage);
}

bool TakeStart(json& player, const std::string& kind, int stage, int64_t offer) {
  // Started goes first because operator[] on a mutable json would insert a null entry for an
  // absent key.
  if (!Started(player, kind, stage) || state::Field64(player[kKey], "offer") != offer) return false;
  player.erase(kKey);
  return true;
}

std::vector<int> StarConditions(const json* row) {
  std::vector<int> ids;
  // "4||7" gives {4, 7}; atoi turns a part without leading digits into 0.
  for (const std::string& part : tables::Split(tables::Text(row, "StarCondition"), '|'))
    if (!part.empty()) ids.push_back(std::atoi(part.c_str()));
  return ids;
}

std::string StarsFault(const json* row, const std::vector<int>& stars) {
  const std::vector<int> conditions = StarConditions(row);
  std::set<int> named;
  for (int star : stars) {
    if (!conditions.empty() && std::find(conditions.begin(), conditions.end(), star) == conditions.end())
      return "star " + std::to_string(star) + ", not a condition of the stage's " + std::to_string(conditions.size());
    // Distinct stars drawn from the conditions cannot outnumber them, so only a row without
    // conditions needs the count check below.
    if (!named.insert(star).second) return "star " + std::to_string(star) + " named twice";
  }
  // A row that names no conditions has the game's three stars.
  if (conditions.empty() && stars.size() > kStars)
    return std::to_string(stars.size()) + " stars on a stage of " + std::to_string(kStars);
  return {};
}

}  // namespace varel::standin::battle
