#pragma once
// Texts packed into short printable strings (UTF-8, gzip, Base64) and back; and two operations that measure a
// text with a UI text component's own layout before showing it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
class Text;
}

// A gzip step that failed; carries the failing step's message.
class StringUtilsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StringUtils {
 public:
  StringUtils() = delete;

  // Base64 of the gzip stream of the text's UTF-8 bytes.
  static std::string CompressString(const std::string& str);
  // The reverse. Throws engine::crypto::CryptoError for text that is not Base64, StringUtilsError for bytes that are
  // not a gzip stream. Bytes that are not UTF-8 read as U+FFFD.
  static std::string DecompressString(const std::string& str);
  // One gzip member at the default level. Safe from any thread.
  static std::vector<uint8_t> Compress(const std::vector<uint8_t>& data);
  // The content of a gzip stream (members one after another are read in turn). Throws StringUtilsError.
  static std::vector<uint8_t> Decompress(const std::vector<uint8_t>& data);
};

class TextExtension {
 public:
  TextExtension() = delete;

  // Shows `value`, or, when the component's rectangle shows fewer of its characters (UTF-16 units) than it
  // has, the shown ones but the last followed by "..."; true when it was cut.
  static bool SetTextWithEllipsis(engine::Text* component, const std::string& value);
  // Shows `value` centred when it takes one line in the component's rectangle, left-aligned (vertically
  // centred) when it takes more.
  static void SetDynamicAlignment(engine::Text* component, const std::string& value);
};
