#pragma once
// How this library loads assets through the resource manager, which lives above it and fills these joins
// (one source for every user here: the audio manager, the utilities).
#include <string>
#include <typeindex>

#include "engine/base/join.h"
#include "engine/object/object.h"

namespace varel::game {

struct AssetSource {
  // Whether the resource manager exists now.
  engine::RequiredJoin<bool()> available{"AssetSource::available"};
  // The asset at `url` (a path with its extension) through the manager's cache, with no completion handler;
  // null when missing.
  engine::RequiredJoin<engine::Object*(const std::string& url, std::type_index type)> load{
      "AssetSource::load"};

  static AssetSource& Get();
};

// Whether a resource manager is plugged in and exists now.
bool AssetSourceAvailable();
// The asset through the source; null without a resource manager.
engine::Object* LoadThroughAssetSource(const std::string& url, std::type_index type);

}  // namespace varel::game
