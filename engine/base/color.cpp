/*
 * Converts between float and 8-bit colours, and between colours and their HTML texts. All
 * float-to-byte traffic goes through ToByte, which the Color32 constructor applies per channel;
 * both hex writers build a Color32 first, so they share its clamping and rounding. Parsing runs
 * the other way, from text to Color32 to Color.
 */
#include "engine/base/color.h"

#include <cmath>
#include <cstdio>

#include "engine/base/math.h"

namespace engine {

Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

Color Color::LerpUnclamped(const Color& x, const Color& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Color Color::Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, mathf::Clamp01(t)); }

bool operator==(const Color& x, const Color& y) {
  return Vector4(x.r, x.g, x.b, x.a) == Vector4(y.r, y.g, y.b, y.a);
}

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(mathf::RoundToInt(mathf::Clamp01(v) * 255.0f)); }

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Only `a` is lowered, so `b` must already be in lower case, as the names in kNamed are. Folding
// covers ASCII letters only.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

struct NamedColor {
  std::string_view name;
  Color32 value;
};

// Alpha is left out, so Color32's default of 255 makes each of these opaque.
constexpr NamedColor kNamed[] = {
    {"red", {255, 0, 0}},         {"cyan", {0, 255, 255}},      {"blue", {0, 0, 255}},
    {"darkblue", {0, 0, 160}},    {"lightblue", {173, 216, 230}}, {"purple", {128, 0, 128}},
    {"yellow", {255, 255, 0}},    {"lime", {0, 255, 0}},        {"fuchsia", {255, 0, 255}},
    {"magenta", {255, 0, 255}},   {"white", {255, 255, 255}},   {"silver", {192, 192, 192}},
    {"grey", {128, 128, 128}},    {"gray", {128, 128, 128}},    {"black", {0, 0, 0}},
    {"orange", {255, 165, 0}},    {"brown", {165, 42, 42}},     {"maroon", {128, 0, 0}},
    {"green", {0, 128, 0}},       {"olive", {128, 128, 0}},     {"navy", {0, 0, 128}},
    {"teal", {0, 128, 128}},      {"aqua", {0, 255, 255}},
};

}  // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

bool ParseHtmlColor(std::string_view text, Color& out) {
  for (const auto& named : kNamed) {
    if (EqualsIgnoreCase(text, named.name)) {
      out = Color(named.value);
      return true;
    }
  }
  // Names were tried with the '#' still in place, so "#red" matches none; stripped to "red" it has
  // a valid length but fails on the digit 'r'.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  size_t n = text.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int digits[8];
  for (size_t i = 0; i < n; ++i)
    if ((digits[i] = HexDigit(text[i])) < 0) return false;
  // Alpha starts at 255 and is overwritten only by the 4- and 8-digit forms. With 17 as the factor
  // below, F gives 15 * 17 = 255.
  uint8_t ch[4] = {0, 0, 0, 255};
  if (n <= 4) {
    // A short digit d stands for dd.
    for (size_t i = 0; i < n; ++i) ch[i] = static_cast<uint8_t>(digits[i] * 17);
  } else {
    for (size_t i = 0; i < n / 2; ++i) ch[i] = static_cast<uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
  }
  // `out` is assigned only once every digit has passed, which keeps it untouched on failure.
  out = Color(Color32(ch[0], ch[1], ch[2], ch[3]));
  return true;
}

std::string ToHtmlRGBA(const Color& c) {
  Color32 v(c);
  // Eight digits and the terminating null.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", v.r, v.g, v.b, v.a);
  return buf;
}

std::string ToHtmlRGB(const Color& c) {
  Color32 v(c);
  char buf[7];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", v.r, v.g, v.b);
  return buf;
}

}  // namespace engine
