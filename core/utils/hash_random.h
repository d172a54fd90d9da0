#pragma once
// Hash texts (32 lower-case hex digits of MD5), random helpers and the weighted choice.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/utils/cells.h"
#include "core/utils/weight.h"
#include "engine/base/ordered_map.h"
#include "engine/base/random.h"
#include "engine/base/text.h"

namespace varel::game::Utils {

// MD5 of the text's UTF-8 bytes.
std::string GetMD5Key(const std::string& oriKey);
// Sorts the (name, value) pairs by name in place, joins the values in that order and hashes the result.
std::string GetApiMD5Key(std::vector<std::pair<std::string, std::string>>& paramList);
// Lower-case hex digits of the bytes.
std::string FormatMD5(std::span<const uint8_t> data);
std::string FormatMD5(std::string_view data);
// MD5 of a file's content; a failure is logged and gives no text.
std::optional<std::string> BuildFileMd5(const std::string& filename);

// Four bytes of the system's secure random source as a little-endian signed integer.
int32_t GetRandomSeed();
// Each id scores its weight plus a draw from 0 to the total of (weight + 1); the best score wins. Throws
// ArgumentException for an empty map.
int32_t GetARandomWithWeight(const engine::OrderedMap<int32_t, int32_t>& IDandWeight);

// Order of the weighted choice: -1 when w2 has the smaller value, else 1 (never 0).
template <class T>
int Comparer(const Weight<T>& w1, const Weight<T>& w2) {
  return w2.value < w1.value ? -1 : 1;
}

namespace detail {
// A seed from the clock's ticks, different for calls within one tick.
int32_t ClockSeed();
// A uniform draw in [0, bound); 0 when bound is below 2.
int64_t DrawBelow(engine::Random& random, int64_t bound);
}  // namespace detail

// Up to `count` candidates, each scored by its weight plus a draw from 0 to the total of (weight + 1), best
// first; the returned entries carry their scores. With `count` not below 1 or at least the number of
// candidates, the candidates come back as given, without a draw.
template <class T>
std::vector<Weight<T>> GetWeight(const std::vector<Weight<T>>& weights, int count) {
  if (weights.empty() || count <= 0 || static_cast<size_t>(count) >= weights.size()) return weights;
  int64_t total = 0;
  for (const auto& w : weights) total += int64_t{w.value} + 1;
  engine::Random random(detail::ClockSeed());
  std::vector<Weight<T>> scored;
  scored.reserve(weights.size());
  for (const auto& w : weights) {
    int64_t score = int64_t{w.value} + detail::DrawBelow(random, total);
    scored.emplace_back(w.key, static_cast<int32_t>(score));
  }
  // Comparer never answers 0, so it is not an order by itself: sort by "Comparer says first".
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Weight<T>& a, const Weight<T>& b) { return Comparer(a, b) < 0; });
  scored.resize(static_cast<size_t>(count));
  return scored;
}

// The cell's text as a T: integers strictly decimal, floats plain decimal, texts as they are, booleans
// "true"/"false" in any case.
template <class T>
T GetValue(const std::string& vStr) {
  if constexpr (std::is_same_v<T, std::string>) {
    return vStr;
  } else if constexpr (std::is_same_v<T, bool>) {
    std::string t = engine::ToLower(engine::Trim(vStr));
    if (t == "true") return true;
    if (t == "false") return false;
    throw FormatException("String '" + vStr + "' was not recognized as a valid Boolean.");
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return ParseInt(vStr);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(ParseFloat(vStr));
  } else {
    static_assert(sizeof(T) == 0, "GetValue reads int, float, bool and string");
  }
}

// The weighted-choice cell "key_weight|key_weight": no group is skipped; a group without "_", a key that is
// not a T or a weight that is not an integer throws.
template <class T>
std::vector<Weight<T>> GetWeight(const std::string& weights, int count) {
  std::vector<Weight<T>> list;
  for (const std::string& group : engine::Split(weights, '|')) {
    auto parts = engine::Split(group, '_');
    if (parts.size() < 2) throw ArgumentException("'" + group + "' is not a key and a weight");
    list.emplace_back(GetValue<T>(parts[0]), ParseInt(parts[1]));
  }
  return GetWeight(list, count);
}

// `num` distinct integers from `minValue` to `maxValue`, the range widened upwards when it is too small.
std::vector<int32_t> getRandomNum(int num, int minValue, int maxValue);
// Letters and digits (a letter first), each upper-cased on a coin toss.
std::string GenerateRandomString(int length);
// True with a chance of `probability` percent.
bool CheckProbability(float probability);

}  // namespace varel::game::Utils
