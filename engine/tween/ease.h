#pragma once
// Easing functions: how a tween's progress (0 at the start, 1 at the end) maps to the share of the change
// applied. Back and Elastic overshoot, so their values leave [0, 1] between the ends.
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic,
  InBounce, OutBounce,
  InCirc, OutCirc,
};

// `t` is clamped to [0, 1]; every ease gives exactly 0 at 0 and 1 at 1.
float ApplyEase(Ease ease, float t);

}  // namespace engine
