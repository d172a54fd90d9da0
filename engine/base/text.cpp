/*
 * Handles UTF-8 text whose positions and lengths are counted in UTF-16 units, formats numbers, and
 * does byte-wise trimming, case changes, splitting and replacing. The UTF-16 functions that read
 * UTF-8 step through it with DecodeUtf8, so they agree on how many units a malformed byte takes.
 * Lengths are found by scanning, so each substring call walks the text at least once. The
 * floating-point overloads share one layout routine and differ in the precision they pass.
 */
#include "engine/base/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `pos` and advances past it; a malformed sequence yields U+FFFD for its first byte.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
  // Plain char may be signed, so bytes are widened as unsigned before the range tests.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  // The caller must pass pos below s.size(). Every path advances pos by at least one, which is
  // what ends the callers' loops.
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  size_t need;
  char32_t cp, min;
  if (b0 >= 0xC2 && b0 <= 0xDF) need = 1, cp = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) need = 2, cp = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) need = 3, cp = b0 & 0x07, min = 0x10000;
  else {
    ++pos;
    return kReplacement;
  }
  // Only the first byte is consumed, so the rest is decoded afresh: a text ending in E2 82 gives
  // two replacement characters, not one.
  if (pos + need >= s.size()) {  // cut short by the end
    ++pos;
    return kReplacement;
  }
  for (size_t i = 1; i <= need; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, below the 0x800 minimum for three bytes),
  // values past the Unicode range, and encoded surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += need + 1;
  return cp;
}

// Does not check for surrogates; FromUtf16 replaces lone ones before calling.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Code points from 0x10000 up take a surrogate pair in UTF-16, hence two units.
size_t Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

// Lays out the shortest round-trip digits of a finite value the way the client's number texts read.
// `precision` is the digit count below which large values stay in plain notation.
template <class F>
std::string FormatFloating(F value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  std::string out;
  // The sign is written before the zero test, so negative zero reads "-0".
  if (std::signbit(value)) out += '-';
  if (value == 0) return out + "0";

  char buf[64];
  // Without a precision argument to_chars gives the fewest digits that read back to the same F, so
  // 0.1f yields "1e-01" and not the longer digits of its double value.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // "d.ddde+XX"
  size_t e = sci.find('e');
  std::string digits;
  for (char ch : sci.substr(0, e))
    if (ch != '.') digits += ch;
  int exponent = 0;
  // from_chars does not accept a leading plus sign, so it is skipped; a minus is left for it to
  // parse.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);

  int n = static_cast<int>(digits.size());
  int scale = exponent + 1;  // digits before the decimal point
  // For 1234.5 the digits are "12345" and scale is 4, giving plain notation. A double of 1e15 has
  // scale 16, above 15, and reads "1E+15"; 0.0001 has scale -3 and stays plain, while 0.00001
  // reads "1E-05".
  if (scale > std::max(n, precision) || scale < -3) {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    int mag = std::abs(exponent);
    if (mag < 10) out += '0';
    out += std::to_string(mag);
  } else if (scale > 0) {
    if (n <= scale) {
      out += digits;
      out.append(static_cast<size_t>(scale - n), '0');
    } else {
      out.append(digits, 0, static_cast<size_t>(scale));
      out += '.';
      out.append(digits, static_cast<size_t>(scale));
    }
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-scale), '0');
    out += digits;
  }
  return out;
}

// Matches only the ASCII space and the codes from tab to carriage return, so trimming never cuts
// into a multi-byte character.
bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

}  // namespace

size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t pos = 0; pos < utf8.size();) units += Units(DecodeUtf8(utf8, pos));
  return units;
}

std::string Utf16Substring(std::string_view utf8, size_t start, size_t length) {
  size_t total = Utf16Length(utf8);
  // Comparing length with total - start, after start is known to be within the text, avoids
  // overflow in start + length.
  if (start > total || length > total - start)
    throw TextRangeError("Utf16Substring: [" + std::to_string(start) + ", +" + std::to_string(length) +
                         ") is outside a text of length " + std::to_string(total));
  size_t end = start + length;
  std::string out;
  size_t index = 0;
  for (size_t pos = 0; pos < utf8.size() && index < end;) {
    size_t from = pos;
    char32_t cp = DecodeUtf8(utf8, pos);
    size_t next = index + Units(cp);
    // The character at units [index, next) is kept if it overlaps [start, end). In a text of "a",
    // U+1F600 and "b", the range 0 to 2 covers "a" and half the pair, so the result is "a" and
    // U+FFFD.
    if (std::max(index, start) < std::min(next, end)) {
      if (index < start || next > end) AppendUtf8(out, kReplacement);  // one half of a surrogate pair
      else if (cp == kReplacement) AppendUtf8(out, cp);
      else out.append(utf8.substr(from, pos - from));
    }
    index = next;
  }
  return out;
}

std::string Utf16Substring(std::string_view utf8, size_t start) {
  size_t total = Utf16Length(utf8);
  if (start > total)
    throw TextRangeError("Utf16Substring: start " + std::to_string(start) + " is past a text of length " +
                         std::to_string(total));
  return Utf16Substring(utf8, start, total - start);
}

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  // A sequence never yields more units than it has bytes, so this reserve is enough.
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = DecodeUtf8(utf8, pos);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200,
      // give 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t u = utf16[i];
    // A high surrogate is joined only with a low one right after it; any other surrogate becomes
    // U+FFFD and the next unit is handled on its own.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::string FormatNumber(double value) { return FormatFloating(value, 15); }
std::string FormatNumber(float value) { return FormatFloating(value, 7); }

std::string FormatNumber(int64_t value) {
  // Room enough for the longest 64-bit value, 20 characters with its sign.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::string FormatNumber(uint64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

// Changes ASCII letters only, whatever the locale; the bytes of multi-byte UTF-8 characters pass
// through untouched.
std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

std::string TrimStart(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimEnd(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsSpace(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n && IsSpace(s[i])) ++i;
  while (n > i && IsSpace(s[n - 1])) --n;
  return std::string(s.substr(i, n - i));
}

// Always returns one part more than there are separators, keeping empty ones: "a,,b" gives "a", ""
// and "b", and an empty text gives one empty part.
std::vector<std::string> Split(std::string_view s, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    size_t at = s.find(separator, from);
    if (at == std::string_view::npos) {
      parts.emplace_back(s.substr(from));
      return parts;
    }
    parts.emplace_back(s.substr(from, at - from));
    from = at + 1;
  }
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern matches at every position without advancing pos, so the loop below would
  // never end.
  if (from.empty()) return std::string(s);
  std::string out;
  size_t pos = 0;
  // Matches are taken left to right without overlap, and inserted text is not searched again:
  // replacing "aa" with "b" in "aaa" gives "ba".
  for (size_t at; (at = s.find(from, pos)) != std::string_view::npos; pos = at + from.size()) {
    out.append(s.substr(pos, at - pos));
    out.append(to);
  }
  out.append(s.substr(pos));
  return out;
}

}  // namespace engine
