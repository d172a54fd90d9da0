#pragma once
// Pictures of the screen. The screen is what the cameras rendering to it left there in the last frame's
// Render phase (their clear colours by depth, and what their image effects blitted), over opaque black;
// cameras draw nothing else. Read from an end-of-frame routine, it is the frame just rendered; read
// earlier in a frame, the frame before.
#include <functional>
#include <string>

#include "engine/loop/routine.h"
#include "engine/render/texture.h"

namespace engine {

class ScreenCapture {
 public:
  // A new RGB24 texture of the screen's size holding the last composed screen. The caller owns it.
  static Texture2D* CaptureScreenshotAsTexture();
  // Writes the screen as a PNG file at the end of this frame (of the next one when called after this
  // frame's end-of-frame phase or between frames), once the frame is composed. A file that cannot be
  // written is logged as an error then. Throws RenderError for an empty path.
  static void CaptureScreenshot(std::string path);
  // A routine that waits for the end of the frame, captures the screen and hands the texture to `done`
  // (which then owns it): start it on a component, or co_await it from a routine.
  static Routine CaptureAfterFrame(std::function<void(Texture2D*)> done);
};

}  // namespace engine
