/*
 * Checks curve evaluation between, on and outside the keys, and the editing of the key list.
 * Evaluation is compared with values worked out by hand from the Hermite form, and the editing
 * calls are checked through the index they return and the key order they leave.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "engine/base/curve.h"

namespace engine {
namespace {

TEST(AnimationCurve, HermiteBetweenKeysScalesTangentsByTheInterval) {
  // Flat ends: the smoothstep shape.
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // Flat ends reduce the Hermite form to 3t^2 - 2t^3, here 0.1875 - 0.03125.
  EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // Linear tangents give a straight line even over a wide interval.
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.0f);
  // Over an interval of 2 a slope of 1 out and -1 in lifts the middle to 0.5 (0.25 if unscaled).
  AnimationCurve hump{Keyframe(0, 0, 0, 1), Keyframe(2, 0, -1, 0)};
  EXPECT_FLOAT_EQ(hump.Evaluate(1), 0.5f);
  // Exactly on keys.
  AnimationCurve three{Keyframe(0, 1), Keyframe(1, 5), Keyframe(3, -2)};
  EXPECT_FLOAT_EQ(three.Evaluate(1), 5.0f);
  EXPECT_FLOAT_EQ(three.Evaluate(3), -2.0f);
  // These keys have flat tangents, so halfway in time is halfway in value: (5 - 2) / 2.
  EXPECT_FLOAT_EQ(three.Evaluate(2), 1.5f);
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
  AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 30);
  EXPECT_FLOAT_EQ(c.Evaluate(0), 10.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(7), 30.0f);
  c.postWrapMode(WrapMode::Loop);
  // The keys span 1 to 3, a period of 2: 3.5 loops to 1.5 and 6 loops to 2. PingPong instead
  // mirrors at the end, so 3.5 reads 2.5 and 5.5, one full round trip later, reads 1.5.
  EXPECT_NEAR(c.Evaluate(3.5f), 15.0f, 1e-4f);
  EXPECT_NEAR(c.Evaluate(6.0f), 20.0f, 1e-4f);
  c.postWrapMode(WrapMode::PingPong);
  EXPECT_NEAR(c.Evaluate(3.5f), 25.0f, 1e-4f);
  EXPECT_NEAR(c.Evaluate(5.5f), 15.0f, 1e-4f);
  c.preWrapMode(WrapMode::Loop);
  EXPECT_NEAR(c.Evaluate(0.5f), 25.0f, 1e-4f);
  c.preWrapMode(WrapMode::PingPong);
  EXPECT_NEAR(c.Evaluate(0.5f), 15.0f, 1e-4f);
  EXPECT_FLOAT_EQ(c.Evaluate(2), 20.0f);  // inside, wrap modes do not matter
}

TEST(AnimationCurve, DegenerateCurvesAndSteps) {
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
  AnimationCurve single{Keyframe(2, 7)};
  single.postWrapMode(WrapMode::Loop);
  EXPECT_EQ(single.Evaluate(-5), 7.0f);
  EXPECT_EQ(single.Evaluate(50), 7.0f);
  EXPECT_EQ(AnimationCurve::Constant(0, 1, 4).Evaluate(0.3f), 4.0f);
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 9).length(), 1u);
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent turns the interval into a step that holds the left value until the next
  // key is reached.
  AnimationCurve step{Keyframe(0, 1, 0, inf), Keyframe(1, 3, inf, 0)};
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1), 3.0f);
}

TEST(AnimationCurve, KeysStaySortedAndUnique) {
  AnimationCurve c{Keyframe(2, 20), Keyframe(0, 0)};
  EXPECT_EQ(c[0].time, 0.0f);
  EXPECT_EQ(c.AddKey(1, 10), 1);
  EXPECT_EQ(c.AddKey(1, 99), -1);
  EXPECT_EQ(c.length(), 3u);
  EXPECT_EQ(c[1].value, 10.0f);
  EXPECT_EQ(c.AddKey(3, 30), 3);
  // The index returned is the one after sorting: times 0, 1, 2, 3 become 1, 2, 2.5, 3. A move onto
  // a time already taken returns -1 and leaves the keys as they were.
  EXPECT_EQ(c.MoveKey(0, Keyframe(2.5f, 25)), 2);
  EXPECT_EQ(c.MoveKey(0, Keyframe(3, 0)), -1);
  EXPECT_EQ(c[0].time, 1.0f);
  c.RemoveKey(0);
  EXPECT_EQ(c.keys().front().time, 2.0f);
  EXPECT_THROW(c.RemoveKey(10), std::out_of_range);
  EXPECT_THROW(c.MoveKey(10, Keyframe()), std::out_of_range);
}

}  // namespace
}  // namespace engine
