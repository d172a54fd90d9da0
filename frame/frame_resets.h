#pragma once
// What a reset puts back to a run's start in the frame: the graphics settings, the scene's name, the game
// preferences, the language setting and the screens' manager. AddFrameResetHandlers registers them, once
// (calling again changes nothing); AddAppResetHandlers calls it in the wiring, and the environments of the
// test executables that link the frame call it before their tests.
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
