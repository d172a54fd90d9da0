#pragma once
// Loading by path for the whole client, with a cache of what it loaded. Paths carry the file's extension
// ("AudioClip/Bgm/BgmExplore.ogg") and are relative to the built-in resources folder.
//
// Voice paths (under "AudioClip" but not its "Bgm", "StorySoundEffect", "UISounds" or "Word" folders)
// come from the Chinese voice folder "AudioClip_ZH" while the voice language is ZH.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "core/callback.h"
#include "core/singleton.h"
#include "resources/http_down_load.h"
#include "resources/to_scene_data.h"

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

  // The local data folder, "/", the content folder name and "/": where the game's own local files live.
  static inline std::string PERSISTENT_HEADER;
  // The rest of the path texts that Init sets. PERSISTENT_PATH: the app's data folder under the name
  // "TheLegendOfVarel" (created); NET_ASSETS: the content folder's name; CDN_PATH: the content folder
  // on the content host, with a trailing "/"; ASSET_PATH: the asset header folder there, without one;
  // the URL headers: "file://" and the built-in resources or the local content folder.
  static inline std::string PERSISTENT_PATH;
  static inline std::string NET_ASSETS;
  static inline std::string CDN_PATH;
  static inline std::string ASSET_PATH;
  static inline std::string RESOURCES_URL_HEADER;
  static inline std::string LOCAL_URL_HEADER;
  static inline std::string CORE_VERSION;
  static inline const std::string LOCAL_RES_LOADED_INFO = "ResLoadedInfo.json";
  // The legal notice text of the content host, "" until LoadCopyright got it.
  static inline std::string copyRightInfo;
  // Streaming-asset file names and their hash texts, as the shipped list gives them.
  std::map<std::string, std::string> streamingAssetsInfo;
  // The downloader on this manager's object.
  engine::Ref<HttpDownLoad> httpLoad;

  // Sets the path texts from the game settings asset and the app's data folder; no network access.
  // Throws GameSettingError without the settings asset.
  void Init();
  // Fetches "Copyright.txt" of the content folder from the content host and waits for it, at most the
  // settings' copyrightWaitSeconds: a host that does not answer leaves the text empty.
  void LoadCopyright();
  // Reloads streamingAssetsInfo from the built-in "StreamingAssetInfo.json" (an object of name to hash).
  void SetStreamingAssetsInfo();
  static std::string GetResUpdateByVer(const std::string& version);
  // The app's persistent data path with its last component (the product name) as "TheLegendOfVarel".
  static std::string LocalDataFolder();

  // The path a url loads from under the current voice language.
  static std::string ResolvePath(const std::string& url);

  // Releases what the cache holds for that path (every kind loaded from it); nothing when not cached.
  // Assets other than templates are unloaded too (objects already made from them are kept).
  void UnloadResource(const std::string& url, NetResourceType netResourceType = NetResourceType::RESOURCES);

  // Loads the screen template "Prefabs/UI/MVCUI/<viewName>" in the background, reporting its progress
  // each frame to `progressHandler` (when given); once loaded, hands it to the view manager's template
  // cache and calls `callBack`. The template does not enter this manager's cache. A name without a
  // template logs an error and calls nothing.
  // `failed`, when given, runs instead of `callBack` when the screen has no template (so a caller that
  // covered the screen for it can uncover again).
  void LoadViewAsync(const std::string& viewName, CallBack<float> progressHandler = {}, CallBack<> callBack = {},
                     CallBack<> failed = {});
  // Where loaded screen templates go: the view manager installs it.
  using ViewTemplateSink = void (*)(engine::GameObject* prefab);
  static void SetViewTemplateSink(ViewTemplateSink sink);

  // Empties the stage for the next scene: destroys the active scene's root objects, closes every view,
  // drops the resource cache (cloth and cut-in textures excepted), the bus listeners of destroyed owners
  // and every running tween, then unloads unused assets. Objects kept across loads survive.
  void ClearScene();
  // Drops every cached entry except those whose path holds "ClothesTexture" or "CutInTexture".
  void ClearResource();

  // Queues the load and starts it asynchronously. While it runs the progress goes to `progressHandler`
  // every frame, then 1 once; when loaded, the scene name is published (SetSceneNameSink) and `callBack`
  // gets the scene and the ToSceneData record. A scene that cannot be loaded logs an error and calls
  // the record's failHandler (set it on the returned record) instead.
  std::shared_ptr<ToSceneData> LoadSceneAsync(const std::string& sceneName, engine::LoadSceneMode loadMode,
                                              std::any data, CallBack<float> progressHandler,
                                              CallBack<engine::Scene*, std::any> callBack,
                                              CallBack<std::string> failHandler = {});
  // Who hears of each scene loaded here (the scene transition keeps the current name) and who forgets
  // the views at a scene clear (the view manager). Installed from above this library.
  using SceneNameSink = void (*)(const std::string& sceneName);
  static void SetSceneNameSink(SceneNameSink sink);
  using ClearViewsSink = void (*)();
  static void SetClearViewsSink(ClearViewsSink sink);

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
  // Scene loads waiting to start, and the one running with its engine operation.
  std::deque<std::shared_ptr<ToSceneData>> sceneQueue;
  std::shared_ptr<ToSceneData> sceneLoading;
  std::shared_ptr<engine::AsyncOperation> sceneLoadOp;
  void StartNextSceneLoad();
};

}  // namespace varel::game
