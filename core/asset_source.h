#pragma once
// How this library loads assets through the resource manager, which lives above it and plugs itself in when
// it starts (one source for every user here: the audio manager, the utilities).
#include <functional>
#include <string>
#include <typeindex>

#include "engine/object/object.h"

namespace varel::game {

struct AssetSource {
  // Whether the resource manager exists now.
  std::function<bool()> available;
  // The asset at `url` (a path with its extension) through the manager's cache, with no completion handler;
  // null when missing.
  std::function<engine::Object*(const std::string& url, std::type_index type)> load;
};

// An empty source (the default) means no resource manager.
void SetAssetSource(AssetSource source);
// Whether a resource manager is plugged in and exists now.
bool AssetSourceAvailable();
// The asset through the source; null without a resource manager.
engine::Object* LoadThroughAssetSource(const std::string& url, std::type_index type);

}  // namespace varel::game
