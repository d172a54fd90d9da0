#pragma once
// Colours: linear float RGBA for maths, 8-bit RGBA for storage, and the HTML-style hex texts both come from.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Color32;

struct Color {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  explicit Color(const Color32& c);

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  static Color LerpUnclamped(const Color& a, const Color& b, float t);
  // t clamped to [0, 1].
  static Color Lerp(const Color& a, const Color& b, float t);
  // The same colour with another alpha.
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  friend constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
  }
  // Component-wise product (tinting).
  friend constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend constexpr Color operator*(float s, const Color& x) { return x * s; }
  friend constexpr Color operator/(const Color& x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
  // Equal within 1e-5 (as vectors are).
  friend bool operator==(const Color& x, const Color& y);
};


struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  // Each channel clamped to [0, 1], scaled to 0..255 and rounded.
  explicit Color32(const Color& c);

  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// Reads "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (the '#' optional, hex digits in either case) and the names
// red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, magenta, white, silver, grey, gray,
// black, orange, brown, maroon, green, olive, navy, teal, aqua (any case). Missing alpha is opaque.
// Returns false and leaves `out` untouched for anything else.
bool ParseHtmlColor(std::string_view text, Color& out);

// "RRGGBBAA" and "RRGGBB" in upper-case hex, through Color32.
std::string ToHtmlRGBA(const Color& c);
std::string ToHtmlRGB(const Color& c);

}  // namespace engine
