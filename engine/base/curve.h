#pragma once
// Keyframed float curves: cubic Hermite segments between keys, with a wrap mode on each side of the keys.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// Tangents are slopes (value per unit of time). An infinite tangent makes the segment a step: it holds the
// left key's value up to the next key.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
};

// What a curve does with times before its first key (pre) or after its last (post).
enum class WrapMode : unsigned char {
  Clamp,     // hold the end key's value
  Loop,      // repeat the key range
  PingPong,  // repeat it forwards and backwards
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; keys that share a time keep their order (a jump).
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A flat curve over [timeStart, timeEnd].
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  // A straight line through two keys; a single key when the times are equal.
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // An ease in and out between two keys (flat tangents).
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // Inserts the key at its time. Returns its index, or -1 (and changes nothing) when a key already has
  // that time.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  // Replaces key `index` and moves it to its new time's place; returns the new index, or -1 when another
  // key has that time (the curve is then unchanged). Throws std::out_of_range for a bad index.
  int MoveKey(size_t index, const Keyframe& key);
  // Throws std::out_of_range for a bad index.
  void RemoveKey(size_t index);
  void ClearKeys() { keys_.clear(); }

  const std::vector<Keyframe>& keys() const { return keys_; }
  size_t length() const { return keys_.size(); }
  const Keyframe& operator[](size_t index) const { return keys_.at(index); }

  WrapMode preWrapMode() const { return preWrapMode_; }
  void preWrapMode(WrapMode mode) { preWrapMode_ = mode; }
  WrapMode postWrapMode() const { return postWrapMode_; }
  void postWrapMode(WrapMode mode) { postWrapMode_ = mode; }

  // 0 for an empty curve, the key's value for a single key.
  float Evaluate(float time) const;

 private:
  void Sort();
  std::vector<Keyframe> keys_;
  WrapMode preWrapMode_ = WrapMode::Clamp;
  WrapMode postWrapMode_ = WrapMode::Clamp;
};

}  // namespace engine
