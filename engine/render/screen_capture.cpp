/*
 * Turns the last composed screen into a texture, a PNG file or a callback's argument.
 * CaptureScreenshot only queues a path; WriteQueued, run by the loop at the end of the frame,
 * takes one capture and writes it to each queued path. EnsureModule has to run before a path is
 * queued, or nothing would empty the queue.
 */
#include "engine/render/screen_capture.h"

#include <exception>
#include <vector>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/platform/files.h"
#include "engine/render/render_detail.h"
#include "engine/render/render_texture.h"

namespace engine {
namespace {

std::vector<std::string>& Queued() {
  static std::vector<std::string> paths;
  return paths;
}

void WriteQueued() {
  if (Queued().empty()) return;
  std::vector<std::string> paths;
  // Swapping empties the queue before any work starts, so an exception further down cannot make
  // the same paths come round again next frame.
  paths.swap(Queued());
  Texture2D* shot = ScreenCapture::CaptureScreenshotAsTexture();
  std::vector<uint8_t> png = shot->EncodeToPNG();
  Object::DestroyImmediate(shot);
  std::string data(png.begin(), png.end());
  for (const std::string& path : paths) {
    try {
      platform_files::WriteAtomic(path, data);
    } catch (const std::exception& e) {
      console::Error("CaptureScreenshot: cannot write " + path + ": " + e.what());
    }
  }
}

void EnsureModule() {
  static const bool once = [] {
    // After the end-of-frame routines, so that a capture asked for by one of them lands this frame.
    loop::AddPhaseHandler(Phase::EndOfFrame, WriteQueued, 100);
    // Paths still waiting at a reset are dropped.
    loop::AddResetHandler([] { Queued().clear(); });
    return true;
  }();
  (void)once;
}

}  // namespace

Texture2D* ScreenCapture::CaptureScreenshotAsTexture() {
  render_detail::PixelBox screen = render_detail::FullScreen();
  auto* tex = Object::New<Texture2D>(screen.width, screen.height, TextureFormat::RGB24);
  tex->name("Screenshot");
  // SetPixels32 throws on a count mismatch, so the texture and the composed pixels both take their
  // size from the same box.
  tex->SetPixels32(render_detail::ComposePresented(screen));
  return tex;
}

void ScreenCapture::CaptureScreenshot(std::string path) {
  if (path.empty()) throw RenderError("CaptureScreenshot: the path is empty");
  EnsureModule();
  Queued().push_back(std::move(path));
}

Routine ScreenCapture::CaptureAfterFrame(std::function<void(Texture2D*)> done) {
  co_await WaitEndOfFrame{};
  // Without a callback no texture is made, as nobody would own it.
  if (done) done(CaptureScreenshotAsTexture());
}

}  // namespace engine
