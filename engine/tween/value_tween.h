/*
 * Interpolates one value of type T between two ends. The ends and their difference are fixed once,
 * by Startup when the tween starts or by ApplyFrom when From is called; Render then computes each
 * value from them without reading the getter again.
 */
#pragma once
// The tween kinds behind Tweens::To and the shortcuts; for the module's own sources.
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/tween/tween.h"
#include "engine/tween/tween_internal.h"

namespace engine {

template <TweenValue T>
class ValueTween final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  // `angles`: a Vector3 of Euler angles in degrees that turns the shorter way round each axis.
  ValueTween(Getter getter, Setter setter, T end, float duration, bool angles = false)
      : Tween(duration, TweenSettings::defaultEase),
        getter_(std::move(getter)),
        setter_(std::move(setter)),
        endValue_(end),
        angles_(angles) {}

 protected:
  void Startup() override {
    // ApplyFrom has already fixed both ends and written the start value, so the getter would now
    // return that instead of the original.
    if (from_) return;
    start_ = getter_();
    end_ = Relative() ? Offset(start_, endValue_) : endValue_;
    // A relative turn is left as given, so an offset of 720 degrees makes two full turns.
    if (angles_ && !Relative()) end_ = Shortest(start_, end_);
    change_ = Change(start_, end_);
  }

  bool ApplyFrom(bool relative) override {
    T current = getter_();
    start_ = relative ? Offset(current, endValue_) : endValue_;
    end_ = current;
    // The current angles stay exact as the end and the start is shifted: from 350 to a current 10
    // starts at -10.
    if (angles_ && !relative) start_ = Shortest(end_, start_);
    change_ = Change(start_, end_);
    from_ = true;
    setter_(start_);
    return true;
  }

  void Render(int, double, Mode) override {
    if (TargetGone()) return;
    setter_(ValueAt(Eased(Progress())));
  }

 private:
  using Delta = std::conditional_t<std::is_same_v<T, int>, double, T>;

  static T Offset(const T& base, const T& by) {
    if constexpr (std::is_same_v<T, int>) return mathf::TruncToInt(static_cast<double>(base) + by);
    else return base + by;
  }
  // For int the difference is taken in double, since two far apart ints could overflow an int.
  static Delta Change(const T& from, const T& to) {
    if constexpr (std::is_same_v<T, int>) return static_cast<double>(to) - from;
    else return to - from;
  }
  // From 350 to 10 the delta is 20, so the result is 370 and plain interpolation passes through
  // 360.
  static T Shortest(const T& from, const T& to) {
    if constexpr (std::is_same_v<T, Vector3>)
      return {from.x + mathf::DeltaAngle(from.x, to.x), from.y + mathf::DeltaAngle(from.y, to.y),
              from.z + mathf::DeltaAngle(from.z, to.z)};
    else return to;
  }

  T ValueAt(float eased) const {
    // Incremental loops add one whole change per loop already played.
    int laps = GetLoopType() == LoopType::Incremental ? LoopIndex() : 0;
    if constexpr (std::is_same_v<T, int>) {
      // Halves go to the even neighbour: from 0 to 10, eased 0.25 gives 2 and 0.75 gives 8.
      return mathf::TruncToInt(mathf::RoundHalfEven(start_ + change_ * (laps + static_cast<double>(eased))));
    } else {
      // The ends are returned as stored, because start plus change can miss the end by a rounding
      // error.
      if (laps == 0) {
        if (eased == 0) return start_;
        if (eased == 1) return end_;
        return start_ + change_ * eased;
      }
      // Start 1, change 4, two laps and eased 0.5 give 1 + 4 * 2.5 = 11.
      return start_ + change_ * (static_cast<float>(laps) + eased);
    }
  }

  Getter getter_;
  Setter setter_;
  T endValue_;
  T start_{};
  T end_{};
  Delta change_{};
  bool angles_;
  bool from_ = false;
};

}  // namespace engine
