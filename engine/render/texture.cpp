/*
 * Holds pixels as one bottom-up RGBA8 array and moves them between callers, samplers and image
 * files. LoadImage picks a decoder from the leading bytes, lets it fill a separate Decoded, and
 * takes the result over only on success. ResizeBilinear and GetPixelBilinear both use TapAt to
 * choose neighbours and weights. The array's length must equal width times height, since the
 * indexing relies on it, so size and pixels are replaced together.
 */
#include "engine/render/texture.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/math.h"

#ifdef VAREL_HAVE_JPEG
#include <jpeglib.h>
#endif

namespace engine {

namespace {

// The upper limit also protects the index arithmetic: 8192 x 8192 is 67108864 pixels, which fits
// an int, so the int products in ResizeBilinear cannot overflow.
void CheckSize(int width, int height) {
  if (width < 1 || height < 1 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize)
    throw TextureError("texture size out of range: " + std::to_string(width) + "x" + std::to_string(height));
}


// Maps a destination pixel centre to the source axis: the two neighbours and the weight of the second.
struct Tap {
  int i0, i1;
  float t;
};
// Takes a position in pixel-index units, where 0 is the first pixel's centre. For size 4, position
// 1.5 gives pixels 1 and 2 with weight 0.5; position 3.2 is clamped to 3, and both neighbours are
// pixel 3 with weight 0.
Tap TapAt(float position, int size) {
  float p = std::clamp(position, 0.0f, static_cast<float>(size - 1));
  int i0 = static_cast<int>(std::floor(p));
  int i1 = std::min(i0 + 1, size - 1);
  return {i0, i1, p - static_cast<float>(i0)};
}

struct Decoded {
  int width = 0, height = 0;
  bool alpha = false;
  std::vector<Color32> pixels;  // bottom row first
};

bool DecodePng(std::string_view bytes, Decoded& out) {
  png_image image;
  // libpng's simplified API wants the struct zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  // Checked from the header alone, before any pixel memory is allocated.
  if (image.width < 1 || image.height < 1 || image.width > static_cast<png_uint_32>(Texture2D::kMaxSize) ||
      image.height > static_cast<png_uint_32>(Texture2D::kMaxSize)) {
    // After a successful begin, libpng holds read state that must be released when leaving without
    // finishing.
    png_image_free(&image);
    return false;
  }
  // Must be read before the next line overwrites the file's own format with the one requested for
  // output.
  out.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // libpng writes straight into this buffer, so it needs its full size first, and Color32 has to
  // stay four bytes in r, g, b, a order.
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, Color32{});
  // A negative stride stores the file's top row last, which is the bottom-up order textures use.
  png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), stride, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

#ifdef VAREL_HAVE_JPEG
struct JpegError {
  // Must stay the first member: JpegFail casts libjpeg's pointer to mgr back to the whole
  // JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which would exit the process; an error handler here must not
// return.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

// libjpeg reports errors by long jump, so everything with a destructor is made before the jump target.
bool DecodeJpeg(std::string_view bytes, Decoded& out) {
  jpeg_decompress_struct info;
  JpegError err;
  std::vector<uint8_t> row;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  // setjmp returns 0 when first called and 1 after JpegFail jumps back, so this block is the
  // shared exit for any libjpeg error below. Pixels already written to `out` are left there, which
  // is harmless because LoadImage discards it on false.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      info.image_width > static_cast<JDIMENSION>(Texture2D::kMaxSize) ||
      info.image_height > static_cast<JDIMENSION>(Texture2D::kMaxSize)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Asks for three channels per pixel, which the row buffer's size and the copy loop depend on.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.alpha = false;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, Color32{});
  row.resize(static_cast<size_t>(out.width) * 3);
  while (info.output_scanline < info.output_height) {
    unsigned char* rows[1] = {row.data()};
    // Read before the call below, which advances output_scanline. In an image 4 rows high, file
    // row 0 goes to texture row 3.
    int fileRow = static_cast<int>(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    Color32* dst = out.pixels.data() + static_cast<size_t>(out.height - 1 - fileRow) * out.width;
    for (int x = 0; x < out.width; ++x) dst[x] = {row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255};
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}
#endif

bool IsJpeg(std::string_view bytes) {
  // The casts matter: where char is signed, the byte 0xFF reads as -1 and would never equal 0xFF.
  return bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xD8 &&
         static_cast<uint8_t>(bytes[2]) == 0xFF;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format) : width_(width), height_(height), format_(format) {
  CheckSize(width, height);
  // The fill bypasses StorePixel, so RGB24's opaque alpha has to be set here.
  Color32 start = format == TextureFormat::RGB24 ? Color32{0, 0, 0, 255} : Color32{0, 0, 0, 0};
  pixels_.assign(static_cast<size_t>(width) * height, start);
}

Texture2D* Texture2D::whiteTexture() {
  static Ref<Texture2D> white;
  // Every caller gets the same object, so writing to its pixels changes it for all of them.
  if (!white) {
    Texture2D* tex = Object::New<Texture2D>(4, 4, TextureFormat::RGBA32);
    std::fill(tex->pixels_.begin(), tex->pixels_.end(), Color32{255, 255, 255, 255});
    tex->name("whiteTexture");
    white = tex;
  }
  return white.get();
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

Color Texture2D::GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }

void Texture2D::SetPixel32(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  StorePixel(static_cast<size_t>(y) * width_ + x, color);
}

void Texture2D::SetPixel(int x, int y, const Color& color) { SetPixel32(x, y, Color32(color)); }

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Subtracting 0.5 moves from pixel edges to pixel centres: u 0.5 across 4 pixels gives 1.5,
  // halfway between pixels 1 and 2.
  Tap tx = TapAt(u * width_ - 0.5f, width_);
  Tap ty = TapAt(v * height_ - 0.5f, height_);
  Color c00 = GetPixel(tx.i0, ty.i0), c10 = GetPixel(tx.i1, ty.i0);
  Color c01 = GetPixel(tx.i0, ty.i1), c11 = GetPixel(tx.i1, ty.i1);
  return Color::LerpUnclamped(Color::LerpUnclamped(c00, c10, tx.t), Color::LerpUnclamped(c01, c11, tx.t), ty.t);
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  // Checked before the first write, so a mismatch leaves the pixels as they were.
  if (pixels.size() != pixels_.size())
    throw TextureError("SetPixels32 needs " + std::to_string(pixels_.size()) + " pixels, got " +
                       std::to_string(pixels.size()));
  // Stored one at a time rather than copied whole, so that RGB24 forces each alpha to 255.
  for (size_t i = 0; i < pixels.size(); ++i) StorePixel(i, pixels[i]);
}

Texture2D* Texture2D::ResizeBilinear(int width, int height) {
  CheckSize(width, height);
  // Results go to a separate buffer because source pixels are read again for later destination
  // pixels.
  std::vector<Color32> out(static_cast<size_t>(width) * height);
  float sx = static_cast<float>(width_) / width, sy = static_cast<float>(height_) / height;
  for (int y = 0; y < height; ++y) {
    Tap ty = TapAt((y + 0.5f) * sy - 0.5f, height_);
    for (int x = 0; x < width; ++x) {
      // Going from width 2 to 4, sx is 0.5: x 1 maps to 0.25, a quarter of the way from pixel 0 to
      // pixel 1, while x 0 maps to -0.25 and is clamped to pixel 0.
      Tap tx = TapAt((x + 0.5f) * sx - 0.5f, width_);
      const Color32 &c00 = pixels_[ty.i0 * width_ + tx.i0], &c10 = pixels_[ty.i0 * width_ + tx.i1];
      const Color32 &c01 = pixels_[ty.i1 * width_ + tx.i0], &c11 = pixels_[ty.i1 * width_ + tx.i1];
      // Blends along the lower row, then the upper, then between them. Four alphas of 255 blend to
      // 255, so an RGB24 texture stays opaque without StorePixel.
      auto mix = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        float bottom = a + (b - a) * tx.t;
        float top = c + (d - c) * tx.t;
        return static_cast<uint8_t>(mathf::RoundToInt(std::clamp(bottom + (top - bottom) * ty.t, 0.0f, 255.0f)));
      };
      out[static_cast<size_t>(y) * width + x] = {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g),
                                                 mix(c00.b, c10.b, c01.b, c11.b), mix(c00.a, c10.a, c01.a, c11.a)};
    }
  }
  // Updated only after the loops, which still index the old pixels by the old width.
  width_ = width;
  height_ = height;
  pixels_ = std::move(out);
  return this;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGBA;
  const void* source = pixels_.data();
  // Declared outside the branch because `source` may point into it until the second write call.
  std::vector<uint8_t> rgb;
  if (format_ == TextureFormat::RGB24) {
    image.format = PNG_FORMAT_RGB;
    rgb.resize(pixels_.size() * 3);
    for (size_t i = 0; i < pixels_.size(); ++i) {
      rgb[i * 3] = pixels_[i].r;
      rgb[i * 3 + 1] = pixels_[i].g;
      rgb[i * 3 + 2] = pixels_[i].b;
    }
    source = rgb.data();
  }
  // The row stride macro depends on image.format and width, so both must be final by now. Negative
  // means the buffer's last row is written as the file's top row.
  png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  png_alloc_size_t size = 0;
  // With a null buffer this call only reports the size needed; the second one fills a buffer of
  // that size from the same inputs.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, source, stride, nullptr))
    throw TextureError(std::string("PNG encoding failed: ") + image.message);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, source, stride, nullptr))
    throw TextureError(std::string("PNG encoding failed: ") + image.message);
  // The second call stores the number of bytes it wrote in `size`, so the vector is set to match.
  out.resize(size);
  return out;
}

bool Texture2D::LoadImage(std::string_view bytes) {
  Decoded img;
  bool ok = false;
  // In a build without JPEG support `ok` stays false here, so JPEG data is refused rather than
  // passed to the PNG decoder.
  if (IsJpeg(bytes)) {
#ifdef VAREL_HAVE_JPEG
    ok = DecodeJpeg(bytes, img);
#endif
  } else {
    ok = DecodePng(bytes, img);
  }
  // Nothing in the texture has been touched up to here, which is what keeps it unchanged on
  // failure.
  if (!ok) return false;
  width_ = img.width;
  height_ = img.height;
  format_ = img.alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  pixels_ = std::move(img.pixels);
  return true;
}

}  // namespace engine
