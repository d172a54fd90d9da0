/*
 * Holds one shared asset source and yields null rather than calling load while it is unavailable.
 */
#include "core/asset_source.h"

namespace varel::game {

namespace {
AssetSource g_source;
}  // namespace

AssetSource& AssetSource::Get() { return g_source; }

// An unset available join counts as available.
bool AssetSourceAvailable() { return g_source.load && (!g_source.available || g_source.available()); }

engine::Object* LoadThroughAssetSource(const std::string& url, std::type_index type) {
  return AssetSourceAvailable() ? g_source.load(url, type) : nullptr;
}

}  // namespace varel::game
