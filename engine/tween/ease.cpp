/*
 * Maps linear progress from 0 to 1 onto an eased curve. ApplyEase settles the ends first, then
 * picks a formula; the power and bounce eases share the helpers above it. An Out curve is its In
 * curve turned about the middle, 1 - In(1 - t), and the InOut curves join two half-size pieces at
 * 0.5. Nothing is stored between calls.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Overshoot of the Back eases: about 10% past the ends.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// Elastic: one oscillation every 0.3 of the duration.
constexpr float kElasticPeriod = 0.3f;

float Pow(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
float InOutPow(float t, int n) {
  // The factor makes the halves meet at 0.5: for n = 3, 4 * 0.125 = 0.5, and the other branch
  // gives 1 - 1/2.
  if (t < 0.5f) return Pow(2, n - 1) * Pow(t, n);
  return 1 - Pow(2 - 2 * t, n) / 2;
}

float OutBounce(float t) {
  // Four parabolic arcs, each lower than the one before, landing at 1.
  constexpr float k = 7.5625f;
  // k is d squared, so the first arc reaches exactly 1 at t = 1/d, about 0.364.
  constexpr float d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    // Centres the arc on its lowest point, 0.75. At either end t is 0.5/d away, which adds 0.25
    // and brings it back to 1.
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

}  // namespace

float ApplyEase(Ease ease, float t) {
  if (!(t > 0)) return 0;  // NaN too
  // The exact ends matter, since some formulas miss them: InExpo would give about 0.001 at 0, and
  // OutExpo about 0.999 at 1.
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      // Goes past 1 and comes back: t = 0.5 gives about 1.088.
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        float u = 2 * t;
        return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
      }
      float u = 2 * t - 2;
      return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
    }
    case Ease::InElastic:
      return -std::exp2(10 * t - 10) * std::sin((t - 1 - kElasticPeriod / 4) * (2 * kPi) / kElasticPeriod);
    case Ease::OutElastic:
      // The quarter-period shift makes the sine -1 at t = 0, so the curve starts at 0; it first
      // crosses 1 at t = 0.075.
      return std::exp2(-10 * t) * std::sin((t - kElasticPeriod / 4) * (2 * kPi) / kElasticPeriod) + 1;
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
  }
  // A value outside the enum's cases falls back to linear.
  return t;
}

}  // namespace engine
