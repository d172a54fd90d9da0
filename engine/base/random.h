#pragma once
// A small, fast, seedable random source (xoshiro128**): the same seed gives the same sequence everywhere.
#include <array>
#include <cstdint>

namespace engine {

class Random {
 public:
  using State = std::array<uint32_t, 4>;

  // Seeded from the operating system's entropy.
  Random();
  explicit Random(int32_t seed) { InitState(seed); }

  void InitState(int32_t seed);
  // The whole generator state, to save and later resume the same sequence.
  const State& state() const { return state_; }
  // An all-zero state would stick at zero, so it is replaced by the state of seed 0.
  void state(const State& value);

  // An integer in [min, maxExclusive); min when maxExclusive <= min.
  int32_t Range(int32_t min, int32_t maxExclusive);
  // A float in [min, maxInclusive] (either order of the bounds).
  float Range(float min, float maxInclusive);
  // A float in [0, 1], both ends included.
  float Value();
  // 32 raw random bits.
  uint32_t NextUInt();

 private:
  State state_{};
};

// The process-wide generator that game code draws from. Main thread only. Tests reseed it with InitState.
Random& SharedRandom();

}  // namespace engine
