#pragma once
// Splitting of the stage tables' list texts: every piece kept, empty ones too.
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

}  // namespace varel::game::battle_text
