#pragma once
// Colour gradients over [0, 1]: colour keys and alpha keys, blended or stepped.
#include <vector>

#include "engine/base/color.h"

namespace engine {

struct GradientColorKey {
  Color color;
  float time = 0;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

enum class GradientMode : unsigned char {
  Blend,  // interpolate linearly between neighbouring keys
  Fixed,  // each key's value holds from the previous key's time up to its own
};

class Gradient {
 public:
  // White and opaque from 0 to 1.
  Gradient();
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
           GradientMode mode = GradientMode::Blend);

  // Keys are sorted by time (ties keep their order). No colour keys reads as white, no alpha keys as opaque.
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

  GradientMode mode() const { return mode_; }
  void mode(GradientMode value) { mode_ = value; }

  // Before the first key its value holds, after the last key the last one's.
  Color Evaluate(float time) const;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
  GradientMode mode_ = GradientMode::Blend;
};

}  // namespace engine
