#pragma once
// The nesting bound of every JSON file the client reads from outside (content, stored data, settings). The
// readers walk what they parse recursively, so a crafted file nested thousands deep would overflow the stack.
#include <string_view>

namespace engine {

// Far above any real file (the deepest shipped template nests about 20).
inline constexpr int kJsonDepthLimit = 128;

// True when no array or object in `text` nests deeper than `limit`. Brackets inside strings do not count;
// the text need not be valid JSON (the parser reports that).
inline bool JsonWithinDepth(std::string_view text, int limit = kJsonDepthLimit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace engine
