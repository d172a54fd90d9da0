/*
 * Pins down the numeric contract of the engine's math layer with fixed expected values: conversion
 * to integers, scalar helpers, wrapping integer arithmetic, and vector, quaternion, matrix and
 * rectangle behaviour. The tests share no state, so each can run alone. Scalars are compared
 * exactly or nearly so, while vectors and quaternions go through their own tolerant operator== or
 * ExpectNear. The geometric tests rest on shared conventions: angles are in degrees, forward is
 * right cross up, and the right-hand factor of a product acts first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "engine/base/math.h"
#include "engine/base/wrap.h"
#include "engine/tests/math_support.h"

namespace engine {
namespace {

TEST(Mathf, RoundToIntIsHalfToEven) {
  // Halves go to the even neighbour. Two rows catch the floor(x + 0.5) shortcut: 0.49999997f +
  // 0.5f rounds up to 1.0f and would give 1, and 8388609 (2^23 + 1) plus 0.5 does not fit a float
  // and would round to 8388610.
  struct Case {
    float in;
    int32_t out;
  } cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {3.5f, 4},  {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
               {2.4f, 2},   {2.6f, 3},   {-2.6f, -3}, {0.49999997f, 0}, {8388609.0f, 8388609}, {-0.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(mathf::RoundToInt(c.in), c.out) << c.in;
  EXPECT_EQ(mathf::Round(2.5f), 2.0f);
}

TEST(Mathf, IntConversionsTruncateFloorCeilAndSaturate) {
  EXPECT_EQ(mathf::TruncToInt(2.9f), 2);
  EXPECT_EQ(mathf::TruncToInt(-2.9f), -2);
  // NaN has no integer value and converts to 0; numbers outside the int32 range stop at the nearer
  // limit. A plain cast is undefined behaviour for both.
  EXPECT_EQ(mathf::TruncToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(mathf::TruncToInt(1e10f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(mathf::TruncToInt(-1e10f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(mathf::FloorToInt(-2.5f), -3);
  EXPECT_EQ(mathf::CeilToInt(-2.5f), -2);
  EXPECT_EQ(mathf::CeilToInt(2.1f), 3);
  EXPECT_EQ(mathf::RoundToInt(3e9f), std::numeric_limits<int32_t>::max());
  // INT_MAX held in a float is 2^31, one past the top: the first value a plain cast gets wrong.
  EXPECT_EQ(mathf::TruncToInt(static_cast<float>(std::numeric_limits<int32_t>::max())),
            std::numeric_limits<int32_t>::max());
}

TEST(Mathf, LongConversionsFloorCeilAndSaturate) {
  constexpr int64_t top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The half in 1e12 + 0.5 is exact in a double but would be lost in a float, so these conversions
  // must stay in double throughout. The lower limit, -2^63, is held exactly and needs no
  // saturation, unlike the upper one.
  struct Case {
    double in;
    int64_t trunc, floor, ceil;
  } cases[] = {
      {2.5, 2, 2, 3},
      {-2.5, -2, -3, -2},
      {1e12 + 0.5, 1000000000000, 1000000000000, 1000000000001},
      {static_cast<double>(top), top, top, top},  // 2^63, past the top
      {static_cast<double>(bottom), bottom, bottom, bottom},
      {1e300, top, top, top},
      {-inf, bottom, bottom, bottom},
      {nan, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mathf::TruncToLong(c.in), c.trunc) << c.in;
    EXPECT_EQ(mathf::FloorToLong(c.in), c.floor) << c.in;
    EXPECT_EQ(mathf::CeilToLong(c.in), c.ceil) << c.in;
  }
}

TEST(Mathf, ScalarHelpers) {
  EXPECT_EQ(mathf::Clamp(5, 0, 3), 3);
  EXPECT_EQ(mathf::Clamp01(-1.0f), 0.0f);
  // Lerp clamps its factor to 0..1, so 2 acts as 1 and gives 10; LerpUnclamped extrapolates to 20.
  EXPECT_EQ(mathf::Lerp(0, 10, 2), 10.0f);
  EXPECT_EQ(mathf::LerpUnclamped(0, 10, 2), 20.0f);
  EXPECT_EQ(mathf::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_EQ(mathf::InverseLerp(10, 10, 15), 0.0f);
  EXPECT_TRUE(mathf::Approximately(1.0f, 1.0f + 1e-7f));
  // The tolerance grows with the operands: a gap of 0.5 passes at a million, while 0.001 fails at
  // 1. Near zero it is so small that 1e-37 still counts as different.
  EXPECT_TRUE(mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(mathf::Approximately(1.0f, 1.001f));
  EXPECT_FALSE(mathf::Approximately(0.0f, 1e-37f));
  EXPECT_EQ(mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(mathf::MoveTowards(9, 10, 3), 10.0f);
  EXPECT_EQ(mathf::MoveTowards(0, -10, 3), -3.0f);
  // Unlike fmod, which keeps the sign of -1, Repeat brings negatives into the range: -1 + 3 = 2.
  EXPECT_FLOAT_EQ(mathf::Repeat(-1, 3), 2.0f);
  EXPECT_FLOAT_EQ(mathf::Repeat(7.5f, 3), 1.5f);
  EXPECT_FLOAT_EQ(mathf::PingPong(4, 3), 2.0f);
  EXPECT_FLOAT_EQ(mathf::PingPong(1, 3), 1.0f);
  EXPECT_FLOAT_EQ(mathf::SmoothStep(0, 1, 0.25f), 0.15625f);
  EXPECT_FLOAT_EQ(mathf::SmoothStep(10, 20, 0.5f), 15.0f);
  // The raw difference of 340 is taken the short way round as -20. An exact half turn stays
  // positive: 540 reduces to 180, not -180.
  EXPECT_FLOAT_EQ(mathf::DeltaAngle(10, 350), -20.0f);
  EXPECT_FLOAT_EQ(mathf::DeltaAngle(350, 10), 20.0f);
  EXPECT_FLOAT_EQ(mathf::DeltaAngle(0, 540), 180.0f);
  EXPECT_FLOAT_EQ(mathf::LerpAngle(350, 10, 0.5f), 360.0f);
  EXPECT_EQ(mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(mathf::Sign(-3.0f), -1.0f);
  EXPECT_NEAR(90 * mathf::Deg2Rad, mathf::PI / 2, 1e-7);
}

TEST(Wrap, SignedArithmeticWrapsAtTheLimits) {
  constexpr int32_t max32 = std::numeric_limits<int32_t>::max(), min32 = std::numeric_limits<int32_t>::min();
  // Signed overflow is not allowed in a constant expression, so this stops compiling if Add falls
  // back on plain signed addition.
  static_assert(wrap::Add(max32, 1) == min32);
  EXPECT_EQ(wrap::Add(max32, max32), -2);
  EXPECT_EQ(wrap::Sub(min32, 1), max32);
  EXPECT_EQ(wrap::Mul(max32, 2), -2);
  EXPECT_EQ(wrap::Mul(65536, 65536), 0);
  EXPECT_EQ(wrap::Mul(-7, 3), -21);
  EXPECT_EQ(wrap::Neg(min32), min32);
  EXPECT_EQ(wrap::Shl(1, 31), min32);
  EXPECT_EQ(wrap::Shl(-1, 4), -16);
  EXPECT_EQ(wrap::Shl(1, 32), 1);  // count taken modulo 32
  int32_t counter = max32;
  EXPECT_EQ(wrap::Inc(counter), min32);
  EXPECT_EQ(counter, min32);
  // A classic string hash that relies on wrapping.
  int32_t h = 0;
  // The reference runs in uint32_t, where wrapping is defined by the language; both sides must end
  // with the same 32 bits.
  uint32_t expected = 0;
  for (char ch : std::string_view("a text long enough to overflow the hash")) {
    h = wrap::Add(wrap::Mul(h, 31), ch);
    expected = expected * 31u + static_cast<uint32_t>(ch);
  }
  EXPECT_EQ(h, static_cast<int32_t>(expected));

  constexpr int64_t max64 = std::numeric_limits<int64_t>::max(), min64 = std::numeric_limits<int64_t>::min();
  static_assert(wrap::Add(max64, int64_t{1}) == min64);
  EXPECT_EQ(wrap::Sub(min64, int64_t{1}), max64);
  EXPECT_EQ(wrap::Mul(max64, int64_t{2}), -2);
  EXPECT_EQ(wrap::Neg(min64), min64);
  EXPECT_EQ(wrap::Shl(int64_t{1}, 63), min64);
}

TEST(Vector, ArithmeticLengthsAndEpsilonEquality) {
  Vector3 a{1, 2, 3}, b{4, 6, 3};
  EXPECT_EQ(a + b, Vector3(5, 8, 6));
  EXPECT_EQ(b - a, Vector3(3, 4, 0));
  EXPECT_EQ(a * 2, Vector3(2, 4, 6));
  EXPECT_EQ(2 * a, a * 2);
  EXPECT_EQ(b / 2, Vector3(2, 3, 1.5f));
  EXPECT_FLOAT_EQ(Vector3::Distance(a, b), 5.0f);
  EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 25.0f);
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_FLOAT_EQ(Vector3(3, 4, 0).normalized().magnitude(), 1.0f);
  // A vector this short has no reliable direction, so it normalises to zero instead of to length
  // 1.
  EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
  EXPECT_EQ(Vector3::Lerp(a, b, 2), b);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right(), Vector3::up()), 90.0f);
  // Equal within 1e-5, unequal beyond.
  EXPECT_EQ(Vector3(1, 1, 1), Vector3(1 + 5e-6f, 1, 1));
  EXPECT_NE(Vector3(1, 1, 1), Vector3(1 + 2e-5f, 1, 1));
  EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
  EXPECT_FLOAT_EQ(Vector2::Distance(Vector2::zero(), Vector2(3, 4)), 5.0f);
  EXPECT_EQ(Vector4::one() * 2 - Vector4::one(), Vector4::one());
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero(), Vector2(10, 0), 4), Vector2(4, 0));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  // Order shows when two axes turn: z first (right -> up), then y leaves up alone.
  ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3::right(), Vector3::up());
  // x first leaves right alone, then y turns it to back.
  ExpectNear(Quaternion::Euler(90, 90, 0) * Vector3::right(), Vector3::back());
  // In a product the right-hand rotation acts first, so z stands on the right.
  EXPECT_EQ(Quaternion::Euler(0, 90, 90), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 90));
}

TEST(Quaternion, EulerAnglesReadBackTheSameRotation) {
  ExpectNear(Quaternion::Euler(30, 45, 60).eulerAngles(), {30, 45, 60}, 1e-3f);
  ExpectNear(Quaternion::Euler(-10, 370, -90).eulerAngles(), {350, 10, 270}, 1e-3f);
  ExpectNear(Quaternion::identity().eulerAngles(), {0, 0, 0});
  // At x = 90 or -90 the y and z turns share one axis, so many angle triples describe one
  // rotation; {170, 0, 0} also equals {10, 180, 180}. The loop therefore compares rotations rather
  // than angles.
  const Vector3 angles[] = {{0, 0, 0}, {10, 20, 30}, {89, 179, -45}, {90, 30, 0}, {-90, 12, 40}, {170, 0, 0}};
  for (const auto& e : angles) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    EXPECT_TRUE(Quaternion::Euler(back) == q) << e.x << "," << e.y << "," << e.z;
    for (float c : {back.x, back.y, back.z}) {
      EXPECT_GE(c, 0.0f);
      EXPECT_LT(c, 360.0f);
    }
  }
}

TEST(Quaternion, SlerpAngleInverseAndAxis) {
  Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), yaw90), 90.0f, 1e-3f);
  EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), yaw90, 0.5f), Quaternion::Euler(0, 45, 0));
  EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), yaw90, 2.0f), yaw90);
  // The short way round even when the target's sign is flipped.
  Quaternion flipped{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
  // q and -q describe the same rotation, and operator== must treat them as equal.
  EXPECT_EQ(flipped, yaw90);
  EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), flipped, 0.5f), Quaternion::Euler(0, 45, 0));
  EXPECT_EQ(yaw90 * Quaternion::Inverse(yaw90), Quaternion::identity());
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::up()), yaw90);
  EXPECT_FALSE(Quaternion::Euler(0, 1, 0) == Quaternion::identity());
}

TEST(Matrix4x4, TrsInverseAndTransforms) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Scale, then rotation, then translation: (1, 0, 0) grows to (2, 0, 0), the yaw turns it to (0,
  // 0, -2), and adding (1, 2, 3) gives (1, 2, 1). MultiplyVector below stops before the
  // translation.
  ExpectNear(m.MultiplyPoint({1, 0, 0}), {1, 2, 1});
  ExpectNear(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1});
  ExpectNear(m.MultiplyVector({1, 0, 0}), {0, 0, -2});
  Matrix4x4 inv = m.inverse();
  ExpectNear(inv.MultiplyPoint({1, 2, 1}), {1, 0, 0});
  Matrix4x4 product = m * inv;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(m.determinant(), 8.0f);
  // Composition order: (T * S) scales first.
  Matrix4x4 ts = Matrix4x4::Translate({1, 0, 0}) * Matrix4x4::Scale({3, 3, 3});
  ExpectNear(ts.MultiplyPoint({1, 1, 1}), {4, 3, 3});
  // A zero scale makes the determinant 0; such a matrix has no inverse and yields the zero matrix
  // instead of infinities or NaN.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());
  EXPECT_EQ(Matrix4x4::identity().inverse(), Matrix4x4::identity());
  EXPECT_EQ(ts.transpose().transpose(), ts);
  // A projective matrix divides by w.
  Matrix4x4 p = Matrix4x4::identity();
  p(3, 3) = 2;
  ExpectNear(p.MultiplyPoint({2, 4, 6}), {1, 2, 3});
}

TEST(Rect, EdgesCentreContainsAndOverlaps) {
  Rect r(0, 0, 10, 5);
  EXPECT_EQ(r.center(), Vector2(5, 2.5f));
  EXPECT_EQ(r.max(), Vector2(10, 5));
  // The lower edges belong to the rectangle and the upper ones do not, so neighbours that share an
  // edge do not both claim its points.
  EXPECT_TRUE(r.Contains({0, 0}));
  EXPECT_TRUE(r.Contains({9.99f, 4.99f}));
  EXPECT_FALSE(r.Contains({10, 0}));
  EXPECT_FALSE(r.Contains({5, -0.01f}));
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // touching
  EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
  EXPECT_TRUE(r.Overlaps(Rect(2, 1, 1, 1)));  // inside
  // Takes two corners, whereas the constructor takes position and size: width 4 - 1 = 3, height 6
  // - 2 = 4.
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

}  // namespace
}  // namespace engine
