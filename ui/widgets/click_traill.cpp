#include "ui/widgets/click_traill.h"

#include "engine/platform/device.h"

namespace varel::game {

void ClickTraill::TrailInit() { canvasPositionFix = 1920.0f / static_cast<float>(engine::device::ScreenHeight()); }

void ClickTraill::TrailInitAtBattle() {
  canvasPositionFix = 1080.0f / static_cast<float>(engine::device::ScreenWidth());
}

}  // namespace varel::game
