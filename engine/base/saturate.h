#pragma once
// Signed arithmetic held to the type's range: a sum past the top is the top, below the bottom the bottom.
// Beside wrap.h (counters that may roll over), this is the form for amounts from outside (a server's or a
// file's count, time or total), which must never wrap onto a value of the other sign.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine::saturate {

// A 64-bit amount held to the int range.
constexpr int32_t ToInt(int64_t value) noexcept {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// `value + step` held to the int64 range.
constexpr int64_t Add(int64_t value, int64_t step) noexcept {
  int64_t sum = 0;
  if (__builtin_add_overflow(value, step, &sum))
    return step > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return sum;
}

}  // namespace engine::saturate
