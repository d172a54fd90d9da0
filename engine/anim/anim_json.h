/*
 * Typed readers for the members of a JSON object, shared by the animation parsers. A reader
 * without a fallback throws FormatError when the key is missing, and the error names the key. The
 * text, floating-point and bool readers with a fallback use it just for an absent key, so a value
 * that is present but of the wrong type, null included, still throws.
 */
#pragma once
// Field readers shared by the animation asset parsers. Internal: include from .cpp files only.
#include <any>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/json_int.h"

namespace engine::anim_json {

using nlohmann::json;

// The parsers wrap this into their own error type with the source's name.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline std::string Lower(std::string s) {
  // The cast matters where char is signed: a byte from 0x80 up would be negative, and std::tolower
  // is undefined for such values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Here `what` goes into the message as it stands, while RequireArray puts it in quotes as a key.
inline void RequireObject(const json& j, const char* what) {
  if (!j.is_object()) throw FormatError(fmt::format("{} must be an object", what));
}
inline const json& RequireArray(const json& j, const char* what) {
  if (!j.is_array()) throw FormatError(fmt::format("\"{}\" must be an array", what));
  return j;
}

// The reference points into `j`, which must outlive it. On a value that is not an object, find
// gives end, so the error reads as a missing key.
inline const json& Member(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) throw FormatError(fmt::format("missing \"{}\"", key));
  return *it;
}

inline std::string String(const json& j, const char* key) {
  const json& v = Member(j, key);
  if (!v.is_string()) throw FormatError(fmt::format("\"{}\" must be a string", key));
  return v.get<std::string>();
}
inline std::string String(const json& j, const char* key, const char* fallback) {
  return j.contains(key) ? String(j, key) : std::string(fallback);
}

inline double Double(const json& j, const char* key) {
  const json& v = Member(j, key);
  if (!v.is_number()) throw FormatError(fmt::format("\"{}\" must be a number", key));
  return v.get<double>();
}
inline double Double(const json& j, const char* key, double fallback) {
  return j.contains(key) ? Double(j, key) : fallback;
}
inline float Float(const json& j, const char* key) { return static_cast<float>(Double(j, key)); }
inline float Float(const json& j, const char* key, float fallback) {
  return j.contains(key) ? Float(j, key) : fallback;
}

inline int32_t Int(const json& j, const char* key, int32_t fallback) {
  return JsonMemberIntOrThrow<FormatError>(j, key, fallback);
}

inline bool Bool(const json& j, const char* key, bool fallback) {
  if (!j.contains(key)) return fallback;
  const json& v = j.at(key);
  if (!v.is_boolean()) throw FormatError(fmt::format("\"{}\" must be true or false", key));
  return v.get<bool>();
}

// An event's optional "arg": integers as int32_t, other numbers as float, texts, bools.
inline std::any Arg(const json& j) {
  auto it = j.find("arg");
  if (it == j.end() || it->is_null()) return {};
  if (it->is_boolean()) return it->get<bool>();
  // Tested before is_number, which is also true for integers: 3 becomes an int32_t and 3.0 a
  // float. std::any_cast needs exactly the stored type, so the order decides what a handler can
  // read.
  if (it->is_number_integer()) return Int(j, "arg", 0);
  if (it->is_number()) return static_cast<float>(it->get<double>());
  if (it->is_string()) return it->get<std::string>();
  throw FormatError("\"arg\" must be a number, a text or a bool");
}

}  // namespace engine::anim_json
