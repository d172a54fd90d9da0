#pragma once
// The one checked read of a JSON number into an integer. Every number the client reads from a file or a peer
// reaches an integer through these: a value past the field's range, a fraction, a text or a bool is no integer
// (never cast, so never wrapped, truncated or past the type), and the caller refuses it with the reason or
// keeps its default.
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The integer `value` holds within [min, max]: an integer, or a float with no fraction (2.0 is an integer written
// loosely, 2.5 is not); nullopt for anything else. `why`, when given, is set to the reason ("1e+300 is out of
// range [0, 65535]", "expected an integer, got \"7\"").
std::optional<int64_t> JsonSigned(const nlohmann::json& value, int64_t min, int64_t max, std::string* why = nullptr);
std::optional<uint64_t> JsonUnsigned(const nlohmann::json& value, uint64_t max, std::string* why = nullptr);

// The same, over the whole range of T.
template <std::integral T>
std::optional<T> JsonToInt(const nlohmann::json& value, std::string* why = nullptr) {
  if constexpr (std::is_same_v<T, bool>) {
    static_assert(!std::is_same_v<T, bool>, "a bool is not read as an integer");
  } else if constexpr (std::is_signed_v<T>) {
    auto v = JsonSigned(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), why);
    return v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt;
  } else {
    auto v = JsonUnsigned(value, std::numeric_limits<T>::max(), why);
    return v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt;
  }
}

// An object's integer member: `fallback` when `object` has no `key` (or is no object), nullopt when the key holds
// anything but an integer of T's range. `why` names the key.
template <std::integral T>
std::optional<T> JsonMemberInt(const nlohmann::json& object, const char* key, T fallback, std::string* why = nullptr);

// The same member, or an `Error` (constructed from a string) thrown with that reason: for a reader that refuses
// the whole file over one bad number.
template <class Error, std::integral T>
T JsonMemberIntOrThrow(const nlohmann::json& object, const char* key, T fallback);

namespace detail {
// The member under `key`, or null when `object` is no object or lacks it.
const nlohmann::json* JsonMember(const nlohmann::json& object, const char* key);
}  // namespace detail

template <std::integral T>
std::optional<T> JsonMemberInt(const nlohmann::json& object, const char* key, T fallback, std::string* why) {
  const nlohmann::json* member = detail::JsonMember(object, key);
  if (!member) return fallback;
  auto v = JsonToInt<T>(*member, why);
  if (!v && why) *why = "\"" + std::string(key) + "\": " + *why;
  return v;
}

template <class Error, std::integral T>
T JsonMemberIntOrThrow(const nlohmann::json& object, const char* key, T fallback) {
  std::string why;
  if (auto v = JsonMemberInt<T>(object, key, fallback, &why)) return *v;
  throw Error(why);
}

}  // namespace engine
