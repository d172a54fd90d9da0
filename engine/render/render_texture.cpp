/*
 * Keeps a render target's pixels in memory and guards their life cycle: size, depth and format can
 * change only while no pixels exist, and the writing methods create them on demand. Written
 * colours pass through one format step, and version_ rises with the changes so that others can
 * notice them. The ReadPixels functions at the end copy from a target, or from the presented
 * screen, into a texture through one shared, bounds-checked routine.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <string>

#include "engine/render/material.h"
#include "engine/render/render_detail.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

void CheckSide(int value, const char* what) {
  if (value < 1 || value > RenderTexture::kMaxSize)
    throw RenderError(std::string("render texture ") + what + " " + std::to_string(value) + " is outside 1.." +
                      std::to_string(RenderTexture::kMaxSize));
}

void CheckDepth(int depth) {
  if (depth != 0 && depth != 16 && depth != 24 && depth != 32)
    throw RenderError("render texture depth " + std::to_string(depth) + " is not 0, 16, 24 or 32");
}

}  // namespace

// The checks run after the members are set, but a throw from a constructor leaves no object
// behind, so a bad size is never seen outside.
RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : width_(width), height_(height), depth_(depth), format_(format) {
  CheckSide(width, "width");
  CheckSide(height, "height");
  CheckDepth(depth);
}

void RenderTexture::CheckNotCreated(const char* what) const {
  if (created_)
    throw RenderError(std::string("cannot change the ") + what + " of render texture '" + name() +
                      "' while it is created; Release it first");
}

// Like the other setters, it checks before it assigns, so a refused value leaves the old one in
// place.
void RenderTexture::width(int value) {
  CheckNotCreated("width");
  CheckSide(value, "width");
  width_ = value;
}

void RenderTexture::height(int value) {
  CheckNotCreated("height");
  CheckSide(value, "height");
  height_ = value;
}

void RenderTexture::depth(int value) {
  CheckNotCreated("depth");
  CheckDepth(value);
  depth_ = value;
}

void RenderTexture::format(RenderTextureFormat value) {
  CheckNotCreated("format");
  format_ = value;
}

bool RenderTexture::Create() {
  if (created_) return true;
  // Store turns the transparent black into opaque black for RGB24, so the uniform colour is taken
  // from the stored pixel and not from the constant.
  pixels_.assign(static_cast<size_t>(width_) * height_, Store(Color32(0, 0, 0, 0)));
  created_ = true;
  uniform_ = true;
  uniformColor_ = pixels_.front();
  ++version_;
  return true;
}

void RenderTexture::Release() {
  if (!created_) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity
  // allocated.
  std::vector<Color32>().swap(pixels_);
  created_ = false;
  uniform_ = false;
  ++version_;
}

void RenderTexture::OnObjectDestroy() {
  Release();
  // Without this the module would go on holding a destroyed target as the active one; once reset,
  // drawing goes to the screen.
  if (render_detail::ActiveTarget().get() == this) render_detail::ActiveTarget().reset();
}

Color32 RenderTexture::GetPixel32(int x, int y) const {
  if (!created_) return Color32(0, 0, 0, 0);
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void RenderTexture::SetPixel32(int x, int y, Color32 color) {
  // Tested before Create, so a write that misses does not allocate the pixels.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Create();
  pixels_[static_cast<size_t>(y) * width_ + x] = Store(color);
  uniform_ = false;
  ++version_;
}

void RenderTexture::SetPixels32(const std::vector<Color32>& pixels) {
  size_t want = static_cast<size_t>(width_) * height_;
  if (pixels.size() != want)
    throw RenderError("SetPixels32 needs " + std::to_string(want) + " pixels, got " + std::to_string(pixels.size()));
  Create();
  for (size_t i = 0; i < want; ++i) pixels_[i] = Store(pixels[i]);
  // Cleared without looking at the values, even if they are all equal; the only cost is that the
  // next full clear is carried out.
  uniform_ = false;
  ++version_;
}

void RenderTexture::Fill(const Color& color) { FillRect(0, 0, width_, height_, Color32(color)); }

void RenderTexture::FillRect(int x, int y, int w, int h, Color32 color) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // Added in 64 bits because x + w may exceed an int when a caller passes a huge width. For x = -5
  // and w = 20 the columns are 0 to 14.
  int x1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + w, width_));
  int y1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + h, height_));
  if (x0 >= x1 || y0 >= y1) return;
  Create();
  color = Store(color);
  bool whole = x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_;
  // A camera clears its whole target every frame: nothing to do when it already holds just that colour.
  if (whole && uniform_ && uniformColor_ == color) return;
  // Only a fill of the whole target sets the flag. After a partial one uniformColor_ means
  // nothing, and the next full clear writes every pixel again.
  uniform_ = whole;
  uniformColor_ = color;
  for (int yy = y0; yy < y1; ++yy)
    std::fill(pixels_.begin() + static_cast<ptrdiff_t>(yy) * width_ + x0,
              pixels_.begin() + static_cast<ptrdiff_t>(yy) * width_ + x1, color);
  ++version_;
}

Material* RenderTexture::lastBlitMaterial() const { return lastBlitMaterial_.get(); }

// ---- reading into textures

namespace {

// Both rectangles are checked before the texture is touched, so a throw leaves it unchanged.
// Truncation goes toward zero: an x of -0.5 becomes 0 and passes, while -1 throws.
void CopyInto(Texture2D& texture, const std::vector<Color32>& src, int srcW, int srcH, const Rect& rect, int destX,
              int destY, const std::string& what) {
  int x = mathf::TruncToInt(rect.x), y = mathf::TruncToInt(rect.y);
  int w = mathf::TruncToInt(rect.width), h = mathf::TruncToInt(rect.height);
  if (w < 0 || h < 0 || x < 0 || y < 0 || static_cast<int64_t>(x) + w > srcW || static_cast<int64_t>(y) + h > srcH)
    throw RenderError("ReadPixels: rectangle (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                      std::to_string(w) + ", " + std::to_string(h) + ") is outside " + what + " of " +
                      std::to_string(srcW) + "x" + std::to_string(srcH));
  if (destX < 0 || destY < 0 || static_cast<int64_t>(destX) + w > texture.width() ||
      static_cast<int64_t>(destY) + h > texture.height())
    throw RenderError("ReadPixels: " + std::to_string(w) + "x" + std::to_string(h) + " pixels at (" +
                      std::to_string(destX) + ", " + std::to_string(destY) + ") do not fit in a " +
                      std::to_string(texture.width()) + "x" + std::to_string(texture.height()) + " texture");
  // Comes after the checks, so an empty rectangle at a bad position still throws.
  if (w == 0 || h == 0) return;
  // Starts from the texture's present pixels because SetPixels32 writes the whole image; those
  // outside the rectangle are put back as they were.
  std::vector<Color32> out = texture.GetPixels32();
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      // An empty source is a target that is not created; its size is still known, so the bounds
      // checks above apply to it too.
      Color32 c = src.empty() ? Color32(0, 0, 0, 0) : src[static_cast<size_t>(y + row) * srcW + (x + col)];
      out[static_cast<size_t>(destY + row) * texture.width() + (destX + col)] = c;
    }
  texture.SetPixels32(out);
}

}  // namespace

void ReadPixels(Texture2D& texture, const RenderTexture& source, const Rect& rect, int destX, int destY) {
  CopyInto(texture, source.GetPixels32(), source.width(), source.height(), rect, destX, destY,
           "render texture '" + source.name() + "'");
}

void ReadPixels(Texture2D& texture, const Rect& rect, int destX, int destY) {
  if (RenderTexture* active = RenderTexture::active()) {
    ReadPixels(texture, *active, rect, destX, destY);
    return;
  }
  // Reads what the last camera pass presented, so draws made since then are not included yet.
  // Before the first one the result is opaque black.
  render_detail::PixelBox screen = render_detail::FullScreen();
  CopyInto(texture, render_detail::ComposePresented(screen), screen.width, screen.height, rect, destX, destY,
           "the screen");
}

}  // namespace engine
