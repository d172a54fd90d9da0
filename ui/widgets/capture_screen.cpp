/*
 * Sends each screenshot to one fixed path, which ScreenShotPath also gives to callers.
 */
#include "ui/widgets/capture_screen.h"

#include "engine/platform/app.h"
#include "engine/reflect/register.h"
#include "engine/render/screen_capture.h"

namespace varel::game {

std::string CaptureScreen::ScreenShotPath() { return engine::app::PersistentDataPath() + "/ScreenShot.png"; }

void CaptureScreen::CapruerScreen() { engine::ScreenCapture::CaptureScreenshot(ScreenShotPath()); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CaptureScreen, engine::Component) {
  // This string is the name reflection knows the method by, so it must stay in step with anything
  // that refers to it.
  t.Method("CapruerScreen", &varel::game::CaptureScreen::CapruerScreen);
}
