#include "resources/resource_manager.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "engine/assets/assets.h"
#include "engine/assets/files.h"
#include "engine/loop/loop.h"
#include "engine/net/http.h"
#include "engine/platform/app.h"
#include "resources/game_setting.h"
#include "resources/http_down_load.h"
#include "core/messenger.h"
#include "engine/tween/tween.h"
#include "engine/assets/resources.h"
#include "engine/base/json_depth.h"
#include "engine/base/text.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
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

// The folder of screen templates among the built-in resources (the view manager's template folder).
constexpr const char* kViewFolder = "Prefabs/UI/MVCUI/";

ResourceManager::ViewTemplateSink viewTemplateSink = nullptr;

engine::Routine LoadView(std::shared_ptr<engine::ResourceRequest> request, std::string viewName,
                         CallBack<> callBack, CallBack<> failed) {
  co_await std::shared_ptr<engine::AsyncOperation>(request);
  engine::console::Log("Load <" + viewName + "> View Completed.");
  auto* prefab = request->Get<engine::GameObject>();
  if (!prefab || !viewTemplateSink) {
    engine::console::Error("LoadViewAsync: " + viewName + (prefab ? " has nowhere to go" : " has no template"));
    if (failed) failed();
    co_return;
  }
  viewTemplateSink(prefab);
  if (callBack) callBack();
}

ResourceManager::SceneNameSink sceneNameSink = nullptr;
ResourceManager::ClearViewsSink clearViewsSink = nullptr;

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

const int kResetPaths = engine::loop::AddResetHandler([] {
  ResourceManager::PERSISTENT_HEADER.clear();
  ResourceManager::PERSISTENT_PATH.clear();
  ResourceManager::NET_ASSETS.clear();
  ResourceManager::CDN_PATH.clear();
  ResourceManager::ASSET_PATH.clear();
  ResourceManager::RESOURCES_URL_HEADER.clear();
  ResourceManager::LOCAL_URL_HEADER.clear();
  ResourceManager::CORE_VERSION.clear();
  ResourceManager::copyRightInfo.clear();
});

std::string WithoutTrailingSlash(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::string ResourceManager::LocalDataFolder() {
  std::string path = WithoutTrailingSlash(engine::app::PersistentDataPath());
  const std::string product = engine::app::ProductName();
  if (path.size() >= product.size() + 1 && path.compare(path.size() - product.size(), product.size(), product) == 0 &&
      path[path.size() - product.size() - 1] == '/')
    path.replace(path.size() - product.size(), product.size(), "TheLegendOfVarel");
  return path;
}

void ResourceManager::Init() {
  (void)kResetPaths;
  httpLoad = gameObject()->GetComponent<HttpDownLoad>();
  if (!httpLoad) httpLoad = gameObject()->AddComponent<HttpDownLoad>();
  auto settings = GameSetting::gi();
  if (!settings) throw GameSettingError(std::string("no game settings at ") + GameSetting::kPath);
  NET_ASSETS = settings->netAssets;
  const std::string cdn = WithoutTrailingSlash(engine::Trim(settings->cdn));
  CDN_PATH = cdn + "/" + NET_ASSETS + "/";
  ASSET_PATH = cdn + "/" + NET_ASSETS + "/" + settings->assetHeader;
  PERSISTENT_PATH = LocalDataFolder();
  engine::files::CreateDirectory(PERSISTENT_PATH);
  PERSISTENT_HEADER = PERSISTENT_PATH + "/" + NET_ASSETS + "/";
  RESOURCES_URL_HEADER = "file://" + engine::app::AssetsPath() + "/Resources/";
  LOCAL_URL_HEADER = "file://" + PERSISTENT_HEADER;
  CORE_VERSION = engine::app::Version();
}

void ResourceManager::LoadCopyright() {
  auto settings = GameSetting::gi();
  const float wait = settings ? settings->copyrightWaitSeconds : 0;
  const std::string url = CDN_PATH + "Copyright.txt";
  // The request ends by itself at its deadline; waiting a little longer than it keeps the two apart.
  auto request = engine::http::Get(url, wait);
  if (!request->Wait(wait + 0.5)) {
    engine::console::Warning("Copyright info not loaded in " + engine::FormatNumber(wait) + " s: " + url);
    return;
  }
  engine::http::Response response = request->result();
  if (!response.ok()) {
    engine::console::Warning("Copyright info not loaded: " + url + ": " + response.error);
    return;
  }
  copyRightInfo = response.body;
  engine::console::Log("版号信息:" + copyRightInfo);
}

void ResourceManager::SetStreamingAssetsInfo() {
  streamingAssetsInfo.clear();
  auto* asset = LoadResources<engine::TextAsset>("StreamingAssetInfo.json", {}, false);
  if (!asset) {
    engine::console::Warning("streaming assets info is null: True");
    return;
  }
  try {
    if (!engine::JsonWithinDepth(asset->text()))
      throw std::runtime_error("nested deeper than " + std::to_string(engine::kJsonDepthLimit) + " levels");
    auto parsed = nlohmann::json::parse(asset->text());
    if (!parsed.is_object()) throw std::runtime_error("not a JSON object");
    for (auto& [name, hash] : parsed.items())
      streamingAssetsInfo[name] = hash.is_string() ? hash.get<std::string>() : hash.dump();
  } catch (const std::exception& e) {
    streamingAssetsInfo.clear();
    engine::console::Error(std::string("StreamingAssetInfo.json is unreadable: ") + e.what());
    return;
  }
  engine::console::Log("Streaming Assets Info Load Completed. Len: " + std::to_string(streamingAssetsInfo.size()));
}

std::string ResourceManager::GetResUpdateByVer(const std::string& version) { return "ResUpdate.v" + version + ".json"; }

void ResourceManager::SetSceneNameSink(SceneNameSink sink) { sceneNameSink = sink; }
void ResourceManager::SetClearViewsSink(ClearViewsSink sink) { clearViewsSink = sink; }

void ResourceManager::ClearResource() {
  for (auto it = cache.begin(); it != cache.end();) {
    if (Contains(it->first.path, "ClothesTexture") || Contains(it->first.path, "CutInTexture")) {
      ++it;
      continue;
    }
    if (engine::Object* asset = it->second.get()) engine::resources::Release(asset);
    it = cache.erase(it);
  }
}

void ResourceManager::ClearScene() {
  if (engine::Scene* active = engine::scenes::GetActiveScene()) {
    std::vector<engine::GameObject*> roots = active->GetRootGameObjects();
    for (engine::GameObject* root : roots) engine::Object::DestroyImmediate(root);
  }
  if (clearViewsSink) clearViewsSink();
  ClearResource();
  Messenger::Clear();
  engine::Tweens::KillAll();
  engine::resources::UnloadUnusedAssets();
  engine::console::Log("GC is completed");
}

std::shared_ptr<ToSceneData> ResourceManager::LoadSceneAsync(const std::string& sceneName,
                                                             engine::LoadSceneMode loadMode, std::any data,
                                                             CallBack<float> progressHandler,
                                                             CallBack<engine::Scene*, std::any> callBack,
                                                             CallBack<std::string> failHandler) {
  engine::console::Log("Staring loading scene:" + sceneName);
  auto record = std::make_shared<ToSceneData>(sceneName, loadMode, std::move(data), std::move(progressHandler),
                                              std::move(callBack));
  record->failHandler = std::move(failHandler);
  sceneQueue.push_back(record);
  if (!sceneLoading) StartNextSceneLoad();
  return record;
}

void ResourceManager::StartNextSceneLoad() {
  while (!sceneLoading && !sceneQueue.empty()) {
    auto record = sceneQueue.front();
    sceneQueue.pop_front();
    auto op = engine::scenes::LoadSceneAsync(record->sceneName, record->loadModel);
    if (!op) {
      engine::console::Error("Load <" + record->sceneName + "> Scene Failed.");
      if (record->failHandler) record->failHandler(record->sceneName);
      continue;
    }
    sceneLoading = record;
    sceneLoadOp = op;
    engine::Ref<ResourceManager> self(this);
    op->OnCompleted([self, record](engine::AsyncOperation&) {
      if (!self) return;
      ResourceManager* me = self.get();
      if (record->progressHandler) record->progressHandler(1.0f);
      me->sceneLoading.reset();
      me->sceneLoadOp.reset();
      engine::console::Log("Load <" + record->sceneName + "> Scene Completed.");
      if (sceneNameSink) sceneNameSink(record->sceneName);
      if (record->callBack) record->callBack(engine::scenes::GetSceneByName(record->sceneName), std::any(record));
      me->StartNextSceneLoad();
    });
  }
}

void ResourceManager::SetViewTemplateSink(ViewTemplateSink sink) { viewTemplateSink = sink; }

void ResourceManager::LoadViewAsync(const std::string& viewName, CallBack<float> progressHandler, CallBack<> callBack,
                                    CallBack<> failed) {
  auto request = engine::resources::LoadAsync<engine::GameObject>(kViewFolder + viewName);
  viewLoadRR = request;
  viewLoadProgress = std::move(progressHandler);
  StartRoutine(LoadView(request, viewName, std::move(callBack), std::move(failed)));
}

void ResourceManager::OnFrame() {
  if (sceneLoading && sceneLoadOp && !sceneLoadOp->isDone() && sceneLoading->progressHandler)
    sceneLoading->progressHandler(sceneLoadOp->progress());
  if (viewLoadRR && viewLoadProgress) {
    if (viewLoadRR->isDone()) {
      CallBack<float> progress = std::move(viewLoadProgress);
      viewLoadRR.reset();
      viewLoadProgress = {};
      progress(1.0f);
    } else {
      viewLoadProgress(viewLoadRR->progress());
    }
  }
}

void ResourceManager::UnloadResource(const std::string& url, NetResourceType netResourceType) {
  // The cache holds built-in resources only; other places have no entries to release.
  if (netResourceType != NetResourceType::RESOURCES) return;
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->first.path != url) {
      ++it;
      continue;
    }
    engine::Object* asset = it->second.get();
    it = cache.erase(it);
    if (!asset) continue;
    engine::resources::Release(asset);
    // Templates are scene-side trees the engine can't unload one by one; they go with the unused assets.
    if (dynamic_cast<engine::GameObject*>(asset)) continue;
    try {
      engine::resources::Unload(asset);
    } catch (const std::exception& e) {
      engine::console::Error(std::string("Resources UnloadAsset Error:") + e.what());
    }
  }
}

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
