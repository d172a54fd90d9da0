/*
 * Seeds and steps a four-word generator and turns its 32-bit output into bounded integers and
 * floats. Seeding and restoring both leave at least one state bit set, which NextUInt needs to
 * keep moving. Every integer or float draw from a non-empty range goes through NextUInt, so it
 * advances the sequence.
 */
#include "engine/base/random.h"

#include <random>

namespace engine {
namespace {

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random::Random() {
  std::random_device device;
  InitState(static_cast<int32_t>(device()));
}

void Random::InitState(int32_t seed) {
  // Spread the seed over the whole state so that nearby seeds give unrelated sequences.
  uint64_t x = static_cast<uint32_t>(seed);
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  state_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
            static_cast<uint32_t>(b >> 32)};
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

void Random::state(const State& value) {
  if ((value[0] | value[1] | value[2] | value[3]) == 0) {
    InitState(0);
    return;
  }
  state_ = value;
}

uint32_t Random::NextUInt() {
  uint32_t* s = state_.data();
  uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
  uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int32_t Random::Range(int32_t min, int32_t maxExclusive) {
  if (maxExclusive <= min) return min;
  // Unsigned subtraction keeps even the widest range, INT32_MIN to INT32_MAX, from overflowing.
  uint32_t span = static_cast<uint32_t>(maxExclusive) - static_cast<uint32_t>(min);
  // Multiply-and-shift with rejection of the short tail, so every value in the span is equally likely.
  uint64_t m = uint64_t{NextUInt()} * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span in 32-bit arithmetic: for span 10 it is 6, so draws whose low half is
    // 0 to 5 are repeated. It is below span, so the outer test usually spares the division.
    uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = uint64_t{NextUInt()} * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int32_t>(static_cast<uint32_t>(min) + static_cast<uint32_t>(m >> 32));
}

// A float holds 24 bits exactly, so the low 8 are dropped; the largest draw, 16777215, scales to
// 1.
float Random::Value() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f); }

float Random::Range(float min, float maxInclusive) {
  float v = Value();
  float r = min * (1.0f - v) + maxInclusive * v;
  // Rounding may step a hair outside the bounds.
  float lo = min < maxInclusive ? min : maxInclusive;
  float hi = min < maxInclusive ? maxInclusive : min;
  return r < lo ? lo : (r > hi ? hi : r);
}

Random& SharedRandom() {
  static Random shared;
  return shared;
}

}  // namespace engine
