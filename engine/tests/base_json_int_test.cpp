/*
 * Checks the reading of JSON numbers into integers of a given range. A value is accepted when it
 * is a whole number inside the range, even if written as 2.0, and otherwise gives nullopt and, if
 * asked, a reason. The table runs one text through three target types, and the later tests cover
 * narrow ranges, values built in code and object members, where absent and wrong must stay apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/json_int.h"

namespace engine {
namespace {

using nlohmann::json;

// The hostile values a file or a peer may hold where an integer is meant, each parsed from its text as the
// readers do: the integer read, or nullopt with part of the reason.
struct Row {
  const char* text;
  std::optional<int64_t> asInt;
  std::optional<int64_t> asInt64;
  // Held wider than the 32-bit result it is compared with; the comparison is by value.
  std::optional<uint64_t> asUInt32;
  // Only a part of the message, searched for inside it.
  const char* why;  // for the int row when it is refused
};

TEST(JsonInt, ReadsOnlyIntegersOfTheFieldsRange) {
  // The edges matter most here. 9223372036854775808 is 2^63, one above the largest int64_t, and a
  // double holds it exactly, so a check against the maximum converted to double, which rounds up
  // to 2^63, would let it in. Its negative is exactly INT64_MIN and fits.
  const Row rows[] = {
      {"7", 7, 7, 7u, ""},
      {"-7", -7, -7, std::nullopt, ""},
      {"-0", 0, 0, 0u, ""},
      {"2.0", 2, 2, 2u, ""},
      {"2147483647", INT32_MAX, INT32_MAX, 2147483647u, ""},
      {"-2147483648", INT32_MIN, INT32_MIN, std::nullopt, ""},
      {"2147483648", std::nullopt, 2147483648, 2147483648u, "2147483648 is out of range [-2147483648, 2147483647]"},
      {"-2147483649", std::nullopt, -2147483649, std::nullopt, "out of range"},
      {"9223372036854775808", std::nullopt, std::nullopt, std::nullopt, "9223372036854775808 is out of range"},
      {"9223372036854775808.0", std::nullopt, std::nullopt, std::nullopt, "out of range"},
      {"-9223372036854775808.0", std::nullopt, INT64_MIN, std::nullopt, "out of range"},
      {"18446744073709551615", std::nullopt, std::nullopt, std::nullopt, "out of range"},
      {"4294967296", std::nullopt, 4294967296, std::nullopt, "out of range"},
      {"1e300", std::nullopt, std::nullopt, std::nullopt, "out of range"},
      {"-1e300", std::nullopt, std::nullopt, std::nullopt, "out of range"},
      {"1.5", std::nullopt, std::nullopt, std::nullopt, "expected an integer, got 1.5"},
      {"-0.5", std::nullopt, std::nullopt, std::nullopt, "expected an integer"},
      {"\"7\"", std::nullopt, std::nullopt, std::nullopt, "expected an integer, got \"7\""},
      {"true", std::nullopt, std::nullopt, std::nullopt, "expected an integer, got true"},
      {"null", std::nullopt, std::nullopt, std::nullopt, "expected an integer, got null"},
      {"[1]", std::nullopt, std::nullopt, std::nullopt, "expected an integer, got [1]"},
      {"{\"a\": 1}", std::nullopt, std::nullopt, std::nullopt, "expected an integer"},
  };
  for (const auto& row : rows) {
    // The parser stores whole numbers without a sign as unsigned, negative ones as signed, and
    // those with a fraction or exponent as double, so the rows reach all three kinds.
    const json j = json::parse(row.text);
    // Fresh for each row, so a reason left from an earlier one cannot satisfy the check.
    std::string why;
    const auto asInt = JsonToInt<int>(j, &why);
    EXPECT_EQ(asInt, row.asInt) << row.text;
    if (!row.asInt) {
      EXPECT_NE(why.find(row.why), std::string::npos) << row.text << ": " << why;
    }
    EXPECT_EQ(JsonToInt<int64_t>(j), row.asInt64) << row.text;
    EXPECT_EQ(JsonToInt<uint32_t>(j), row.asUInt32) << row.text;
  }
}

TEST(JsonInt, ANarrowRangeAndAnUnsignedTop) {
  // Both bounds are inclusive.
  EXPECT_EQ(JsonSigned(json(31), 0, 31), 31);
  EXPECT_EQ(JsonSigned(json(32), 0, 31), std::nullopt);
  EXPECT_EQ(JsonSigned(json(-1), 0, 31), std::nullopt);
  EXPECT_EQ(JsonToInt<uint64_t>(json::parse("18446744073709551615")), UINT64_MAX);
  // This is 2^64 as a double, one above the largest uint64_t.
  EXPECT_EQ(JsonToInt<uint64_t>(json::parse("18446744073709551616.0")), std::nullopt);
  EXPECT_EQ(JsonToInt<uint16_t>(json(65536)), std::nullopt);
  // A signed integer of the unsigned range, built from an int rather than parsed.
  EXPECT_EQ(JsonToInt<uint16_t>(json(int64_t{65535})), 65535u);
  std::string why;
  // A negative value must be refused before it is treated as unsigned, where -1 would wrap to a
  // huge number.
  EXPECT_EQ(JsonUnsigned(json(int64_t{-1}), 65535, &why), std::nullopt);
  EXPECT_EQ(why, "-1 is out of range [0, 65535]");
  EXPECT_EQ(JsonToInt<int8_t>(json(-129)), std::nullopt);
  // Built, not parsed (the parser refuses 1e400 itself).
  EXPECT_EQ(JsonToInt<int64_t>(json(std::numeric_limits<double>::infinity())), std::nullopt);
  // NaN compares false with everything, so it passes a check that only asks whether a value is too
  // small or too large.
  EXPECT_EQ(JsonToInt<int64_t>(json(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
}

TEST(JsonInt, AMemberIsItsDefaultWhenAbsentAndRefusedWithItsKeyWhenWrong) {
  // Holds one good member, one out of range and one of the wrong type.
  const json object = json::parse(R"({"port": 8080, "state": 1e300, "name": "x"})");
  std::string why;
  EXPECT_EQ(JsonMemberInt<uint16_t>(object, "port", 0, &why), 8080);
  EXPECT_EQ(JsonMemberInt<int>(object, "missing", -1, &why), -1);
  // An array has no members by name, so the default is returned as for a missing key.
  EXPECT_EQ(JsonMemberInt<int>(json::array(), "state", 5, &why), 5);
  // A member that is present but wrong gives nullopt, not the default 0, so the caller can tell
  // bad data from none.
  EXPECT_EQ(JsonMemberInt<int>(object, "state", 0, &why), std::nullopt);
  EXPECT_EQ(why, "\"state\": 1e+300 is out of range [-2147483648, 2147483647]");
  EXPECT_EQ(JsonMemberInt<int>(object, "name", 0, &why), std::nullopt);
  EXPECT_EQ(why, "\"name\": expected an integer, got \"x\"");
}

}  // namespace
}  // namespace engine
