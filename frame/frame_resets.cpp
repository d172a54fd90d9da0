/*
 * Runs the five registrars one after another and keeps no state itself.
 */
#include "frame/frame_resets.h"

namespace varel::game {

void AddFrameResetHandlers() {
  resets::GraphicsSettings();
  resets::SceneName();
  resets::GamePrefs();
  resets::Language();
  resets::ViewMgr();
}

}  // namespace varel::game
