/*
 * Turns text cells into numbers, with ParseInt as the single strict reader that Ids and, through
 * it, HasId build on. A bad part is logged and left out while the rest of the cell is still read.
 */
#include "game/shop/shop_text.h"

#include <charconv>

#include "engine/base/log.h"

namespace varel::game::shop {

std::optional<int> ParseInt(const std::string& text, const std::string& what) {
  int value = 0;
  // from_chars takes a minus sign but no plus sign or leading space. "12a" stops at the a and
  // fails the end check; a number too large for int fails through ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    engine::console::Error("ShoppingMall: \"" + text + "\" in " + what + " is no number");
    return std::nullopt;
  }
  return value;
}

std::vector<int> Ids(const std::string& cell, const std::string& separators) {
  std::vector<int> out;
  size_t start = 0;
  // The bound includes size() so that a cell ending in a separator is read to its end; substr at
  // size() gives an empty part. "3||7|" yields 3 and 7.
  while (start <= cell.size()) {
    size_t at = cell.find_first_of(separators, start);
    std::string part = cell.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (!part.empty())
      if (auto value = ParseInt(part, "\"" + cell + "\"")) out.push_back(*value);
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

// Compares whole numbers, not text: "12|3;45" holds 3 but not 4.
bool HasId(const std::string& cell, int id) {
  for (int entry : Ids(cell, "|;"))
    if (entry == id) return true;
  return false;
}

}  // namespace varel::game::shop
