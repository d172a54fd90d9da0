/*
 * Encodes a text with libqrencode into a plain grid of dark and light modules, then paints such a
 * grid into a new texture by nearest-module scaling.
 */
#include "engine/render/qr_code.h"

#include <qrencode.h>

#include <memory>
#include <string>

#include "engine/object/object.h"
#include "engine/render/texture.h"

namespace engine {

QrCode EncodeQr(std::string_view text) {
  if (text.empty()) throw QrError("QR code: empty text");
  const std::string bytes(text);
  // Version 0 makes the library choose the smallest version that holds the bytes. The deleter
  // frees its result even when the resize below throws.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
      QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), 0,
                        QR_ECLEVEL_L),
      &QRcode_free);
  if (!encoded) throw QrError("QR code: " + std::to_string(bytes.size()) + " bytes do not fit any version");
  QrCode code;
  code.size = encoded->width;
  code.dark.resize(static_cast<size_t>(code.size) * code.size);
  // The encoder's lowest bit of each module byte is its colour.
  for (size_t i = 0; i < code.dark.size(); ++i) code.dark[i] = (encoded->data[i] & 1) != 0;
  return code;
}

Texture2D* RenderQr(const QrCode& code, int width, int height) {
  auto* texture = Object::New<Texture2D>(width, height);
  std::vector<Color32> pixels(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    // Texture rows run from the bottom, the code's from the top.
    const int y = (height - 1 - row) * code.size / height;
    for (int column = 0; column < width; ++column) {
      // Multiplying before dividing keeps x below code.size: with 21 modules at width 100, column
      // 99 gives 99 * 21 / 100 = 20.
      const int x = column * code.size / width;
      // The size test comes first so that an empty code paints white instead of indexing an empty
      // grid.
      const uint8_t v = code.size > 0 && code.At(x, y) ? 0 : 255;
      pixels[static_cast<size_t>(row) * width + column] = Color32{v, v, v, 255};
    }
  }
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

}  // namespace engine
