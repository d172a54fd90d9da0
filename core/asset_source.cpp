#include "core/asset_source.h"

#include <utility>

namespace varel::game {

namespace {
AssetSource& Source() {
  static AssetSource source;
  return source;
}
}  // namespace

void SetAssetSource(AssetSource source) { Source() = std::move(source); }

bool AssetSourceAvailable() {
  const AssetSource& source = Source();
  return source.load && (!source.available || source.available());
}

engine::Object* LoadThroughAssetSource(const std::string& url, std::type_index type) {
  return AssetSourceAvailable() ? Source().load(url, type) : nullptr;
}

}  // namespace varel::game
