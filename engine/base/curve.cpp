/*
 * Stores keys in time order and evaluates the curve between them. The constructors sort, AddKey
 * inserts in place and MoveKey goes through AddKey, because both binary searches here rely on that
 * order. Evaluate brings a time outside the keys into their range with Wrap, finds the segment
 * around it and hands its two keys to Hermite.
 */
#include "engine/base/curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/base/math.h"

namespace engine {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Cubic through both values with the given slopes. Tangents are per unit of time while s runs from
// 0 to 1, hence the factor dt. With flat keys (0, 0) and (2, 10), time 0.5 gives s = 0.25, h01 =
// 0.15625 and a result of 1.5625.
float Hermite(const Keyframe& k0, const Keyframe& k1, float time) {
  float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  // Must precede the polynomial: an infinite tangent times a zero weight would give NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  float s = (time - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// With start 1 and length 2, time 3.5 becomes 1.5 under Loop, 2.5 under PingPong and 3 under
// Clamp.
float Wrap(WrapMode mode, float t, float start, float length) {
  switch (mode) {
    case WrapMode::Loop: return start + mathf::Repeat(t - start, length);
    case WrapMode::PingPong: return start + mathf::PingPong(t - start, length);
    case WrapMode::Clamp: break;
  }
  return mathf::Clamp(t, start, start + length);
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { Sort(); }
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

void AnimationCurve::Sort() { std::stable_sort(keys_.begin(), keys_.end(), ByTime); }

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, value)};
  return AnimationCurve{Keyframe(timeStart, value), Keyframe(timeEnd, value)};
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
  float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  // Only the tangents facing the segment carry the slope; the outer ones are never read while
  // these are the end keys.
  return AnimationCurve{Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
  return AnimationCurve{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)};
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // Finds the first key not earlier than the new one, so a key with the same time can only be at
  // this position.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
  if (it != keys_.end() && it->time == key.time) return -1;
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::MoveKey(size_t index, const Keyframe& key) {
  if (index >= keys_.size()) throw std::out_of_range("AnimationCurve::MoveKey: no key " + std::to_string(index));
  // Checked before the erase so that a refusal leaves the curve whole. The key's own old time is
  // no clash, which lets a value change in place.
  for (size_t i = 0; i < keys_.size(); ++i)
    if (i != index && keys_[i].time == key.time) return -1;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  return AddKey(key);
}

void AnimationCurve::RemoveKey(size_t index) {
  if (index >= keys_.size()) throw std::out_of_range("AnimationCurve::RemoveKey: no key " + std::to_string(index));
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  // A NaN time would fail every comparison below and reach the search, so it is answered here.
  if (keys_.size() == 1 || std::isnan(time)) return first.value;
  float length = last.time - first.time;
  // All keys share one time, so there is no range to wrap into: the curve is a jump from the first
  // value to the last.
  if (length <= 0.0f) return time < first.time ? first.value : last.value;
  if (time < first.time) time = Wrap(preWrapMode_, time, first.time, length);
  else if (time > last.time) time = Wrap(postWrapMode_, time, first.time, length);
  // Wrapping can land exactly on an end. These two returns also guarantee that the search finds a
  // key on either side. Where keys share a time, it takes the last of them as k0, so a jump shows
  // its new value at that very time.
  if (time <= first.time) return first.value;
  if (time >= last.time) return last.value;
  // The segment [k0, k1) with k0.time <= time < k1.time.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  return Hermite(*(it - 1), *it, time);
}

}  // namespace engine
