#pragma once
// Image post-processing settings: a global switch and, per camera, a PostProcessVolume component on the
// camera's object holding the effect values. Nothing is applied to the pixels (there is no GPU); screens
// and the graphics-quality code set and read the values, and effects ask whether processing is on.
#include <cstdint>

#include "engine/object/game_object.h"

namespace engine {

// The effect package's quality levels, as the graphics-quality settings number them.
enum class PostProcessQuality : uint8_t { BestQuality = 0, BestPerformance = 1, Basic = 2 };

class PostProcessing {
 public:
  // On unless switched off; back on after an engine reset.
  static bool enabled();
  static void enabled(bool on);
};

class PostProcessVolume : public Component {
 public:
  PostProcessQuality quality() const { return quality_; }
  void quality(PostProcessQuality value) { quality_ = value; }

  float bloomIntensity() const { return bloomIntensity_; }
  void bloomIntensity(float value) { bloomIntensity_ = value; }
  // Brightness above which pixels bloom.
  float bloomThreshold() const { return bloomThreshold_; }
  void bloomThreshold(float value) { bloomThreshold_ = value; }
  float sharpen() const { return sharpen_; }
  void sharpen(float value) { sharpen_ = value; }
  // 1 leaves the image as it is, for these three.
  float contrast() const { return contrast_; }
  void contrast(float value) { contrast_ = value; }
  float brightness() const { return brightness_; }
  void brightness(float value) { brightness_ = value; }
  float saturation() const { return saturation_; }
  void saturation(float value) { saturation_ = value; }
  // Darkening of the image's edges, 0 for none.
  float vignette() const { return vignette_; }
  void vignette(float value) { vignette_ = value; }

  // The global switch is on and this component is enabled on an active object.
  bool applied() const { return PostProcessing::enabled() && isActiveAndEnabled(); }

 private:
  ENGINE_REFLECT(PostProcessVolume)
  PostProcessQuality quality_ = PostProcessQuality::BestQuality;
  float bloomIntensity_ = 0;
  float bloomThreshold_ = 0.75f;
  float sharpen_ = 0;
  float contrast_ = 1;
  float brightness_ = 1;
  float saturation_ = 1;
  float vignette_ = 0;
};

}  // namespace engine
