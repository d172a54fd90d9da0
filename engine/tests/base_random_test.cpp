/*
 * Checks that the random generator is repeatable and that its ranges keep their promised ends.
 * Sampling alone would hardly ever hit the extreme outputs, so StateGiving works the output
 * formula backwards and the tests load the resulting state to force a draw of all zeros or all
 * ones.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "engine/base/random.h"

namespace engine {
namespace {

// The state whose next output is `bits`: the generator's output depends on the second word only
// (out = rotl(s1 * 5, 7) * 9), so invert that.
Random::State StateGiving(uint32_t bits) {
  auto inverse = [](uint32_t a) {  // odd a, modulo 2^32 (Newton's iteration)
    uint32_t x = a;
    // An odd a is its own inverse modulo 8, so x starts with 3 correct bits. Each round doubles
    // them (3, 6, 12, 24, 48), which covers 32 bits within the five rounds.
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
  };
  // Undoes the output steps in reverse order: the multiplication by 9, the rotation by 7, then the
  // multiplication by 5.
  uint32_t r = bits * inverse(9);
  r = (r >> 7) | (r << 25);
  return {1, r * inverse(5), 2, 3};
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  std::vector<int> sa, sb, sc;
  for (int i = 0; i < 64; ++i) {
    sa.push_back(a.Range(0, 1000));
    sb.push_back(b.Range(0, 1000));
    sc.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  a.InitState(42);
  EXPECT_EQ(a.Range(0, 1000), sa[0]);
  // State save and resume.
  Random::State saved = a.state();
  float next = a.Value();
  a.state(saved);
  EXPECT_EQ(a.Value(), next);
}

TEST(Random, IntegerRangeExcludesTheTop) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    int v = r.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  // All seven values from -3 to 3 must turn up.
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(r.Range(5, 5), 5);
  // An empty or inverted range returns its first argument.
  EXPECT_EQ(r.Range(5, -100), 5);
  const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  for (int i = 0; i < 100; ++i) EXPECT_LT(r.Range(lo, hi), hi);
  // The largest raw output maps to the last value, never to the top itself.
  r.state(StateGiving(0xFFFFFFFFu));
  EXPECT_EQ(r.Range(0, 10), 9);
  r.state(StateGiving(0));
  EXPECT_EQ(r.Range(0, 10), 0);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  Random r(11);
  for (int i = 0; i < 5000; ++i) {
    float v = r.Range(0.1f, 0.7f);
    ASSERT_GE(v, 0.1f);
    ASSERT_LE(v, 0.7f);
    float u = r.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  r.state(StateGiving(0xFFFFFFFFu));
  EXPECT_EQ(r.Value(), 1.0f);
  // A draw advances the state, so it must be loaded again before each forced output.
  r.state(StateGiving(0xFFFFFFFFu));
  EXPECT_EQ(r.Range(0.1f, 0.7f), 0.7f);
  r.state(StateGiving(0));
  EXPECT_EQ(r.Range(0.1f, 0.7f), 0.1f);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
  float swapped = r.Range(5.0f, 1.0f);
  EXPECT_GE(swapped, 1.0f);
  EXPECT_LE(swapped, 5.0f);
}

TEST(Random, SharedInstanceReseeds) {
  SharedRandom().InitState(99);
  int first = SharedRandom().Range(0, 1 << 30);
  SharedRandom().InitState(99);
  EXPECT_EQ(SharedRandom().Range(0, 1 << 30), first);
  EXPECT_EQ(&SharedRandom(), &SharedRandom());
  Random zero;
  zero.state({0, 0, 0, 0});
  // A single zero is a legal output; OR-ing three draws fails only if the generator is stuck at
  // zero.
  EXPECT_NE(zero.NextUInt() | zero.NextUInt() | zero.NextUInt(), 0u);
}

}  // namespace
}  // namespace engine
