#include "tools/standin/log_text.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace varel::standin {

namespace {

std::string Hex(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", c);
    out += escape;
  }
  return out;
}

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the sound UTF-8 sequence at `at` (0 when it is none): no overlong form, no surrogate, nothing
// past U+10FFFF.
size_t SequenceAt(std::string_view text, size_t at) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const size_t left = text.size() - at;
  const unsigned char lead = b(0);
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && Continuation(b(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !Continuation(b(1)) || !Continuation(b(2))) return 0;
    if ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) >= 0xA0)) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !Continuation(b(1)) || !Continuation(b(2)) || !Continuation(b(3))) return 0;
    if ((lead == 0xF0 && b(1) < 0x90) || (lead == 0xF4 && b(1) >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

char32_t CodePoint(std::string_view sequence) {
  const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
  switch (sequence.size()) {
    case 2:
      return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
      return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
      return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

}  // namespace

// The Unicode library's tables, so that the set follows Unicode's versions rather than a list of our own.
bool InvisibleCharacter(char32_t c) {
  const auto point = static_cast<UChar32>(c);
  return u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_charType(point) == U_FORMAT_CHAR;
}

bool BeginsWithCombiningMark(std::string_view text) {
  // No ASCII character is a mark.
  const size_t length = text.empty() || static_cast<unsigned char>(text[0]) < 0x80 ? 0 : SequenceAt(text, 0);
  return length > 0 && (U_GET_GC_MASK(static_cast<UChar32>(CodePoint(text.substr(0, length)))) & U_GC_M_MASK) != 0;
}

std::string Composed(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  std::string out;
  if (U_SUCCESS(status)) {
    icu::StringByteSink<std::string> sink(&out);
    nfc->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr, status);
  }
  if (U_FAILURE(status)) throw std::runtime_error(std::string("composing a text failed: ") + u_errorName(status));
  return out;
}

std::string LogText(std::string_view text, size_t limit) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    std::string unit;
    size_t used = 1;
    if (c == '\n') {
      unit = "\\n";
    } else if (c == '\r') {
      unit = "\\r";
    } else if (c == '\t') {
      unit = "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      unit = Hex(text.substr(at, 1));
    } else if (c < 0x80) {
      unit = std::string(1, static_cast<char>(c));
    } else if (size_t length = SequenceAt(text, at); length == 0) {
      unit = Hex(text.substr(at, 1));
    } else {
      used = length;
      const std::string_view sequence = text.substr(at, length);
      // The C1 controls and the line and paragraph separators end a line too; an invisible character hides
      // itself or turns the rest of the line around.
      const char32_t point = CodePoint(sequence);
      const bool control =
          (point >= 0x80 && point <= 0x9F) || point == 0x2028 || point == 0x2029 || InvisibleCharacter(point);
      unit = control ? Hex(sequence) : std::string(sequence);
    }
    if (out.size() + unit.size() > limit) {
      out += "...(" + std::to_string(text.size()) + " bytes)";
      return out;
    }
    out += unit;
    at += used;
  }
  return out;
}

std::string LogKind(std::string_view why) {
  constexpr size_t kKindBytes = 160;
  // Whatever a client's text holds, quotes of its own among them, lies between the first quote and the last.
  const size_t open = why.find('"'), close = why.rfind('"');
  std::string kind;
  for (size_t at = 0; at < why.size() && kind.size() < kKindBytes;) {
    if (open != std::string_view::npos && at == open && close > open) {
      kind += "\"\"";
      at = close + 1;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(why[at]))) {
      kind += '#';
      while (at < why.size() && std::isdigit(static_cast<unsigned char>(why[at]))) ++at;
      continue;
    }
    kind += why[at++];
  }
  return kind;
}

}  // namespace varel::standin
