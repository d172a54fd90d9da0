/*
 * Samples a gradient as two separate tracks, colour and alpha, and joins the results into one
 * colour. The tracks may have different key counts and times. SetKeys puts both lists in time
 * order, which the search in Sample relies on, and the constructor that takes keys goes through it
 * for that reason.
 */
#include "engine/base/gradient.h"

#include <algorithm>

#include "engine/base/math.h"

namespace engine {
namespace {

// Finds the keys around `time` and blends or steps between their values (as read by `get`).
template <class Key, class Value, class Get, class Mix>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value none, Get get, Mix mix) {
  if (keys.empty()) return none;
  if (!(time > keys.front().time)) return get(keys.front());  // NaN too
  if (time >= keys.back().time) return get(keys.back());
  // The two returns above leave a time strictly between the first and last keys, so the search
  // finds a key and that key has one before it.
  auto next = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.time >= time; });
  // Of several inner keys at exactly this time, the first gives the value. Just after it, blending
  // starts from the last of them, so such keys make a hard jump.
  if (mode == GradientMode::Fixed || next->time == time) return get(*next);
  auto prev = next - 1;
  float span = next->time - prev->time;
  // With keys at 0.2 and 0.6, time 0.3 gives t = 0.1 / 0.4 = 0.25.
  float t = span > 0 ? (time - prev->time) / span : 1.0f;
  return mix(get(*prev), get(*next), t);
}

}  // namespace

Gradient::Gradient()
    : colorKeys_{{Color::white(), 0.0f}, {Color::white(), 1.0f}}, alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : mode_(mode) {
  SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
  Color rgb = Sample(
      colorKeys_, time, mode_, Color::white(), [](const GradientColorKey& k) { return k.color; },
      [](const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); });
  float alpha = Sample(
      alphaKeys_, time, mode_, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
      [](float a, float b, float t) { return mathf::LerpUnclamped(a, b, t); });
  return rgb.WithAlpha(alpha);
}

}  // namespace engine
