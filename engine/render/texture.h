#pragma once
// CPU-side 2D textures: 8-bit RGBA pixels kept in memory, PNG (and JPEG) decoding and PNG encoding.
// Pixel (0, 0) is the bottom-left corner and rows run upwards, as texture and sprite coordinates do;
// image files, stored top row first, are flipped on the way in and out.
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/object/object.h"

namespace engine {

// A texture cannot be made or changed as asked (bad size, pixel count that does not match).
class TextureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The layout a texture was asked for. Pixels are always held as RGBA8; the format is remembered for
// encoding, and RGB24 keeps every pixel opaque.
enum class TextureFormat : uint8_t { RGBA32, ARGB32, RGB24 };

class Texture2D : public Object {
 public:
  // Largest side accepted, also for decoded images (downloaded content must not ask for gigabytes).
  static constexpr int kMaxSize = 8192;

  // Every pixel starts transparent black (opaque black for RGB24). Throws TextureError for a side
  // outside 1..kMaxSize.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

  // A shared 4x4 opaque white texture, made again when it has been destroyed (as by ResetEngine).
  static Texture2D* whiteTexture();

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }

  // Coordinates outside the texture read the nearest edge pixel.
  Color GetPixel(int x, int y) const;
  Color32 GetPixel32(int x, int y) const;
  // Channels are clamped to 0..1 and rounded to 8 bits; coordinates outside the texture are ignored.
  void SetPixel(int x, int y, const Color& color);
  void SetPixel32(int x, int y, Color32 color);
  // Bilinear sample at normalised coordinates (0..1 across the texture, pixel centres at (i + 0.5) / size),
  // clamped at the edges.
  Color GetPixelBilinear(float u, float v) const;

  // Row by row from the bottom row; width * height entries.
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  // Throws TextureError unless there are exactly width * height pixels.
  void SetPixels32(const std::vector<Color32>& pixels);

  // Uploading is a no-op without a GPU; counted so that callers can check a change was handed over.
  void Apply() { ++applyCount_; }
  int applyCount() const { return applyCount_; }

  // Rescales the pixels in place to the new size with bilinear filtering (each new pixel centre sampled
  // at its position in the old image, edges clamped) and returns this texture. Throws TextureError for a
  // bad size.
  Texture2D* ResizeBilinear(int width, int height);

  // The pixels as a PNG file: RGB for RGB24, RGBA otherwise.
  std::vector<uint8_t> EncodeToPNG() const;

  // Replaces size and pixels with a decoded PNG (or JPEG) image. The format becomes RGBA32 when the image
  // has an alpha channel (or transparency), RGB24 otherwise. False, and the texture unchanged, when the
  // bytes are not an image that can be decoded or its size is out of range.
  bool LoadImage(std::string_view bytes);
  bool LoadImage(const std::vector<uint8_t>& bytes) {
    return LoadImage(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  void StorePixel(size_t index, Color32 c) {
    if (format_ == TextureFormat::RGB24) c.a = 255;
    pixels_[index] = c;
  }
  int width_;
  int height_;
  TextureFormat format_;
  int applyCount_ = 0;
  std::vector<Color32> pixels_;
};

}  // namespace engine
