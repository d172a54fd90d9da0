#include "resources/resource_manager.h"

#include <string_view>

#include "core/audio_manager.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/register.h"

namespace varel::game {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsVoicePath(const std::string& url) {
  if (!StartsWith(url, "AudioClip")) return false;
  for (std::string_view folder : {"AudioClip/Bgm", "AudioClip/StorySoundEffect", "AudioClip/UISounds", "AudioClip/Word"})
    if (StartsWith(url, folder)) return false;
  return true;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

engine::Object* LoadFromResources(const std::string& path, std::type_index type) {
  // By the registered kind's name, the file's extension decides which file it is; kinds the registry does
  // not know load by the path alone.
  if (const engine::TypeInfo* info = engine::registry::Find(type))
    return engine::resources::LoadByTypeName(path, info->name());
  return engine::resources::Load(path, type);
}

// The audio manager sits below this library and loads its clips and mixer through us.
const bool kAudioHooked = [] {
  AudioManager::SetAssetSource(
      {[] { return static_cast<bool>(ResourceManager::gi()); },
       [](const std::string& url, std::type_index type) -> engine::Object* {
         auto manager = ResourceManager::gi();
         return manager ? manager->LoadResources(url, type) : nullptr;
       }});
  return true;
}();

}  // namespace

std::string ResourceManager::ResolvePath(const std::string& url) {
  auto audio = AudioManager::gi();
  if (audio && audio->CurLanguage == AudioLanguage::ZH && IsVoicePath(url))
    return ReplaceAll(url, "AudioClip", "AudioClip_ZH");
  return url;
}

engine::Object* ResourceManager::LoadResources(const std::string& url, std::type_index type,
                                               CompleteHandler completeHandler, bool isCache) {
  (void)kAudioHooked;
  if (url.empty()) {
    engine::console::Warning("LoadResources URL IsNullOrEmpty!");
    return nullptr;
  }
  Key key{ResolvePath(url), type};
  engine::Object* asset = nullptr;
  if (auto it = cache.find(key); it != cache.end()) {
    asset = it->second.get();
    if (!asset) cache.erase(it);  // destroyed by other means since
  }
  if (!asset) {
    asset = LoadFromResources(key.path, type);
    if (asset && isCache) {
      engine::resources::Retain(asset);
      cache.emplace(key, engine::Ref<engine::Object>(asset));
    }
  }
  if (asset && completeHandler) completeHandler(asset);
  return asset;
}

void ResourceManager::OnDestroyed() {
  for (auto& [key, asset] : cache)
    if (asset) engine::resources::Release(asset.get());
  cache.clear();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ResourceManager, engine::Component) {}
