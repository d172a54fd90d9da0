#pragma once
// A candidate of a weighted random choice.
#include <cstdint>
#include <utility>

namespace varel::game {

template <class T>
class Weight {
 public:
  Weight() = default;
  Weight(T k, int32_t v) : key(std::move(k)), value(v) {}

  T key{};
  int32_t value = 0;
};

}  // namespace varel::game
