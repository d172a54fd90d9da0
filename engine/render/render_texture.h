#pragma once
// Render targets as data: a size, a depth-buffer size, a format and RGBA8 pixels in memory once created.
// Cameras fill them with their clear colour (nothing else is drawn: there is no GPU), Graphics::Blit
// copies between them, and ReadPixels reads them into a Texture2D. Pixel (0, 0) is the bottom-left
// corner, as in Texture2D.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/object/object.h"

namespace engine {

class Material;
class Texture2D;

// A render target or copy that cannot be done as asked (bad size, resizing a created target, a read
// outside the image, a null source).
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Default is ARGB32. RGB24 keeps every pixel opaque.
enum class RenderTextureFormat : uint8_t { ARGB32, RGB24, Default };

class RenderTexture : public Object {
 public:
  static constexpr int kMaxSize = 8192;

  // Not created yet: no pixels until Create (or first use as a target). Throws RenderError for a side
  // outside 1..kMaxSize or a depth other than 0, 16, 24 or 32.
  RenderTexture(int width, int height, int depth = 24, RenderTextureFormat format = RenderTextureFormat::Default);

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }
  // Sizes and formats can change only while the target is not created (RenderError otherwise).
  void width(int value);
  void height(int value);
  void depth(int value);
  void format(RenderTextureFormat value);

  // Allocates the pixels, all transparent black (opaque black for RGB24); true, also when already created.
  bool Create();
  // Frees the pixels; the target can be created again.
  void Release();
  bool IsCreated() const { return created_; }

  // The target drawing goes to: null for the screen. Read null once the target is destroyed.
  static RenderTexture* active();
  static void active(RenderTexture* target);

  // A created target from the pool of temporaries (one released earlier with the same size, depth and
  // format when there is one; its pixels are whatever it last held). Hand it back with ReleaseTemporary;
  // released ones that stay unused for a while are destroyed.
  static RenderTexture* GetTemporary(int width, int height, int depth = 0,
                                     RenderTextureFormat format = RenderTextureFormat::Default);
  // Null does nothing; a target that is not an outstanding temporary is logged as a warning.
  static void ReleaseTemporary(RenderTexture* temporary);
  bool isTemporary() const { return temporary_; }

  // Reads of a target that is not created give transparent black; coordinates outside read the nearest
  // edge pixel.
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }
  // Row by row from the bottom row; empty while not created.
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  // Writes create the target first. Coordinates outside are ignored.
  void SetPixel32(int x, int y, Color32 color);
  // Throws RenderError unless there are exactly width * height pixels.
  void SetPixels32(const std::vector<Color32>& pixels);
  void Fill(const Color& color);
  // Fills the rectangle (clipped to the target) in pixels.
  void FillRect(int x, int y, int w, int h, Color32 color);

  // What the last Graphics::Blit into this target drew with: null (and pass -1) for a plain copy, and
  // once a camera has cleared it.
  Material* lastBlitMaterial() const;
  int lastBlitPass() const { return lastBlitPass_; }
  // Bumped by every change of the pixels.
  uint32_t version() const { return version_; }

 protected:
  void OnObjectDestroy() override;

 private:
  friend struct RenderTextureAccess;
  Color32 Store(Color32 c) const {
    if (format_ == RenderTextureFormat::RGB24) c.a = 255;
    return c;
  }
  void CheckNotCreated(const char* what) const;

  int width_;
  int height_;
  int depth_;
  RenderTextureFormat format_;
  bool created_ = false;
  bool temporary_ = false;
  bool uniform_ = false;  // every pixel is uniformColor_
  Color32 uniformColor_;
  uint32_t version_ = 0;
  std::vector<Color32> pixels_;
  Ref<Material> lastBlitMaterial_;
  int lastBlitPass_ = -1;
};

// Copies the rectangle `rect` of `source` (pixels from its bottom-left corner; fractions are dropped)
// into `texture` with its bottom-left corner at (destX, destY). A source that is not created reads
// transparent black. Throws RenderError when the rectangle does not lie inside the source or does not fit
// in the texture there. Call Apply on the texture afterwards, as with any change of its pixels.
void ReadPixels(Texture2D& texture, const RenderTexture& source, const Rect& rect, int destX, int destY);
// The same from RenderTexture::active(), or from the last composed screen when that is null.
void ReadPixels(Texture2D& texture, const Rect& rect, int destX, int destY);

}  // namespace engine
