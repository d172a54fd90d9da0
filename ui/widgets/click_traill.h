#pragma once
// The touch-trail effect that follows the finger.
#include "core/singleton.h"
#include "engine/platform/device.h"

namespace varel::game {

class ClickTraill : public SingleMonoBehaviour<ClickTraill> {
 public:
  // The trail particles' canvas position factor, from the screen height.
  float canvasPositionFix = 1;

  void TrailInit() { canvasPositionFix = 1920.0f / static_cast<float>(engine::device::ScreenHeight()); }
};

}  // namespace varel::game
