#pragma once
// Walks over a table of levels to a level that a server names. Each walk is one pass over the table's rows,
// however large or small the number, and sums in 64 bits, so no named level costs more than the table. Beside
// them, the one way to step or sum a server's number (level, star, index, experience, count): held to the
// int's range, never wrapped.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/base/saturate.h"

namespace varel::game::level_walk {

// The table's top level: the largest level of a row; 0 for an empty table.
template <class Rows, class LevelOf>
int Top(const Rows& rows, LevelOf levelOf) {
  int top = 0;
  for (const auto& row : rows)
    if (row) top = std::max(top, static_cast<int>(levelOf(*row)));
  return top;
}

// A named level as the table holds it: below 1 is 1, above the top is the top (1 for an empty table).
constexpr int Clamp(int level, int top) { return std::clamp(level, 1, std::max(top, 1)); }

// What the levels before `level` need together: the needs of the rows whose level lies in [1, level).
template <class Rows, class LevelOf, class NeedOf>
int64_t NeedBefore(const Rows& rows, int level, LevelOf levelOf, NeedOf needOf) {
  int64_t sum = 0;
  for (const auto& row : rows) {
    if (!row) continue;
    const int at = static_cast<int>(levelOf(*row));
    if (at >= 1 && at < level) sum += static_cast<int64_t>(needOf(*row));
  }
  return sum;
}

// A 64-bit amount held to the int range.
constexpr int ToInt(int64_t value) { return engine::saturate::ToInt(value); }

// `value + step` held to the int range: a server's level, star, index or count moved on, never wrapped.
constexpr int Plus(int value, int64_t step) { return ToInt(engine::saturate::Add(value, step)); }
// The same for a 64-bit number (a server's time or total), held to the int64 range.
constexpr int64_t Plus(int64_t value, int64_t step) { return engine::saturate::Add(value, step); }

// How many items bringing `each` apiece cover `need`: none when nothing is needed or an item brings nothing.
constexpr int ItemsFor(int64_t need, int64_t each) {
  if (need <= 0 || each <= 0) return 0;
  return ToInt(need / each + (need % each != 0 ? 1 : 0));
}

// The level a total reaches, the rows taken by level: the first whose need it is still filling, the top once
// it has filled them all; 1 for an empty table. Summed in 64 bits: no total or need wraps onto another level.
template <class Rows, class LevelOf, class NeedOf>
int LevelReached(const Rows& rows, int64_t total, LevelOf levelOf, NeedOf needOf) {
  std::vector<decltype(&*std::begin(rows))> byLevel;
  for (const auto& row : rows)
    if (row) byLevel.push_back(&row);
  std::stable_sort(byLevel.begin(), byLevel.end(), [&](auto a, auto b) {
    return static_cast<int>(levelOf(**a)) < static_cast<int>(levelOf(**b));
  });
  int64_t sum = 0;
  int level = 1;
  for (auto row : byLevel) {
    level = static_cast<int>(levelOf(**row));
    sum += static_cast<int64_t>(needOf(**row));
    if (total < sum) return level;
  }
  return level;
}

// A key made of two server numbers (`high * scale + low`), held in 64 bits: as the text a table's row is
// looked up by, it can never wrap onto another row's id.
constexpr int64_t Key(int high, int64_t scale, int low) { return int64_t{high} * scale + low; }

}  // namespace varel::game::level_walk
