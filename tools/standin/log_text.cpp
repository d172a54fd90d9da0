#include "tools/standin/log_text.h"

#include <cctype>
#include <cstdio>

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

// The format characters (Unicode's category Cf): invisible, or steering the direction of what follows them.
struct Range {
  char32_t first, last;
};
constexpr Range kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

}  // namespace

bool FormatCharacter(char32_t c) {
  for (const Range& r : kFormatCharacters)
    if (c >= r.first && c <= r.last) return true;
  return false;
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
      // The C1 controls and the line and paragraph separators end a line too; a format character hides itself
      // or turns the rest of the line around.
      const char32_t point = CodePoint(sequence);
      const bool control =
          (point >= 0x80 && point <= 0x9F) || point == 0x2028 || point == 0x2029 || FormatCharacter(point);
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
