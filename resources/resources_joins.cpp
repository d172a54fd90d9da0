#include "resources/resources_joins.h"

#include <string>
#include <typeindex>

#include "core/core_joins.h"
#include "engine/base/join.h"
#include "engine/object/game_object.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"

namespace varel::game {

ResourcesJoins& ResourcesJoins::Get() {
  static ResourcesJoins joins;
  return joins;
}

ResourcesJoins::Sdk SdkParameters() {
  const auto& sdk = ResourcesJoins::Get().sdk;
  return sdk ? sdk() : ResourcesJoins::Sdk{};
}

void WireResourcesJoins() {
  const engine::joins::WiringStep step("WireResourcesJoins");
  // Core's audio manager and utilities load their assets through this library's manager.
  CoreJoins& core = CoreJoins::Get();
  core.assetsAvailable = [] { return static_cast<bool>(ResourceManager::gi()); };
  core.loadAsset = [](const std::string& url, std::type_index type) -> engine::Object* {
    auto manager = ResourceManager::gi();
    return manager ? manager->LoadResources(url, type) : nullptr;
  };
  // A failed file is retried through the downloader view's error panel while the view is up.
  ResourcesJoins::Get().showDownloadError = [](CallBack<> retry) {
    auto manager = ResourceDownloaderManager::gi();
    ResourceDownloader* view = manager ? manager->view() : nullptr;
    if (!view || !view->gameObject()->activeInHierarchy() || !view->currentRequest) return false;
    view->ShowError(std::move(retry));
    return true;
  };
}

}  // namespace varel::game
