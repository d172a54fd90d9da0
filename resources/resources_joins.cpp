#include "resources/resources_joins.h"

#include <string>
#include <typeindex>

#include "core/asset_source.h"
#include "resources/resource_manager.h"

namespace varel::game {

void WireResourcesJoins() {
  // Core's audio manager and utilities load their assets through this library's manager.
  AssetSource& assets = AssetSource::Get();
  assets.available = [] { return static_cast<bool>(ResourceManager::gi()); };
  assets.load = [](const std::string& url, std::type_index type) -> engine::Object* {
    auto manager = ResourceManager::gi();
    return manager ? manager->LoadResources(url, type) : nullptr;
  };
}

}  // namespace varel::game
