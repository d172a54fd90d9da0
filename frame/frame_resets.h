#pragma once
// What a reset puts back to a run's start in the frame: the graphics settings, the scene's name, the game
// preferences, the language setting and the screens' manager. AddFrameResetHandlers registers them;
// AddAppResetHandlers calls it in the wiring, and the environments of the test executables that link the
// frame before their tests, each through AddResetHandlersOnce (core/core_resets.h), so it runs once.
namespace varel::game {

void AddFrameResetHandlers();

namespace resets {
// Each registers one file's handler; only AddFrameResetHandlers calls them.
void GraphicsSettings();
void SceneName();
void GamePrefs();
void Language();
void ViewMgr();
}  // namespace resets

}  // namespace varel::game
