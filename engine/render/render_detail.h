#pragma once
// Shared state of the render module: the live cameras, the pool of temporaries, the active target and
// the screen's composition. Only the render module's .cpp files include this.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/color.h"
#include "engine/object/object.h"

namespace engine {
class Camera;
class RenderTexture;
class Material;
struct BlitRecord;
}  // namespace engine

namespace engine::render_detail {

struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// Registers the phase and reset handlers on first use.
void EnsureModule();

// Enabled cameras on active objects, in the order they were enabled.
void AddLiveCamera(Camera* camera);
void RemoveLiveCamera(Camera* camera);
std::vector<Camera*> LiveCameras();
Camera*& CurrentCamera();

Ref<RenderTexture>& ActiveTarget();
// Sets the flag on a target (the pool's own business).
void MarkTemporary(RenderTexture* rt, bool on);
void RecordBlitOn(RenderTexture* rt, Material* material, int pass);
BlitRecord& LastBlit();
int64_t& BlitCount();

// The screen. Draws since the end of the last Render phase make up the next screen, which that phase
// then presents; reads (captures, ReadPixels from the screen) see the last presented one. Every screen
// starts opaque black.
int ScreenWidth();
int ScreenHeight();
PixelBox FullScreen();
void ScreenFill(const PixelBox& box, Color32 color);
// The image (w x h, rows from the bottom) scaled by nearest pixel onto the box.
void ScreenDraw(const PixelBox& box, std::shared_ptr<const std::vector<Color32>> pixels, int w, int h);
// The pixels of the region (rows from the bottom): presented, or as drawn so far for the next screen.
std::vector<Color32> ComposePresented(const PixelBox& region);
std::vector<Color32> ComposePending(const PixelBox& region);
// Where a blit to the screen lands: the viewport of the camera whose hooks run, else the whole screen.
void PushScreenViewport(const PixelBox& box);
void PopScreenViewport();
PixelBox ScreenBlitBox();

// Nearest-pixel scaling of a w x h image to dw x dh.
std::vector<Color32> Resample(const std::vector<Color32>& src, int w, int h, int dw, int dh);

}  // namespace engine::render_detail
