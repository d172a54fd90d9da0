#pragma once
// Splitting of the stage tables' list texts (every piece kept, empty ones too), and the test of a table's
// name that becomes part of a resource path.
#include <string>
#include <string_view>
#include <vector>

namespace varel::game::battle_text {

inline std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// A name from a table that goes into a resource path must stay inside its folder: no "..", no absolute
// path, no empty or stray separators, no drive or backslash.
inline bool SafePathPiece(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\\') != std::string_view::npos ||
      name.find(':') != std::string_view::npos || name.find("//") != std::string_view::npos)
    return false;
  for (const auto& piece : Split(name, '/'))
    if (piece == ".." || piece == ".") return false;
  return true;
}

}  // namespace varel::game::battle_text
