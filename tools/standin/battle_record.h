#pragma once
// The fight an account has started and not yet reported, kept in its player state ("battleStart": the kind,
// the stage and what the start named besides), so that a result is taken only for the start the server
// answered, once. One fight is under way at a time: a new start replaces the one before.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace varel::standin::battle {

// The kinds of fight the stand-in pays, as kept in the record.
inline constexpr const char* kStory = "story";
inline constexpr const char* kActivity = "activity";
inline constexpr const char* kDaily = "daily";
inline constexpr const char* kRandom = "random";
inline constexpr const char* kSingleTower = "singleTower";
inline constexpr const char* kMultiTower = "multiTower";

// Records the start of a fight of `kind` at `stage`; `offer` tells apart fights of one stage (a random offer's
// creation time), 0 where there is nothing to tell.
void Start(nlohmann::json& player, const std::string& kind, int stage, int64_t offer = 0);
// Spends the start a result reports: true when the account's fight under way is of `kind` at `stage` (and
// `offer`), which is then no longer under way; false, changing nothing, otherwise.
bool TakeStart(nlohmann::json& player, const std::string& kind, int stage, int64_t offer = 0);
// Whether a fight of `kind` may be reported on `stage` at all: its start recorded (for the log's check).
bool Started(const nlohmann::json& player, const std::string& kind, int stage);

// The stars of a stage whose row names no conditions.
inline constexpr size_t kStars = 3;
// The stars a stage may give: the condition ids of its "StarCondition" column ('|' between them).
std::vector<int> StarConditions(const nlohmann::json* row);
// Empty when `stars` are conditions of the stage (at most kStars where it names none), each named once;
// otherwise what is wrong with them.
std::string StarsFault(const nlohmann::json* row, const std::vector<int>& stars);

}  // namespace varel::standin::battle
