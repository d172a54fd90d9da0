#pragma once
// QR codes for pictures the game draws itself (the share card's link). Byte mode over the UTF-8 text, the
// lowest error correction, no quiet zone.
#include <stdexcept>
#include <string_view>
#include <vector>

namespace engine {

class Texture2D;

class QrError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct QrCode {
  int size = 0;            // modules per side
  std::vector<bool> dark;  // row by row from the top
  bool At(int x, int y) const { return dark[static_cast<size_t>(y) * size + x]; }
};

// Throws QrError for an empty text or one too long for any QR version.
QrCode EncodeQr(std::string_view text);

// A width × height picture of the code filling it edge to edge: dark modules black, light ones white.
// Throws TextureError for a side outside the texture limits.
Texture2D* RenderQr(const QrCode& code, int width, int height);

}  // namespace engine
