#pragma once
// An authoring aid for article files: one request to a web translation service (simplified to
// traditional Chinese), and three small Chinese-text helpers. Not used by any screen.
#include <optional>
#include <string>
#include <vector>

namespace varel::game {

struct Translation {
  std::string src;
  std::string dst;
};

struct TranslationResult {
  std::string Error_code;
  std::string Error_msg;
  std::string from;
  std::string to;
  std::string Query;
  std::vector<Translation> trans_result;

  // Keys matched without regard to case; null for a text that is not a JSON object.
  static std::optional<TranslationResult> FromJson(const std::string& text);
};

class ChineseStringUtility {
 public:
  static constexpr int LOCALE_SYSTEM_DEFAULT = 2048;
  static constexpr int LCMAP_SIMPLIFIED_CHINESE = 33554432;
  static constexpr int LCMAP_TRADITIONAL_CHINESE = 67108864;
  static constexpr double kTimeoutSeconds = 6.0;

  // The service: its host ("http://name:port"), the app id and the signing key. Empty until the tool's
  // user sets them; the key is never logged.
  struct Settings {
    std::string host;
    std::string appId;
    std::string key;
  };
  static Settings& settings();

  // One request; null (logged) when it fails, times out or answers something that is not JSON.
  static std::optional<TranslationResult> Location(const std::string& from, const std::string& to,
                                                   const std::string& src);
  // The same with a given salt (the request's own is random).
  static std::optional<TranslationResult> Location(const std::string& from, const std::string& to,
                                                   const std::string& src, const std::string& salt);
  // Lower-case hex MD5 of the text's UTF-8 bytes.
  static std::string EncryptString(const std::string& text);
  // Need a build with VAREL_OPENCC; without it they throw std::logic_error ("not supported").
  static std::string ToSimplified(const std::string& source);
  static std::string ToTraditional(const std::string& source);
  // True when some character takes exactly two bytes in GB2312 (a Chinese character).
  static bool WordsIScn(const std::string& words);
  // Form encoding of a query value: UTF-8 bytes, a space as "+".
  static std::string UrlEncode(const std::string& text);
};

}  // namespace varel::game
