#pragma once
// The sample tables of the source tree's assets, read as the logic stand-in's own data (what a server's tables
// would hold): rows by id, their numbers and their "type_id_count" lists.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace varel::standin::tables {

// Row `id` of the table `name` (assets/Resources/Config/<name>.json); null when either is missing. Each table
// is read once, when first asked for, and kept.
const nlohmann::json* Row(const std::string& name, int64_t id);
// Every row of the table, in id order.
std::vector<const nlohmann::json*> Rows(const std::string& name);
// The integer `key` of `row`; 0 when there is no row or the key is no integer.
int64_t Number(const nlohmann::json* row, const char* key);
// The text `key` of `row`; empty when there is no row or the key is no text.
std::string Text(const nlohmann::json* row, const char* key);
// The pieces of a column's text between the `by`s, empty ones included ("" is one empty piece).
std::vector<std::string> Split(const std::string& text, char by);

// The Constant table's row named `id`; null when there is none.
const nlohmann::json* ConstantRow(const std::string& id);
// The "Value" of the Constant table's row named `id`; 0 when there is none.
int64_t ConstantValue(const std::string& id);
// The "ValueStr" of the Constant table's row named `id`; empty when there is none.
std::string ConstantText(const std::string& id);

// An element of the game's lists: a type as the messages number them (1 an item, 3 gold, 4 diamonds), the
// item's id, a count.
struct Element {
  int type = 0, id = 0;
  int64_t count = 0;
};
// "type_id_count" entries joined by '|'; malformed entries and counts below 1 are skipped.
std::vector<Element> Elements(const nlohmann::json* row, const char* key);
// The same of a text in that form.
std::vector<Element> ElementsOf(const std::string& text);
// What a row of the Reward table pays; nullopt when there is no such row or it pays nothing.
std::optional<Element> Reward(int64_t id);
// What a row of the RewardGroup table pays: the Reward rows its "RewardId" names ('|' between them) that pay
// something, in order; none when there is no such row.
std::vector<Element> RewardGroup(int64_t id);

}  // namespace varel::standin::tables
