#pragma once
// Loading by path for the whole client, with a cache of what it loaded. Paths carry the file's extension
// ("AudioClip/Bgm/BgmExplore.ogg") and are relative to the built-in resources folder.
//
// Voice paths (under "AudioClip" but not its "Bgm", "StorySoundEffect", "UISounds" or "Word" folders)
// come from the Chinese voice folder "AudioClip_ZH" while the voice language is ZH.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "core/callback.h"
#include "core/singleton.h"

namespace engine {
class GameObject;
class ResourceRequest;
}  // namespace engine

namespace varel::game {

// Where a requested resource lives. Only the built-in resources are loaded and cached so far.
enum class NetResourceType { CDN = 0, RESOURCES = 1, STREAMING_ASSETS = 2, CLOTHES = 3 };

class ResourceManager : public SingleMonoBehaviour<ResourceManager> {
 public:
  using CompleteHandler = CallBack<engine::Object*>;

  // The asset of type T at `url`, or null when it cannot be found. A cached asset is answered from the
  // cache; with `isCache` a new one is kept in it. `completeHandler`, when given, gets the asset found.
  // A null or empty url logs a warning and gives null.
  template <class T>
  T* LoadResources(const std::string& url, CompleteHandler completeHandler = {}, bool isCache = true) {
    return dynamic_cast<T*>(LoadResources(url, typeid(T), std::move(completeHandler), isCache));
  }
  engine::Object* LoadResources(const std::string& url, std::type_index type, CompleteHandler completeHandler = {},
                                bool isCache = true);

  // The path a url loads from under the current voice language.
  static std::string ResolvePath(const std::string& url);

  // Releases what the cache holds for that path (every kind loaded from it); nothing when not cached.
  // Assets other than templates are unloaded too (objects already made from them are kept).
  void UnloadResource(const std::string& url, NetResourceType netResourceType = NetResourceType::RESOURCES);

  // Loads the screen template "Prefabs/UI/MVCUI/<viewName>" in the background, reporting its progress
  // each frame to `progressHandler` (when given); once loaded, hands it to the view manager's template
  // cache and calls `callBack`. The template does not enter this manager's cache. A name without a
  // template logs an error and calls nothing.
  void LoadViewAsync(const std::string& viewName, CallBack<float> progressHandler = {}, CallBack<> callBack = {});
  // Where loaded screen templates go: the view manager installs it.
  using ViewTemplateSink = void (*)(engine::GameObject* prefab);
  static void SetViewTemplateSink(ViewTemplateSink sink);

  void OnFrame() override;
  void OnDestroyed() override;

 private:
  struct Key {
    std::string path;
    std::type_index type;
    bool operator==(const Key& other) const { return path == other.path && type == other.type; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<std::string>()(k.path) ^ k.type.hash_code(); }
  };
  // What the cache keeps is retained, so unloading unused assets leaves it alone.
  std::unordered_map<Key, engine::Ref<engine::Object>, KeyHash> cache;
  // The view-template load whose progress is being reported, and its progress callback.
  std::shared_ptr<engine::ResourceRequest> viewLoadRR;
  CallBack<float> viewLoadProgress;
};

}  // namespace varel::game
