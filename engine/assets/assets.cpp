/*
 * Splits a leading UTF-8 byte order mark off the text at construction and remembers that it was
 * there, so that the original bytes can be rebuilt on request.
 */
#include "engine/assets/assets.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}

TextAsset::TextAsset(std::string data) {
  if (data.compare(0, kBom.size(), kBom) == 0) {
    bom_ = true;
    data.erase(0, kBom.size());
  }
  text_ = std::move(data);
}

std::vector<uint8_t> TextAsset::bytes() const {
  std::vector<uint8_t> out(size());
  auto at = out.begin();
  if (bom_) at = std::copy(kBom.begin(), kBom.end(), at);
  std::copy(text_.begin(), text_.end(), at);
  return out;
}

}  // namespace engine
