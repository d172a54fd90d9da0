#pragma once
// Registration of fixed-array fields (`std::array<X, N>`): include it beside register.h in a file that
// registers one. Kept apart so that the many registering files do not read it.
#include <array>
#include <cstddef>
#include <string>

#include "engine/reflect/register.h"

namespace engine {

// A fixed array: a JSON array of at most N items; the slots it leaves out keep their default.
template <class X, size_t N>
struct FieldTraits<std::array<X, N>> {
  static constexpr bool kRemaps = FieldTraits<X>::kRemaps;
  static std::string Name() { return "array<" + FieldTraits<X>::Name() + ", " + std::to_string(N) + ">"; }
  static void Read(std::array<X, N>& out, const nlohmann::json& j, ReadContext& ctx) {
    const size_t n = detail::ArraySize(j);
    if (n > N) throw ReflectError(std::to_string(n) + " items for " + std::to_string(N) + " slots");
    std::array<X, N> items{};
    for (size_t i = 0; i < n; ++i) {
      try {
        FieldTraits<X>::Read(items[i], detail::ArrayItem(j, i), ctx);
      } catch (const std::exception& e) {
        detail::RethrowWithPrefix("[" + std::to_string(i) + "]", e);
      }
    }
    out = std::move(items);
  }
  static void Write(const std::array<X, N>& v, nlohmann::json& out, WriteContext& ctx) {
    detail::MakeArray(out);
    for (const X& x : v) FieldTraits<X>::Write(x, detail::AppendItem(out), ctx);
  }
  static void Copy(std::array<X, N>& dst, const std::array<X, N>& src, const CopyContext& ctx) {
    dst = src;
    if constexpr (kRemaps)
      for (size_t i = 0; i < N; ++i) FieldTraits<X>::Copy(dst[i], src[i], ctx);
  }
};

}  // namespace engine
