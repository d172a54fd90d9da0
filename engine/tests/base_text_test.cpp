/*
 * Fixes how UTF-8 text is measured and cut in UTF-16 code units, how it converts both ways, how
 * numbers are printed, and what the small string helpers do at their edges. Text stays in UTF-8
 * strings while positions and lengths count UTF-16 units, so a cut can fall inside a surrogate
 * pair. Halves and malformed bytes turn into U+FFFD, whereas positions outside the text throw
 * TextRangeError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/text.h"

namespace engine {
namespace {

// U+1F600 (4 bytes in UTF-8, a surrogate pair in UTF-16) and two CJK characters (3 bytes, 1 unit each).
const std::string kEmoji = "\xF0\x9F\x98\x80";
const std::string kCjk = "\xE6\xBC\xA2\xE5\xAD\x97";
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Text, Utf16LengthCountsCodeUnits) {
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("abc"), 3u);
  EXPECT_EQ(Utf16Length(kCjk), 2u);
  EXPECT_EQ(Utf16Length("a" + kEmoji + "b"), 4u);
  EXPECT_EQ(Utf16Length("\xC3\xA9"), 1u);  // é
  // Malformed input: a stray continuation byte, a cut-off sequence, an encoded surrogate, an overlong slash.
  EXPECT_EQ(Utf16Length("\x80"), 1u);
  // Each byte of a broken sequence counts as its own unit, so the two bytes of this cut-off
  // character give 2, not 1.
  EXPECT_EQ(Utf16Length("\xE6\xBC"), 2u);
  EXPECT_EQ(Utf16Length("\xED\xA0\x80"), 3u);
  EXPECT_EQ(Utf16Length("\xC0\xAF"), 2u);
}

TEST(Text, Utf16SubstringByCodeUnits) {
  const std::string s = "a" + kEmoji + kCjk + "z";  // units: a, hi, lo, 漢, 字, z
  // The text is 6 units long. {0, 2} ends between hi and lo and {2, 2} starts there, so the lone
  // half becomes U+FFFD. Starting exactly at the end is allowed when the length is 0.
  struct Case {
    size_t start, length;
    std::string expected;
  } cases[] = {
      {0, 6, s},          {1, 2, kEmoji},          {3, 2, kCjk},        {5, 1, "z"},
      {0, 2, "a" + kFffd}, {2, 2, kFffd + "\xE6\xBC\xA2"}, {6, 0, ""},  {2, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16Substring(s, c.start, c.length), c.expected) << c.start << "+" << c.length;
  EXPECT_EQ(Utf16Substring(s, 3), kCjk + "z");
  EXPECT_THROW(Utf16Substring(s, 7, 0), TextRangeError);
  EXPECT_THROW(Utf16Substring(s, 4, 3), TextRangeError);
  EXPECT_THROW(Utf16Substring(s, 7), TextRangeError);
  // 1 plus the largest size_t wraps to 0, so a bounds check written as start + length <= size
  // would let this through.
  EXPECT_THROW(Utf16Substring(s, 1, std::numeric_limits<size_t>::max()), TextRangeError);
}

TEST(Text, Utf16ConversionsRoundTrip) {
  const std::string s = "x" + kEmoji + kCjk;
  std::u16string u = ToUtf16(s);
  ASSERT_EQ(u.size(), 5u);
  // 0x1F600 - 0x10000 = 0xF600; its upper ten bits, 0x3D, are added to 0xD800 and its lower ten,
  // 0x200, to 0xDC00.
  EXPECT_EQ(u[1], 0xD83D);
  EXPECT_EQ(u[2], 0xDE00);
  EXPECT_EQ(u[3], 0x6F22);
  EXPECT_EQ(FromUtf16(u), s);
  EXPECT_EQ(FromUtf16(std::u16string(1, char16_t(0xD83D)) + u"a"), kFffd + "a");
  EXPECT_EQ(FromUtf16(std::u16string(1, char16_t(0xDE00))), kFffd);
  EXPECT_EQ(ToUtf16("\xFF"), std::u16string(1, char16_t(0xFFFD)));
}

TEST(Text, FormatNumberTable) {
  // Size alone does not pick the notation: 1e15 has one significant digit and goes to exponent
  // form, while 1234567890123456 has 16 that reach the units place and stays plain. Exponents are
  // printed with a sign and at least two digits.
  struct D {
    double in;
    const char* out;
  } doubles[] = {
      {1.5, "1.5"},
      {2.0, "2"},
      {0.1, "0.1"},
      {0.0, "0"},
      {-0.0, "-0"},
      {-60, "-60"},
      {100, "100"},
      {1.0 / 3, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1234567890123456"},
      {123456789012345680.0, "1.2345678901234568E+17"},
      {1e300, "1E+300"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-05"},
      {-1.5e-7, "-1.5E-07"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : doubles) EXPECT_EQ(FormatNumber(c.in), c.out);
  // Floats need their own shortest form: 0.1f widened to double would print as
  // 0.10000000149011612.
  struct F {
    float in;
    const char* out;
  } floats[] = {
      {0.1f, "0.1"},      {0.3f, "0.3"},         {1.0f / 3, "0.33333334"}, {2.0f, "2"},
      {1234567.0f, "1234567"}, {1e7f, "1E+07"}, {16777216.0f, "16777216"}, {3.4028235e38f, "3.4028235E+38"},
      {1e-5f, "1E-05"},   {-2.5f, "-2.5"},
  };
  for (const auto& c : floats) EXPECT_EQ(FormatNumber(c.in), c.out);
  EXPECT_EQ(FormatNumber(42), "42");
  // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
  EXPECT_EQ(FormatNumber(int64_t{-9223372036854775807 - 1}), "-9223372036854775808");
  EXPECT_EQ(FormatNumber(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(FormatNumber(size_t{7}), "7");
  EXPECT_EQ(FormatNumber(short{-3}), "-3");
  // Every text reads back as the same value.
  for (double v : {0.1, 1e-300, 1.7976931348623157e308, 123.456, -9.87654321e-12})
    EXPECT_EQ(std::stod(FormatNumber(v)), v);
}

TEST(Text, StringHelpers) {
  // Case mapping touches ASCII letters only; the two bytes of É pass through unchanged.
  EXPECT_EQ(ToLower("AbC-\xC3\x89"), "abc-\xC3\x89");
  EXPECT_EQ(ToUpper("abc1"), "ABC1");
  EXPECT_EQ(Trim(" \t hi there \r\n"), "hi there");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimStart("  x "), "x ");
  EXPECT_EQ(TrimEnd("  x "), "  x");
  EXPECT_EQ(Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  // n separators give n + 1 pieces, so empty text still gives one empty piece.
  EXPECT_EQ(Split("", ','), (std::vector<std::string>{""}));
  EXPECT_EQ(Split(",a,", ','), (std::vector<std::string>{"", "a", ""}));
  EXPECT_TRUE(StartsWith("prefix.rest", "prefix"));
  EXPECT_FALSE(StartsWith("pre", "prefix"));
  EXPECT_TRUE(EndsWith("file.json", ".json"));
  // Inserted text is not searched again; otherwise replacing "a" with "aa" would not end.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("a.b.c", ".", ""), "abc");
  EXPECT_EQ(ReplaceAll("abab", "ab", "x"), "xx");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

}  // namespace
}  // namespace engine
