#pragma once
// Signed arithmetic that wraps on overflow (two's complement), done through the unsigned types so that it is
// always defined behaviour. Use these wherever a 32- or 64-bit counter, hash or id is allowed to roll over.
#include <cstdint>

namespace engine::wrap {

constexpr int32_t Add(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t Sub(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t Mul(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Neg(INT32_MIN) is INT32_MIN.
constexpr int32_t Neg(int32_t a) noexcept { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
// The shift count is taken modulo 32, as the platform's shift instruction does.
constexpr int32_t Shl(int32_t a, int count) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) << (static_cast<unsigned>(count) & 31u));
}
// Increment and decrement in place; return the new value.
constexpr int32_t Inc(int32_t& a) noexcept { return a = Add(a, 1); }
constexpr int32_t Dec(int32_t& a) noexcept { return a = Sub(a, 1); }

constexpr int64_t Add(int64_t a, int64_t b) noexcept {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
constexpr int64_t Sub(int64_t a, int64_t b) noexcept {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
constexpr int64_t Mul(int64_t a, int64_t b) noexcept {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
constexpr int64_t Neg(int64_t a) noexcept { return static_cast<int64_t>(0u - static_cast<uint64_t>(a)); }
// The shift count is taken modulo 64.
constexpr int64_t Shl(int64_t a, int count) noexcept {
  return static_cast<int64_t>(static_cast<uint64_t>(a) << (static_cast<unsigned>(count) & 63u));
}
constexpr int64_t Inc(int64_t& a) noexcept { return a = Add(a, int64_t{1}); }
constexpr int64_t Dec(int64_t& a) noexcept { return a = Sub(a, int64_t{1}); }

}  // namespace engine::wrap
