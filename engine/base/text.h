#pragma once
// Text helpers. Strings are UTF-8; wherever a rule counts characters or indexes into a text it counts UTF-16
// code units (a character outside the Basic Multilingual Plane counts 2), through the helpers here.
// Malformed UTF-8 reads as one U+FFFD per bad byte.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// A UTF-16 index or length outside the text.
class TextRangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

size_t Utf16Length(std::string_view utf8);
// The text from UTF-16 index `start`, `length` code units long. A surrogate pair cut in half by either end
// gives U+FFFD for the half that is kept. Throws TextRangeError when start or start + length passes the end.
std::string Utf16Substring(std::string_view utf8, size_t start, size_t length);
// From `start` to the end.
std::string Utf16Substring(std::string_view utf8, size_t start);
std::u16string ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view utf16);

// Numbers as the client shows them: the shortest digits that read back as the same value ("1.5", "2", "0.1"
// for 0.1f, "-0"), written plainly while the decimal exponent is at least -4 and below 15 for double (7 for
// float) or below the count of digits, otherwise as "1E+15", "1.5E-05". "NaN", "Infinity", "-Infinity".
std::string FormatNumber(double value);
std::string FormatNumber(float value);
std::string FormatNumber(int64_t value);
std::string FormatNumber(uint64_t value);
// Other integer types, without overload ambiguity.
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int64_t> &&
           !std::is_same_v<T, uint64_t>)
std::string FormatNumber(T value) {
  if constexpr (std::is_signed_v<T>) return FormatNumber(static_cast<int64_t>(value));
  else return FormatNumber(static_cast<uint64_t>(value));
}

// ASCII letters only; other bytes are kept.
std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);
// Strips ASCII white space (space, \t, \n, \v, \f, \r) from both ends / the start / the end.
std::string Trim(std::string_view s);
std::string TrimStart(std::string_view s);
std::string TrimEnd(std::string_view s);
// Every piece between separators, empty ones included ("a,,b" -> "a", "", "b"; "" -> one empty piece).
std::vector<std::string> Split(std::string_view s, char separator);
inline bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
inline bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }
// Replaces every occurrence, left to right, without rescanning replaced text. An empty `from` changes nothing.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

}  // namespace engine
