/*
 * Checks colour parsing, formatting and arithmetic, and gradient evaluation, against worked
 * values. Text and byte results are compared exactly, while blended channels go through one helper
 * with a small tolerance. Each test builds its own colours and gradients, so the tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/base/color.h"
#include "engine/base/gradient.h"

namespace engine {
namespace {

void ExpectColor(const Color& c, float r, float g, float b, float a, float eps = 1e-5f) {
  EXPECT_NEAR(c.r, r, eps);
  EXPECT_NEAR(c.g, g, eps);
  EXPECT_NEAR(c.b, b, eps);
  EXPECT_NEAR(c.a, a, eps);
}

TEST(Color, ParseHtmlColorTable) {
  // Three or four digits are doubled, so #f008 gives alpha 0x88, and text without alpha gets 255.
  // The # may be left out, names ignore case, and the name green means 128, not 255.
  struct Case {
    const char* text;
    bool ok;
    Color32 value;
  } cases[] = {
      {"#F00", true, {255, 0, 0, 255}},          {"#f008", true, {255, 0, 0, 0x88}},
      {"#FF8000", true, {255, 128, 0, 255}},     {"#ff800080", true, {255, 128, 0, 128}},
      {"00FF00", true, {0, 255, 0, 255}},        {"abc", true, {0xAA, 0xBB, 0xCC, 255}},
      {"red", true, {255, 0, 0, 255}},           {"White", true, {255, 255, 255, 255}},
      {"BLACK", true, {0, 0, 0, 255}},           {"green", true, {0, 128, 0, 255}},
      {"yellow", true, {255, 255, 0, 255}},      {"#GG0000", false, {}},
      {"", false, {}},                           {"#", false, {}},
      {"#12345", false, {}},                     {"#123456789", false, {}},
      {"notacolour", false, {}},                 {" #FFF", false, {}},
      {"##FFF", false, {}},
  };
  for (const auto& c : cases) {
    // No accepted row yields this grey, so a refused parse that still wrote to the output would
    // show up.
    Color out(0.25f, 0.25f, 0.25f, 0.25f);
    EXPECT_EQ(ParseHtmlColor(c.text, out), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(Color32(out), c.value) << c.text;
    else EXPECT_EQ(out, Color(0.25f, 0.25f, 0.25f, 0.25f)) << c.text << " must leave the output alone";
  }
}

TEST(Color, HtmlTextAndByteConversions) {
  EXPECT_EQ(ToHtmlRGBA(Color(1, 0.5f, 0, 1)), "FF8000FF");  // 127.5 rounds to even
  EXPECT_EQ(ToHtmlRGBA(Color::clear()), "00000000");
  EXPECT_EQ(ToHtmlRGBA(Color::yellow()), "FFEB04FF");
  EXPECT_EQ(ToHtmlRGBA(Color(2, -1, 0.2f, 0.5f)), "FF003380");  // clamped
  EXPECT_EQ(ToHtmlRGB(Color::white()), "FFFFFF");
  for (int v = 0; v < 256; ++v) {
    auto b = static_cast<uint8_t>(v);
    Color32 c(b, b, b, b);
    ASSERT_EQ(Color32(Color(c)), c) << v;
  }
  Color parsed;
  // 0.2, 0.4, 0.6 and 0.8 are 51, 102, 153 and 204 out of 255, so the trip through bytes loses
  // nothing; 0.5 would come back as 128/255.
  ASSERT_TRUE(ParseHtmlColor("#" + ToHtmlRGBA(Color(0.2f, 0.4f, 0.6f, 0.8f)), parsed));
  EXPECT_EQ(parsed, Color(0.2f, 0.4f, 0.6f, 0.8f));
}

TEST(Color, ArithmeticAndLerp) {
  ExpectColor(Color::Lerp(Color::black(), Color::white(), 0.25f), 0.25f, 0.25f, 0.25f, 1);
  ExpectColor(Color::Lerp(Color::black(), Color::white(), 3), 1, 1, 1, 1);
  ExpectColor(Color::white() * Color(0.5f, 0.25f, 1, 0.5f), 0.5f, 0.25f, 1, 0.5f);
  // Sums are not clamped: both alphas are 1, so the result has alpha 2.
  ExpectColor(Color::red() + Color::blue(), 1, 0, 1, 2);
  ExpectColor(Color::gray() * 2, 1, 1, 1, 2);
  EXPECT_EQ(Color::red().WithAlpha(0), Color(1, 0, 0, 0));
  EXPECT_NE(Color::red(), Color::green());
}

TEST(Gradient, BlendInterpolatesColourAndAlphaSeparately) {
  Gradient g({{Color::red(), 0}, {Color::blue(), 1}}, {{1, 0}, {0, 1}});
  ExpectColor(g.Evaluate(0.25f), 0.75f, 0, 0.25f, 0.75f);
  ExpectColor(g.Evaluate(-1), 1, 0, 0, 1);
  ExpectColor(g.Evaluate(2), 0, 0, 1, 0);

  // Keys given out of order are sorted; alpha keys need not line up with colour keys.
  Gradient h({{Color::white(), 1}, {Color::black(), 0.5f}}, {{0.5f, 0}});
  // 0.75 is halfway between black at 0.5 and white at 1, and the single alpha key holds at every
  // time.
  ExpectColor(h.Evaluate(0.75f), 0.5f, 0.5f, 0.5f, 0.5f);
  ExpectColor(h.Evaluate(0.1f), 0, 0, 0, 0.5f);
}

TEST(Gradient, FixedTakesTheNextKeyAndDefaultsAreWhite) {
  Gradient g({{Color::red(), 0.25f}, {Color::blue(), 0.75f}}, {{1, 0.25f}, {0.2f, 0.75f}}, GradientMode::Fixed);
  // Fixed takes the first key at or after the time, so 0.25 is still red and 0.26 is already blue;
  // past the last key that key holds.
  ExpectColor(g.Evaluate(0.1f), 1, 0, 0, 1);
  ExpectColor(g.Evaluate(0.25f), 1, 0, 0, 1);
  ExpectColor(g.Evaluate(0.26f), 0, 0, 1, 0.2f);
  ExpectColor(g.Evaluate(0.75f), 0, 0, 1, 0.2f);
  ExpectColor(g.Evaluate(0.9f), 0, 0, 1, 0.2f);

  ExpectColor(Gradient().Evaluate(0.3f), 1, 1, 1, 1);
  Gradient empty({}, {});
  ExpectColor(empty.Evaluate(0.3f), 1, 1, 1, 1);
}

}  // namespace
}  // namespace engine
