#include "config/config_cipher.h"

#include <exception>
#include <utility>

#include "config/base_db.h"

namespace varel::game {

engine::RequiredJoin<std::string(const std::string& cipherText)> ConfigDecipher{"ConfigDecipher"};

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

bool IsEncrypted(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return !text.empty() && !(text.front() == '{' && text.back() == '}');
}

std::string DecryptString(std::string text) {
  if (!IsEncrypted(text)) return text;
  if (!ConfigDecipher) throw ConfigError("an enciphered config text, and no decipher is installed");
  try {
    return ConfigDecipher(text);
  } catch (const std::exception& e) {
    throw ConfigError(std::string("an enciphered config text does not decipher: ") + e.what());
  }
}

void SetConfigDecipher(std::function<std::string(const std::string& cipherText)> decipher) {
  ConfigDecipher = std::move(decipher);
}

}  // namespace varel::game
