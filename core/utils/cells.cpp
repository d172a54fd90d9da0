/*
 * Splits text cells into groups and parts and turns them into numbers, lists, ordered maps,
 * vectors and PTGameElement messages. TryParseInt64 and TryParseFloat decide what counts as a
 * number; the strict parsers reach them through ParseInt and ParseFloat, which throw, and the
 * lenient ones through LenientInt and LenientFloat, which give 0. ParseNested and ParseDic hold
 * the loops shared by the strict list-of-lists parsers and the plain map parsers, with the part
 * reader passed in. An empty cell gives an empty or zero result instead of an error.
 * ConvertPTGameElementToString goes the other way and reads names through CoreJoins.
 */
#include "core/utils/cells.h"

#include <charconv>
#include <cctype>
#include <limits>

#include <fmt/format.h>

#include "core/core_joins.h"
#include "core/utils/table_text.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "proto/logic.pb.h"

namespace varel::game::Utils {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view StripBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void NotANumber(std::string_view text) {
  throw FormatException(fmt::format("Input string was not in a correct format: '{}'", text));
}

std::vector<std::string> Parts(std::string_view text, char separator) { return engine::Split(text, separator); }

// Reads each group as key, then value, in cell order: "1_10|2_20" with int readers gives 1 to 10
// and 2 to 20. The first bad group throws, so the caller gets a whole map or none.
template <class K, class V, class ReadK, class ReadV>
engine::OrderedMap<K, V> ParseDic(const std::string& encodedString, char separator_1, char separator_2, ReadK readKey,
                                  ReadV readValue) {
  engine::OrderedMap<K, V> out;
  if (encodedString.empty()) return out;
  for (const std::string& group : Parts(encodedString, separator_1)) {
    auto parts = Parts(group, separator_2);
    if (parts.size() < 2)
      throw ArgumentException(fmt::format("'{}' in '{}' is not a key and a value", group, encodedString));
    K key = readKey(parts[0]);
    V value = readValue(parts[1]);
    // The parsed key is compared, not its text, so "1_5|01_6" fails as a repeat of key 1.
    if (out.Contains(key))
      throw ArgumentException(fmt::format("An item with the same key has already been added: '{}' in '{}'", parts[0],
                                          encodedString));
    out.Set(key, value);
  }
  return out;
}

// Groups split into parts, empty groups and empty parts left out.
template <class T, class Read>
std::vector<std::vector<T>> ParseNested(const std::string& encodedString, char separator_1, char separator_2,
                                        Read read) {
  std::vector<std::vector<T>> out;
  if (encodedString.empty()) return out;
  for (const std::string& group : Parts(encodedString, separator_1)) {
    if (group.empty()) continue;
    std::vector<T> inner;
    for (const std::string& part : Parts(group, separator_2))
      if (!part.empty()) inner.push_back(read(part));
    // A group made only of separators is not empty text, so it still adds an empty list: "1_2|_|3"
    // gives {1, 2}, {} and {3}.
    out.push_back(std::move(inner));
  }
  return out;
}

// Out of range counts as unreadable too: "3000000000" gives 0, not the largest int.
int32_t LenientInt(std::string_view text) { return TryParseInt(text).value_or(0); }
float LenientFloat(std::string_view text) { return TryParseFloat(text).value_or(0.0f); }

}  // namespace

// Gathers the digits as an unsigned magnitude and applies the sign at the end. One sign may lead
// and digits must follow it directly, so "+-5" and "- 5" both give nothing.
std::optional<int64_t> TryParseInt64(std::string_view text) {
  std::string_view s = StripBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // Magnitudes up to 2^63, the most negative value's.
  const uint64_t limit = uint64_t{std::numeric_limits<int64_t>::max()} + (negative ? 1 : 0);
  uint64_t value = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, so value never passes the limit or wraps. For 9223372036854775808
    // the last digit is 8: a positive number allows (limit - 8) / 10 = 922337203685477579, and the
    // 922337203685477580 read so far is too much, while a negative one allows exactly that.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (!negative) return static_cast<int64_t>(value);
  // The magnitude 2^63 has no positive int64_t to negate, so the lowest value is returned
  // directly.
  return value == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value);
}

// Reads 64 bits first and then narrows, so "2147483648" gives nothing while "-2147483648" is
// accepted.
std::optional<int32_t> TryParseInt(std::string_view text) {
  const std::optional<int64_t> value = TryParseInt64(text);
  if (!value || *value > std::numeric_limits<int32_t>::max() || *value < std::numeric_limits<int32_t>::min())
    return std::nullopt;
  return static_cast<int32_t>(*value);
}

// Checks the whole shape by hand before std::from_chars does the conversion, because from_chars
// would also take "inf" and "nan" and would stop quietly at trailing text. Both ".5" and "5."
// pass; "." does not.
std::optional<float> TryParseFloat(std::string_view text) {
  std::string_view s = StripBlanks(text);
  std::string_view body = s;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  // Digits with an optional fraction, at least one digit in all, then an optional exponent.
  size_t i = 0, digits = 0;
  while (i < body.size() && IsDigit(body[i])) ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && IsDigit(body[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    size_t j = i + 1;
    if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < body.size() && IsDigit(body[j])) ++j, ++expDigits;
    if (expDigits == 0) return std::nullopt;
    i = j;
  }
  if (i != body.size()) return std::nullopt;
  // from_chars takes a minus but no leading plus, so "+1.5" is rebuilt as "1.5". At least one
  // digit was found above, so s has a first character.
  std::string plain(s.front() == '-' ? "-" : "");
  plain += body;
  float value = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::general);
  // A well-formed number too large for a float, such as "1e99", ends here and gives nothing.
  if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

int32_t ParseInt(std::string_view text) {
  if (auto v = TryParseInt(text)) return *v;
  NotANumber(text);
}

float ParseFloat(std::string_view text) {
  if (auto v = TryParseFloat(text)) return *v;
  NotANumber(text);
}

// Only a wholly empty cell is let off: an empty part reaching ParseInt throws.
std::vector<int32_t> ParseEncodedIntArray(const std::string& encodedString, char separator) {
  std::vector<int32_t> out;
  if (encodedString.empty()) return out;
  for (const std::string& part : Parts(encodedString, separator)) out.push_back(ParseInt(part));
  return out;
}

std::vector<float> ParseEncodedFloatArray(const std::string& encodedString, char separator) {
  std::vector<float> out;
  if (encodedString.empty()) return out;
  for (const std::string& part : Parts(encodedString, separator)) out.push_back(ParseFloat(part));
  return out;
}

std::vector<std::vector<std::string>> ParseEncodedStringArrayArray(const std::string& encodedString, char separator_1,
                                                                   char separator_2) {
  return ParseNested<std::string>(encodedString, separator_1, separator_2,
                                  [](const std::string& part) { return part; });
}

std::vector<std::vector<int32_t>> ParseEncodedIntArrayArray(const std::string& encodedString, char separator_1,
                                                            char separator_2) {
  return ParseNested<int32_t>(encodedString, separator_1, separator_2,
                              [](const std::string& part) { return ParseInt(part); });
}

std::vector<std::vector<float>> ParseEncodedfloatArrayArray(const std::string& encodedString, char separator_1,
                                                            char separator_2) {
  return ParseNested<float>(encodedString, separator_1, separator_2,
                            [](const std::string& part) { return ParseFloat(part); });
}

std::vector<std::vector<int32_t>> ParseEncodedIntArrayArrayWithDefault(const std::string& encodedString,
                                                                       char separator_1, char separator_2) {
  std::vector<std::vector<int32_t>> out;
  if (encodedString.empty()) return out;
  for (const std::string& group : Parts(encodedString, separator_1)) {
    std::vector<int32_t> inner;
    // Keeps an empty group from going through LenientInt, which would put a 0 in its list. Parts
    // that are no number keep their place as 0: "1_x_3" gives {1, 0, 3}.
    if (!group.empty())
      for (const std::string& part : Parts(group, separator_2)) inner.push_back(LenientInt(part));
    out.push_back(std::move(inner));
  }
  return out;
}

engine::OrderedMap<int32_t, int32_t> ParseEncodedIntIntDic(const std::string& encodedString, char separator_1,
                                                           char separator_2) {
  return ParseDic<int32_t, int32_t>(encodedString, separator_1, separator_2, ParseInt, ParseInt);
}

engine::OrderedMap<int32_t, float> ParseEncodedIntFloatDic(const std::string& encodedString, char separator_1,
                                                           char separator_2) {
  return ParseDic<int32_t, float>(encodedString, separator_1, separator_2, ParseInt, ParseFloat);
}

engine::OrderedMap<float, int32_t> ParseEncodedFloatIntDic(const std::string& encodedString, char separator_1,
                                                           char separator_2) {
  return ParseDic<float, int32_t>(encodedString, separator_1, separator_2, ParseFloat, ParseInt);
}

engine::OrderedMap<float, float> ParseEncodedFloatFloatDic(const std::string& encodedString, char separator_1,
                                                           char separator_2) {
  return ParseDic<float, float>(encodedString, separator_1, separator_2, ParseFloat, ParseFloat);
}

// With keyIndex 0 and valueIndex 2, "1_7_30" gives 1 to 30; the 7 is never parsed and need not be
// a number. Only a short group is logged: an unreadable number or a repeated key throws.
engine::OrderedMap<int32_t, int32_t> ParseEncodedCustomIndexIntIntDic(const std::string& encodedString, int keyIndex,
                                                                      int valueIndex, char separator_1,
                                                                      char separator_2) {
  engine::OrderedMap<int32_t, int32_t> out;
  if (encodedString.empty()) return out;
  for (const std::string& group : Parts(encodedString, separator_1)) {
    auto parts = Parts(group, separator_2);
    auto has = [&](int index) { return index >= 0 && static_cast<size_t>(index) < parts.size(); };
    if (!has(keyIndex) || !has(valueIndex)) {
      engine::console::Error(encodedString + "配置错误");
      break;
    }
    int32_t key = ParseInt(parts[static_cast<size_t>(keyIndex)]);
    int32_t value = ParseInt(parts[static_cast<size_t>(valueIndex)]);
    if (out.Contains(key))
      throw ArgumentException(fmt::format("An item with the same key has already been added: {} in '{}'", key,
                                          encodedString));
    out.Set(key, value);
  }
  return out;
}

engine::Vector2 ParseEncodedVec2(const std::string& encodedString, char separator) {
  if (encodedString.empty()) return {0, 0};
  auto parts = Parts(encodedString, separator);
  if (parts.size() < 2) return {0, 0};
  // Parts after the second are ignored, where ParseEncodedVec3 throws on a surplus: "1.5_x_9"
  // gives (1.5, 0).
  return {LenientFloat(parts[0]), LenientFloat(parts[1])};
}

engine::Vector3 ParseEncodedVec3(const std::string& encodedString, char separator) {
  if (encodedString.empty() || std::isspace(static_cast<unsigned char>(separator))) return {0, 0, 0};
  auto parts = Parts(encodedString, separator);
  // Must come before the loop below, which writes one slot of v per part and has only three.
  if (parts.size() > 3)
    throw IndexOutOfRangeException(fmt::format("'{}' has more than three components", encodedString));
  float v[3] = {0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i) v[i] = LenientFloat(parts[i]);
  return {v[0], v[1], v[2]};
}

namespace {
PTGameElement MakeElement(int32_t type, int32_t id, int32_t count) {
  PTGameElement e;
  e.set_etype(static_cast<GameElementType>(type));
  e.set_nid(id);
  e.set_ncount(count);
  return e;
}
}  // namespace

// A caller can tell an empty cell from a bad one: nullopt against a default element. "2_15_3"
// gives type 2, id 15, count 3.
std::optional<PTGameElement> ParseEncodedPTGameElement(const std::string& encodedString, char separator_2) {
  if (encodedString.empty()) return std::nullopt;
  auto parts = Parts(encodedString, separator_2);
  if (parts.size() < 3) return PTGameElement();
  int32_t type = LenientInt(parts[0]);
  if (type == 0) return PTGameElement();
  return MakeElement(type, LenientInt(parts[1]), LenientInt(parts[2]));
}

// Dropped groups leave no gap, so an entry's index need not match its group's position:
// "0_6_1|2_15_3" gives one entry, at index 0.
std::vector<PTGameElement> ParseEncodedPTGameElementArray(const std::string& encodedString, char separator_1,
                                                          char separator_2) {
  std::vector<PTGameElement> out;
  if (encodedString.empty()) return out;
  for (const std::string& group : Parts(encodedString, separator_1)) {
    if (group.empty()) continue;
    auto parts = Parts(group, separator_2);
    if (parts.size() < 3) continue;
    int32_t type = LenientInt(parts[0]);
    if (type == 0) continue;
    out.push_back(MakeElement(type, LenientInt(parts[1]), LenientInt(parts[2])));
  }
  return out;
}

std::string ConvertPTGameElementToString(const PTGameElement& pTGameElement) {
  const CoreJoins& tables = CoreJoins::Get();
  int nameId = 0;
  // Items are named by their id, every other element by its type alone.
  if (pTGameElement.etype() == GAME_ELE_T_ITEM) {
    // The lookups may be unset, so each is tested before the call; nameId then stays 0 and the
    // text is just "X3" for an amount of 3.
    if (tables.itemNameId) nameId = tables.itemNameId(pTGameElement.nid());
  } else {
    if (tables.resourceNameId) nameId = tables.resourceNameId(static_cast<int>(pTGameElement.etype()));
  }
  std::string name = nameId != 0 ? detail::TableText(nameId) : std::string();
  return name + "X" + std::to_string(pTGameElement.ncount());
}

}  // namespace varel::game::Utils
