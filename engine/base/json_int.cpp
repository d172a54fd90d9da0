/*
 * Reads a parsed JSON number as a 64-bit integer, or returns nullopt and, if asked, a reason. Both
 * readers branch on how the library stored the number: unsigned, signed or float. The unsigned
 * test must come first, because is_number_integer is also true for unsigned values. Texts, bools,
 * nulls and containers fall through to NotAnInteger.
 */
#include "engine/base/json_int.h"

#include <fmt/format.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"

namespace engine {

namespace {

std::nullopt_t Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return std::nullopt;
}

std::nullopt_t NotAnInteger(std::string* why, const nlohmann::json& value) {
  if (!why) return std::nullopt;
  // With the replace handler, invalid UTF-8 in a string does not make dump throw.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // A long scalar is cut to 37 characters plus three dots, 40 in all; a long array or object is
  // named by its type instead.
  if (text.size() > 40) text = value.is_primitive() ? text.substr(0, 37) + "..." : value.type_name();
  return Refuse(why, fmt::format("expected an integer, got {}", text));
}

// No fraction: NaN is none, an infinity is whole (and past every range).
bool Whole(double d) { return std::floor(d) == d; }

}  // namespace

// The pointer refers into `object`, so it must not be used after that member is removed or the
// object is gone.
const nlohmann::json* detail::JsonMember(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<int64_t> JsonSigned(const nlohmann::json& value, int64_t min, int64_t max, std::string* why) {
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (max < 0 || v > static_cast<uint64_t>(max)) return Refuse(why, fmt::format("{} is out of range [{}, {}]", v, min, max));
    return static_cast<int64_t>(v);
  }
  if (value.is_number_integer()) {
    const int64_t v = value.get<int64_t>();
    if (v < min || v > max) return Refuse(why, fmt::format("{} is out of range [{}, {}]", v, min, max));
    return v;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!Whole(d)) return NotAnInteger(why, value);
    // max + 1 as a double: int64's top is 2^63 there, one past what the integer holds.
    if (d < static_cast<double>(min) || d >= static_cast<double>(max) + 1.0)
      return Refuse(why, fmt::format("{} is out of range [{}, {}]", d, min, max));
    const int64_t v = mathf::TruncToLong(d);
    // The test on the double can let a value through when a bound has no exact double. A min of
    // 2^53 + 1 rounds to 2^53, so 2^53 passes there and is refused here, where the comparison is
    // between integers.
    if (v < min || v > max) return Refuse(why, fmt::format("{} is out of range [{}, {}]", d, min, max));
    return v;
  }
  return NotAnInteger(why, value);
}

std::optional<uint64_t> JsonUnsigned(const nlohmann::json& value, uint64_t max, std::string* why) {
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v > max) return Refuse(why, fmt::format("{} is out of range [0, {}]", v, max));
    return v;
  }
  // The parser holds "-0" as a signed integer, and a value built from an int is one too: only below 0 is refused.
  if (value.is_number_integer()) {
    const int64_t v = value.get<int64_t>();
    if (v < 0 || static_cast<uint64_t>(v) > max) return Refuse(why, fmt::format("{} is out of range [0, {}]", v, max));
    return static_cast<uint64_t>(v);
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!Whole(d)) return NotAnInteger(why, value);
    // The cast must stay last: converting a double outside uint64's range is undefined, and the
    // first two tests stop that. For a max of 65535, 65535.0 passes and 65536.0 is refused.
    if (d < 0 || d >= static_cast<double>(max) + 1.0 || static_cast<uint64_t>(d) > max)
      return Refuse(why, fmt::format("{} is out of range [0, {}]", d, max));
    return static_cast<uint64_t>(d);
  }
  return NotAnInteger(why, value);
}

}  // namespace engine
