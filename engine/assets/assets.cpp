#include "engine/assets/assets.h"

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
  std::vector<uint8_t> out;
  out.reserve(size());
  if (bom_) out.insert(out.end(), kBom.begin(), kBom.end());
  out.insert(out.end(), text_.begin(), text_.end());
  return out;
}

}  // namespace engine
