#pragma once
// Cell readers the mall's records share. Never throw: a part that is no decimal is logged
// with its cell and skipped.
#include <optional>
#include <string>
#include <vector>

namespace varel::game::shop {

// The whole text read as a decimal int; none (logged under `what`) otherwise.
std::optional<int> ParseInt(const std::string& text, const std::string& what);
// The decimal entries of a list cell split at any of `separators`; empty entries skipped.
std::vector<int> Ids(const std::string& cell, const std::string& separators = "|");
// Whether a list cell holds `id` as a whole entry (entries split at "|" and ";").
bool HasId(const std::string& cell, int id);

}  // namespace varel::game::shop
