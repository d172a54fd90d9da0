#pragma once
// Cameras as data and the frame's render pass.
//
// A camera looks along +z of its transform (y up), from its world position and rotation; scale plays no
// part. Its viewport `rect` is normalised over its target: the target texture, or the screen. Each frame's
// Render phase renders every enabled camera on an active object, by ascending depth (ties in the order
// they were enabled); Render() does the same for one camera at once, enabled or not.
//
// Rendering an image draws nothing but the clear: SolidColor and Skybox fill the camera's viewport with
// the background colour (there is no sky), Depth and Nothing leave the colours as they were. When
// components on the camera's object implement ImageEffect (enabled, on an active object), the camera
// renders into a temporary source image instead and hands it to them in component order, each one's
// destination being the next one's source; the last one's destination is the camera's target texture, or
// null for the screen (Graphics::Blit to null then lands in the camera's viewport).
//
// The screen is composed each frame from what the cameras drawing to it leave there (see
// screen_capture.h).
#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/render/render_texture.h"
#include "engine/ui/rect_util.h"

namespace engine {

enum class CameraClearFlags : uint8_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Implemented by components that post-process a camera's image. `source` holds the camera's image;
// `destination` is where the result goes (null: the screen). Copy with Graphics::Blit to pass it on.
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

class Camera : public Component, public CanvasCameraSource {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The first enabled camera (in the order they were enabled) on an active object tagged "MainCamera";
  // null when there is none.
  static Camera* main();
  // Every enabled camera on an active object, in the order they were enabled.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();
  // The camera whose image is being rendered, while its image hooks run; null otherwise.
  static Camera* current();

  float depth() const { return depth_; }
  void depth(float value) { depth_ = value; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void clearFlags(CameraClearFlags value) { clearFlags_ = value; }
  const Color& backgroundColor() const { return backgroundColor_; }
  void backgroundColor(const Color& value) { backgroundColor_ = value; }
  // Bit n set: objects on layer n are seen. Stored for the callers that sort objects by camera.
  int32_t cullingMask() const { return cullingMask_; }
  void cullingMask(int32_t value) { cullingMask_ = value; }
  bool orthographic() const { return orthographic_; }
  void orthographic(bool value) { orthographic_ = value; }
  // Half the view's height in world units.
  float orthographicSize() const { return orthographicSize_; }
  void orthographicSize(float value) { orthographicSize_ = value; }
  // Vertical, in degrees.
  float fieldOfView() const { return fieldOfView_; }
  void fieldOfView(float value) { fieldOfView_ = value; }
  float nearClipPlane() const { return nearClipPlane_; }
  void nearClipPlane(float value) { nearClipPlane_ = value; }
  float farClipPlane() const { return farClipPlane_; }
  void farClipPlane(float value) { farClipPlane_ = value; }

  // Normalised viewport over the target (each edge clamped to 0..1 when used).
  const Rect& rect() const { return rect_; }
  void rect(const Rect& value) { rect_ = value; }
  // The viewport in pixels of the target texture, or of the screen: edges rounded to whole pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // pixelWidth / pixelHeight (1 for an empty viewport).
  float aspect() const;

  // Null: the screen. Reads null once the texture is destroyed.
  RenderTexture* targetTexture() const { return targetTexture_.get(); }
  void targetTexture(RenderTexture* texture) { targetTexture_ = texture; }

  // Screen points are pixels from the target's bottom-left corner; viewport points are normalised over
  // the camera's viewport; z is the distance in front of the camera along its view direction. The
  // perspective maths divide by z: a point in the camera's own plane is taken as 1e-7 in front of it.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane: along the view direction when orthographic, away from the camera's position when
  // perspective. z of the point is ignored.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  // Renders one image now (see the top of this file), whether or not the camera is enabled. A camera
  // asked to render from inside its own render is refused with a warning; an empty viewport renders
  // nothing.
  void Render();
  // Images rendered so far (each frame's pass and Render() alike).
  int renderCount() const { return renderCount_; }

  // The UI's view of this camera: position, orthographic size and pixel size (see rect_util.h).
  CanvasCamera GetCanvasCamera() const override;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ENGINE_REFLECT(Camera)
  float depth_ = 0;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 0};
  int32_t cullingMask_ = -1;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  float fieldOfView_ = 60;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
  Rect rect_{0, 0, 1, 1};
  Ref<RenderTexture> targetTexture_;
  int renderCount_ = 0;
  bool rendering_ = false;
};

}  // namespace engine
