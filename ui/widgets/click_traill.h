#pragma once
// The touch-trail effect that follows the finger.
#include "core/singleton.h"

namespace varel::game {

class ClickTraill : public SingleMonoBehaviour<ClickTraill> {
 public:
  // The trail particles' canvas position factor.
  float canvasPositionFix = 1;

  // Portrait screens scale by height, the landscape battle by width.
  void TrailInit();
  void TrailInitAtBattle();
};

}  // namespace varel::game
