// The render module's state and its frame work: the Render phase renders the cameras and presents the
// screen; the pool of temporaries ages there too.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_detail.h"
#include "engine/render/render_texture.h"

namespace engine {

// RenderTexture's friend, through which the pool and the blit bookkeeping reach its private
// fields; MarkTemporary and RecordBlitOn forward here.
struct RenderTextureAccess {
  static void SetTemporary(RenderTexture* rt, bool on) { rt->temporary_ = on; }
  static void SetBlit(RenderTexture* rt, Material* material, int pass) {
    rt->lastBlitMaterial_ = material;
    // A null material stores -1 whatever pass was given, which is how a plain copy is told from a
    // material blit.
    rt->lastBlitPass_ = material ? pass : -1;
  }
};

namespace render_detail {
namespace {

// Released temporaries unused for this many frames are destroyed.
constexpr int32_t kTemporaryIdleFrames = 15;

// One recorded fill or image draw, replayed later by Compose. Here w and h are the size of the
// source image, not of the box it is stretched over; the shared pointer keeps the image alive
// until the op is dropped.
struct ScreenOp {
  PixelBox box;
  Color32 color;
  std::shared_ptr<const std::vector<Color32>> pixels;  // null: a fill with `color`
  int w = 0, h = 0;
};

// One pool entry. releasedFrame means something only while inUse is false, and rt reads null once
// the texture has been destroyed elsewhere.
struct Temporary {
  Ref<RenderTexture> rt;
  bool inUse = true;
  int32_t releasedFrame = 0;
};

// All of the module's mutable state, kept in one struct so that Reset can replace it by a single
// assignment. Draws collect in pending and move to presented at the end of the camera pass.
struct State {
  std::vector<Ref<Camera>> cameras;
  Camera* current = nullptr;
  Ref<RenderTexture> active;
  std::vector<Temporary> temporaries;
  std::vector<ScreenOp> pending;
  std::vector<ScreenOp> presented;
  std::vector<PixelBox> viewports;
  BlitRecord lastBlit;
  int64_t blitCount = 0;
};

State& S() {
  static State s;
  return s;
}

// The once flag in EnsureModule lies outside State, so a reset does not make it register the
// handlers a second time.
void Reset() { S() = State{}; }

// NaN compares false with everything, which would break the strict ordering std::stable_sort
// requires. Mapping it to infinity gives such a camera a definite place at the end.
float DepthKey(const Camera* c) {
  float d = c->depth();
  return std::isnan(d) ? std::numeric_limits<float>::infinity() : d;
}

void RenderPass() {
  std::vector<Camera*> cams = LiveCameras();
  // The stable sort keeps cameras of equal depth in the order they were enabled. The list is a
  // copy, so hooks may enable or disable cameras during the loop; one enabled there first renders
  // in the next pass.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return DepthKey(a) < DepthKey(b); });
  for (Camera* cam : cams) {
    // An earlier camera's hooks may have turned this one off.
    if (IsAlive(cam) && cam->isActiveAndEnabled()) cam->Render();
  }
  State& s = S();
  // Runs after the last camera, so everything drawn since the previous pass becomes the screen at
  // once. With no draws, presented ends up empty and composes to black.
  s.presented = std::move(s.pending);
  s.pending.clear();
}

void AgeTemporaries() {
  State& s = S();
  int32_t now = Time::frameCount();
  std::vector<Temporary> kept;
  kept.reserve(s.temporaries.size());
  for (Temporary& t : s.temporaries) {
    RenderTexture* rt = t.rt.get();
    if (!rt) continue;
    // A temporary released in frame 100 is still kept in frame 115, as 15 is not more than 15, and
    // is destroyed in frame 116.
    if (!t.inUse && now - t.releasedFrame > kTemporaryIdleFrames) {
      Object::Destroy(rt);
      continue;
    }
    kept.push_back(t);
  }
  s.temporaries = std::move(kept);
}

bool Covers(const PixelBox& outer, const PixelBox& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
         outer.y + outer.height >= inner.y + inner.height;
}

// Dropping the earlier ops loses nothing because Compose overwrites and never blends, whatever the
// alpha. The list is cleared before the push, so the covering op itself stays as the first entry.
void AddOp(ScreenOp op) {
  State& s = S();
  // Anything under a full-screen draw is gone; this keeps the list short.
  if (Covers(op.box, FullScreen())) s.pending.clear();
  s.pending.push_back(std::move(op));
}

// Replays the ops in order, later ones over earlier ones, into a buffer whose first pixel is the
// region's bottom-left corner. Pixels that no op touches stay opaque black.
std::vector<Color32> Compose(const std::vector<ScreenOp>& ops, const PixelBox& region) {
  if (region.empty()) return {};
  std::vector<Color32> out(static_cast<size_t>(region.width) * region.height, Color32(0, 0, 0, 255));
  for (const ScreenOp& op : ops) {
    // Clips the op to the region: a box at x 12 of width 10 against a region at x 10 of width 5
    // gives 12..15, which lands in columns 2 to 4 of the output row.
    int x0 = std::max(op.box.x, region.x), x1 = std::min(op.box.x + op.box.width, region.x + region.width);
    int y0 = std::max(op.box.y, region.y), y1 = std::min(op.box.y + op.box.height, region.y + region.height);
    if (x0 >= x1 || y0 >= y1) continue;
    for (int y = y0; y < y1; ++y) {
      Color32* row = &out[static_cast<size_t>(y - region.y) * region.width];
      if (!op.pixels) {
        for (int x = x0; x < x1; ++x) row[x - region.x] = op.color;
        continue;
      }
      // Scaled from the box's own edge, not the clipped one, so a partial region shows the same
      // pixels as a full compose. In a box 100 high, row 99 of a 50-row image reads 99 * 50 / 100
      // = 49.
      int64_t sy = static_cast<int64_t>(y - op.box.y) * op.h / op.box.height;
      const Color32* src = op.pixels->data() + sy * op.w;
      for (int x = x0; x < x1; ++x) {
        int64_t sx = static_cast<int64_t>(x - op.box.x) * op.w / op.box.width;
        row[x - region.x] = src[sx];
      }
    }
  }
  return out;
}

}  // namespace

// The static's initialiser runs once, however often this is called. Cameras render before the pool
// ages, so a temporary released by a camera hook has age 0 when it is first checked.
void EnsureModule() {
  static const bool once = [] {
    loop::AddPhaseHandler(Phase::Render, [] {
      RenderPass();
      AgeTemporaries();
    });
    loop::AddResetHandler(Reset);
    return true;
  }();
  (void)once;
}

// Adding a camera that is already listed changes nothing: it keeps its place in the enabling
// order.
void AddLiveCamera(Camera* camera) {
  EnsureModule();
  auto& v = S().cameras;
  for (const auto& c : v)
    if (c.get() == camera) return;
  v.emplace_back(camera);
}

void RemoveLiveCamera(Camera* camera) {
  auto& v = S().cameras;
  // Matches by link instead of by pointer, and sweeps out entries whose camera is already gone in
  // the same pass.
  ObjectLink link = camera->link();
  v.erase(std::remove_if(v.begin(), v.end(),
                         [&](const Ref<Camera>& c) { return !c || c.link() == link; }),
          v.end());
}

std::vector<Camera*> LiveCameras() {
  std::vector<Camera*> out;
  for (const auto& c : S().cameras)
    if (Camera* cam = c.get()) out.push_back(cam);
  return out;
}

Camera*& CurrentCamera() { return S().current; }
Ref<RenderTexture>& ActiveTarget() { return S().active; }
void MarkTemporary(RenderTexture* rt, bool on) { RenderTextureAccess::SetTemporary(rt, on); }
void RecordBlitOn(RenderTexture* rt, Material* material, int pass) { RenderTextureAccess::SetBlit(rt, material, pass); }
BlitRecord& LastBlit() { return S().lastBlit; }
int64_t& BlitCount() { return S().blitCount; }

int ScreenWidth() { return device::ScreenWidth(); }
int ScreenHeight() { return device::ScreenHeight(); }
PixelBox FullScreen() { return {0, 0, ScreenWidth(), ScreenHeight()}; }

void ScreenFill(const PixelBox& box, Color32 color) {
  if (box.empty()) return;
  EnsureModule();
  AddOp({box, color, nullptr, 0, 0});
}

// An empty box is refused here because Compose divides by its width and height. The image must
// hold at least w * h pixels, since Compose indexes it without a check.
void ScreenDraw(const PixelBox& box, std::shared_ptr<const std::vector<Color32>> pixels, int w, int h) {
  if (box.empty() || w <= 0 || h <= 0 || !pixels) return;
  EnsureModule();
  AddOp({box, Color32(), std::move(pixels), w, h});
}

std::vector<Color32> ComposePresented(const PixelBox& region) { return Compose(S().presented, region); }
std::vector<Color32> ComposePending(const PixelBox& region) { return Compose(S().pending, region); }

void PushScreenViewport(const PixelBox& box) { S().viewports.push_back(box); }
void PopScreenViewport() {
  if (!S().viewports.empty()) S().viewports.pop_back();
}
PixelBox ScreenBlitBox() { return S().viewports.empty() ? FullScreen() : S().viewports.back(); }

// Expects positive sizes and w * h source pixels. Going from 4 columns to 2 picks columns 0 and 2;
// going from 2 to 4 picks 0, 0, 1, 1.
std::vector<Color32> Resample(const std::vector<Color32>& src, int w, int h, int dw, int dh) {
  if (w == dw && h == dh) return src;
  std::vector<Color32> out(static_cast<size_t>(dw) * dh);
  for (int y = 0; y < dh; ++y) {
    int64_t sy = static_cast<int64_t>(y) * h / dh;
    for (int x = 0; x < dw; ++x) {
      int64_t sx = static_cast<int64_t>(x) * w / dw;
      out[static_cast<size_t>(y) * dw + x] = src[static_cast<size_t>(sy * w + sx)];
    }
  }
  return out;
}

}  // namespace render_detail

// ---- the pool of temporaries

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth, RenderTextureFormat format) {
  render_detail::EnsureModule();
  auto& pool = render_detail::S().temporaries;
  for (auto& t : pool) {
    RenderTexture* rt = t.rt.get();
    if (!rt || t.inUse) continue;
    // The match is exact, also in format: a request for Default does not reuse a free ARGB32
    // target, although both store pixels alike.
    if (rt->width() == width && rt->height() == height && rt->depth() == depth && rt->format() == format) {
      t.inUse = true;
      // Does nothing while the target still has its pixels; it matters when someone called Release
      // on it before handing it back.
      rt->Create();
      return rt;
    }
  }
  auto* rt = Object::New<RenderTexture>(width, height, depth, format);
  rt->name("TempBuffer " + std::to_string(width) + "x" + std::to_string(height));
  render_detail::MarkTemporary(rt, true);
  rt->Create();
  pool.push_back({Ref<RenderTexture>(rt), true, 0});
  return rt;
}

void RenderTexture::ReleaseTemporary(RenderTexture* temporary) {
  if (!temporary) return;
  for (auto& t : render_detail::S().temporaries) {
    if (t.rt.get() != temporary) continue;
    if (!t.inUse) {
      console::Warning("ReleaseTemporary: " + temporary->name() + " was already released");
      return;
    }
    // The texture and its pixels stay as they are; only the entry becomes free for GetTemporary,
    // and its idle time starts from this frame.
    t.inUse = false;
    t.releasedFrame = Time::frameCount();
    return;
  }
  console::Warning("ReleaseTemporary: " + temporary->name() + " is not a temporary render texture");
}

RenderTexture* RenderTexture::active() { return render_detail::ActiveTarget().get(); }

void RenderTexture::active(RenderTexture* target) {
  render_detail::EnsureModule();
  render_detail::ActiveTarget() = target;
}

}  // namespace engine
