#include "frame/frame_resets.h"

namespace varel::game {

void AddFrameResetHandlers() {
  static bool added = false;
  if (added) return;
  added = true;
  resets::GraphicsSettings();
  resets::SceneName();
  resets::GamePrefs();
  resets::Language();
  resets::ViewMgr();
}

}  // namespace varel::game
