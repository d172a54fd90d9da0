/*
 * Tells plain config texts from enciphered ones by their outer characters and has core decipher
 * the latter. Failures come out as ConfigError, so callers handle them like other unreadable
 * tables.
 */
#include "config/config_cipher.h"

#include <exception>

#include "config/base_db.h"
#include "core/utils/helpers.h"

namespace varel::game {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

// Only an outer pair of braces marks plain JSON, so "[1]" counts as enciphered.
bool IsEncrypted(std::string_view text) {
  // The byte-order mark goes first, since it would hide white space behind it.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return !text.empty() && !(text.front() == '{' && text.back() == '}');
}

std::string DecryptString(std::string text) {
  // Plain and empty texts return here, so they need no decipher installed.
  if (!IsEncrypted(text)) return text;
  try {
    // Core's helper, also on the tables' worker thread; whatever this reads as enciphered, it does too.
    return Utils::DecryptString(text);
  } catch (const Utils::NoDecipherError&) {
    throw ConfigError("an enciphered config text, and no decipher is installed");
  } catch (const std::exception& e) {
    throw ConfigError(std::string("an enciphered config text does not decipher: ") + e.what());
  }
}

}  // namespace varel::game
