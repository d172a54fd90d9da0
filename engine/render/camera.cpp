/*
 * Maps a camera's view onto the screen or a render texture, converts points between world,
 * viewport and screen space, and renders the camera by clearing its area and running its image
 * effects. ViewportOf gives the pixel box that the conversions, the aspect and Render share, so
 * they agree on the target's current size. Enabling and disabling keep the list of live cameras
 * that the static lookups read. Render swaps in its own current camera and active texture and puts
 * the previous ones back at the end.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <exception>

#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/render/graphics.h"
#include "engine/render/render_detail.h"

namespace engine {
namespace {

using render_detail::PixelBox;

// A point in the camera's own plane would divide by zero.
constexpr float kMinDepth = 1e-7f;

// Keeps the sign, so a point just behind the camera stays behind; exactly zero counts as in front.
float SafeDepth(float z) {
  if (std::fabs(z) >= kMinDepth) return z;
  return z < 0 ? -kMinDepth : kMinDepth;
}

// The viewport in whole pixels of a target of w x h.
PixelBox Viewport(const Rect& r, int w, int h) {
  // Clamping the edges, not the size, cuts off what hangs outside: x -0.25 with width 0.5 covers 0
  // to 0.25, which is 200 pixels of 800.
  float x0 = mathf::Clamp01(r.x), y0 = mathf::Clamp01(r.y);
  float x1 = mathf::Clamp01(r.x + r.width), y1 = mathf::Clamp01(r.y + r.height);
  // Edges are rounded, and the width is their difference, so two rects that share an edge meet
  // without a gap or overlap even on an odd width. Rounding each width by itself could lose or
  // double a column.
  int px0 = mathf::RoundToInt(x0 * static_cast<float>(w)), px1 = mathf::RoundToInt(x1 * static_cast<float>(w));
  int py0 = mathf::RoundToInt(y0 * static_cast<float>(h)), py1 = mathf::RoundToInt(y1 * static_cast<float>(h));
  return {px0, py0, std::max(0, px1 - px0), std::max(0, py1 - py0)};
}

PixelBox ViewportOf(const Camera& cam) {
  if (RenderTexture* t = cam.targetTexture()) return Viewport(cam.rect(), t->width(), t->height());
  return Viewport(cam.rect(), render_detail::ScreenWidth(), render_detail::ScreenHeight());
}

bool ClearsColour(CameraClearFlags flags) {
  return flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
}

}  // namespace

// ---- finding cameras

Camera* Camera::main() {
  // With several tagged cameras, the first in the live list wins; a disabled one has left the list
  // and is not found.
  for (Camera* c : render_detail::LiveCameras())
    if (c->gameObject() && c->gameObject()->CompareTag(kMainCameraTag)) return c;
  return nullptr;
}

// Returns a copy, so the caller can enable or disable cameras while looping over it.
std::vector<Camera*> Camera::allCameras() { return render_detail::LiveCameras(); }
int Camera::allCamerasCount() { return static_cast<int>(render_detail::LiveCameras().size()); }
Camera* Camera::current() { return render_detail::CurrentCamera(); }

void Camera::OnEnabled() { render_detail::AddLiveCamera(this); }
void Camera::OnDisabled() { render_detail::RemoveLiveCamera(this); }

// ---- viewport

Rect Camera::pixelRect() const {
  PixelBox b = ViewportOf(*this);
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.width), static_cast<float>(b.height)};
}

int Camera::pixelWidth() const { return ViewportOf(*this).width; }
int Camera::pixelHeight() const { return ViewportOf(*this).height; }

float Camera::aspect() const {
  PixelBox b = ViewportOf(*this);
  // An empty viewport counts as square, which keeps the divisions that use the aspect finite.
  return b.width > 0 && b.height > 0 ? static_cast<float>(b.width) / static_cast<float>(b.height) : 1.0f;
}

// ---- conversions

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Transform* t = transform();
  // Only position and rotation are undone; the transform's scale has no effect on the view.
  Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
  if (orthographic_) {
    float halfH = orthographicSize_, halfW = orthographicSize_ * aspect();
    // The view spans -halfW to halfW, mapped to 0 to 1: with size 5 and aspect 2, halfW is 10 and
    // a local x of 5 gives 5 / 20 + 0.5 = 0.75.
    float vx = halfW != 0 ? local.x / (2 * halfW) + 0.5f : 0.5f;
    float vy = halfH != 0 ? local.y / (2 * halfH) + 0.5f : 0.5f;
    return {vx, vy, local.z};
  }
  float tanHalf = std::tan(fieldOfView_ * mathf::Deg2Rad * 0.5f);
  float z = SafeDepth(local.z);
  // Half the view's height at the point's depth: a field of view of 90 degrees at depth 10 gives
  // 10, so a local y of 5 lands at 0.75. Behind the camera the spans turn negative and the point
  // comes out mirrored.
  float spanY = z * tanHalf, spanX = spanY * aspect();
  float vx = spanX != 0 ? local.x / (2 * spanX) + 0.5f : 0.5f;
  float vy = spanY != 0 ? local.y / (2 * spanY) + 0.5f : 0.5f;
  // The depth returned is the real one, not the adjusted one, so callers can tell by its sign
  // whether the point is in front.
  return {vx, vy, local.z};
}

// Inverse of WorldToViewportPoint, with viewport.z as the distance along the camera's forward
// axis. In perspective a z of 0 gives the camera's position whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  Transform* t = transform();
  float halfH, halfW;
  if (orthographic_) {
    halfH = orthographicSize_;
  } else {
    halfH = viewport.z * std::tan(fieldOfView_ * mathf::Deg2Rad * 0.5f);
  }
  halfW = halfH * aspect();
  Vector3 local{(viewport.x - 0.5f) * 2 * halfW, (viewport.y - 0.5f) * 2 * halfH, viewport.z};
  return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  PixelBox b = ViewportOf(*this);
  // At least one pixel, so an empty viewport doesn't divide by zero.
  float w = static_cast<float>(std::max(b.width, 1)), h = static_cast<float>(std::max(b.height, 1));
  return {(screen.x - static_cast<float>(b.x)) / w, (screen.y - static_cast<float>(b.y)) / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  PixelBox b = ViewportOf(*this);
  return {static_cast<float>(b.x) + viewport.x * static_cast<float>(b.width),
          static_cast<float>(b.y) + viewport.y * static_cast<float>(b.height), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  // The ray starts on the near plane, not at the camera; the z passed in is ignored.
  Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane_});
  Transform* t = transform();
  // Orthographic rays all run parallel to forward, while perspective ones fan out from the
  // camera's position.
  Vector3 direction = orthographic_ ? t->rotation() * Vector3::forward() : (origin - t->position()).normalized();
  // A near plane at 0 puts a perspective origin on the camera itself, which leaves no direction to
  // take.
  if (direction.sqrMagnitude() == 0) direction = t->rotation() * Vector3::forward();
  return {origin, direction};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint({screen.x, screen.y, 0}));
}

CanvasCamera Camera::GetCanvasCamera() const {
  CanvasCamera c;
  c.position = transform()->position();
  c.orthographicSize = orthographicSize_;
  PixelBox b = ViewportOf(*this);
  c.pixelWidth = b.width;
  c.pixelHeight = b.height;
  return c;
}

// ---- rendering

void Camera::Render() {
  // An effect may call Render on its own camera; without this guard that would recurse.
  if (rendering_) {
    console::Warning("Camera '" + name() + "' was asked to render while it is rendering; ignored");
    return;
  }
  render_detail::EnsureModule();
  RenderTexture* target = targetTexture_.get();
  PixelBox box = ViewportOf(*this);
  // Leaves before any shared state is touched, so there is nothing to restore and the render is
  // not counted.
  if (box.empty()) return;

  rendering_ = true;
  Ref<RenderTexture> previousActive = RenderTexture::active();
  Camera* previousCurrent = render_detail::CurrentCamera();
  render_detail::CurrentCamera() = this;
  if (target) target->Create();
  RenderTexture::active(target);

  // Collected up front, in component order, so effects that add or remove components while running
  // don't disturb the loop below.
  std::vector<Component*> effects;
  if (GameObject* go = gameObject())
    for (Component* c : go->components())
      if (c != this && dynamic_cast<ImageEffect*>(c) && c->isActiveAndEnabled()) effects.push_back(c);

  Color32 clear(backgroundColor_);
  if (effects.empty()) {
    if (ClearsColour(clearFlags_)) {
      if (target) {
        target->FillRect(box.x, box.y, box.width, box.height, clear);
        render_detail::RecordBlitOn(target, nullptr, -1);
      } else {
        render_detail::ScreenFill(box, clear);
      }
    }
  } else {
    RenderTextureFormat format = target ? target->format() : RenderTextureFormat::Default;
    // The effects work on a texture of the viewport's size, so its pixel (0, 0) is the box's
    // corner; hence the offsets when the target's pixels are copied in.
    RenderTexture* source = RenderTexture::GetTemporary(box.width, box.height, 24, format);
    Ref<RenderTexture> sourceRef = source;
    if (ClearsColour(clearFlags_)) {
      source->Fill(backgroundColor_);
    } else if (target) {
      // Depth or Nothing: the camera sees what its viewport of the target already holds.
      std::vector<Color32> under(static_cast<size_t>(box.width) * box.height);
      for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
          under[static_cast<size_t>(y) * box.width + x] = target->GetPixel32(box.x + x, box.y + y);
      source->SetPixels32(under);
    } else {
      source->SetPixels32(render_detail::ComposePending(box));
    }
    if (!target) render_detail::PushScreenViewport(box);
    // Each effect reads what the one before wrote: three effects go source, first temporary,
    // second temporary, target. The last writes to the target itself, which is null for the
    // screen.
    Ref<RenderTexture> in = source;
    for (size_t i = 0; i < effects.size(); ++i) {
      bool last = i + 1 == effects.size();
      RenderTexture* out = last ? target : RenderTexture::GetTemporary(box.width, box.height, 24, format);
      RenderTexture::active(out);
      Component* effect = effects[i];
      // An effect destroyed by an earlier one reads dead.
      if (IsAlive(effect)) {
        // A failing effect is logged and goes no further, so the viewport is still popped, the
        // temporaries released and the previous state restored.
        try {
          dynamic_cast<ImageEffect*>(effect)->OnRenderImage(in.get(), out);
        } catch (const std::exception& e) {
          console::Error("OnRenderImage of " + effect->name() + " failed: " + e.what());
        } catch (...) {
          console::Error("OnRenderImage of " + effect->name() + " failed");
        }
      }
      // An intermediate texture is released once it has been read. The source is left for after
      // the loop, and the target, which `in` holds last, is never released here.
      if (in != sourceRef) RenderTexture::ReleaseTemporary(in.get());
      in = out;
    }
    if (!target) render_detail::PopScreenViewport();
    RenderTexture::ReleaseTemporary(sourceRef.get());
  }

  ++renderCount_;
  // The Ref taken at the start kept this texture alive even if an effect dropped it.
  RenderTexture::active(previousActive.get());
  render_detail::CurrentCamera() = previousCurrent;
  rendering_ = false;
}

}  // namespace engine
