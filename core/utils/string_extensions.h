#pragma once
// Line breaks of table texts.
#include <string>

namespace varel::game {

class StringExtensions {
 public:
  StringExtensions() = delete;
  // `str` with every backslash-n pair replaced by a line feed.
  static std::string ReturnText(const std::string& str);
};

}  // namespace varel::game
