// Loads by resource path, at once or over frames, sharing one record per key and keeping completed records
// in the cache.
#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/net/http.h"
#include "engine/reflect/reflect.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "resources/resource_manager.h"

namespace varel::game {

namespace {

// Searches from the end and takes the last dot, but only when it lies after the last slash, so a
// dot in a folder name is not mistaken for an extension: "ui/icon.png" gives ".png", while
// "v1.2/icon" gives an empty string because its dot at 2 comes before the slash at 4. The dot is
// part of the result, so callers can append it to a path as it is.
std::string ExtensionOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Whether a cached asset answers a request for `type`.
bool IsOfType(engine::Object* asset, std::type_index type) {
  // The null test must come first, since typeid on a dereferenced null pointer throws. The exact
  // match then settles the common case without the registry, which is needed only for a base class
  // request.
  if (!asset || type == std::type_index(typeid(engine::Object)) || std::type_index(typeid(*asset)) == type) return true;
  const engine::TypeInfo* want = engine::registry::Find(type);
  const engine::TypeInfo* have = asset->GetType();
  // A type unknown to the registry counts as no match, so the caller loads its own copy instead of
  // receiving an asset of the wrong kind.
  return want && have && have->IsA(*want);
}

// The built-in resource: by the kind's registered name with the caller's extension, so a path names one file.
engine::Object* LoadBuiltIn(const std::string& path, const std::string& extension, std::type_index type) {
  if (const engine::TypeInfo* info = engine::registry::Find(type))
    return engine::resources::LoadByTypeName(path + extension, info->name());
  // A type without a registered name is looked up by type, with the path as given and no extension
  // added.
  return engine::resources::Load(path, type);
}

// Bundle loaders read plain paths; the package address stays as it is.
std::string BundlePath(const std::string& url) {
  if (Contains(url, "jar:file://")) return url;
  return engine::ReplaceAll(url, "file://", "");
}

// Paired with Release: a record is retained when it enters the cache and released when
// UnloadResource or ClearResource takes it out. A record without data is skipped by both.
void Retain(const LoadResourcePtr& r) {
  if (r->data) engine::resources::Retain(r->data.get());
}
void Release(const LoadResourcePtr& r) {
  if (r->data) engine::resources::Release(r->data.get());
}

// Passes false because the callers still use assets taken from the bundle. Clearing the reference
// afterwards makes a second call harmless, which matters as GetAsset may already have closed the
// bundle before the record is unloaded.
void CloseBundle(game::LoadResource& r) {
  if (engine::AssetBundle* bundle = r.assetBundle.get()) bundle->Unload(false);
  r.assetBundle = {};
}

}  // namespace

// The user data is stored beside its handler and handed back with it, so callers that share one
// record each get their own data.
void game::LoadResource::AddCompletedHandler(CompleteHandler handler, std::any userData) {
  completeStruct.push_back({std::move(handler), std::move(userData)});
}
void game::LoadResource::AddFailedHandler(FailedHandler handler, std::any userData) {
  failedStruct.push_back({std::move(handler), std::move(userData)});
}
void game::LoadResource::AddProgressHandler(ProgressHandler handler) { progressHandler.push_back(std::move(handler)); }

namespace {
// A function-local static is built on first use, so the list is ready even for a call made while
// other statics are being set up.
std::map<std::string, engine::Ref<engine::AssetBundle>>& BundleList() {
  static std::map<std::string, engine::Ref<engine::AssetBundle>> list;
  return list;
}
}  // namespace

void AssetBundleDB::Add(const std::string& name, engine::AssetBundle* bundle) {
  // emplace leaves an existing entry alone: adding a second bundle under the same name keeps the
  // first. Remove the name first to replace it.
  BundleList().emplace(name, engine::Ref<engine::AssetBundle>(bundle));
}
// Only forgets the name; the bundle is not unloaded here.
void AssetBundleDB::Remove(const std::string& name) { BundleList().erase(name); }
engine::AssetBundle* AssetBundleDB::GetAssetBundle(const std::string& name) {
  auto it = BundleList().find(name);
  return it == BundleList().end() ? nullptr : it->second.get();
}

// The packaged list is keyed by bundle names, so the suffix is changed before the lookup. A path
// that is not listed is taken to be a built-in resource.
NetResourceType ResourceManager::SourceOf(const std::string& path) const {
  return streamingAssetsInfo.count(ChangeSuffixToAssetbundle(path)) ? NetResourceType::STREAMING_ASSETS
                                                                    : NetResourceType::RESOURCES;
}

engine::Object* ResourceManager::LoadByResources(const std::string& path, std::type_index type) {
  return engine::resources::Load(path, type);
}

// Builds a record but registers it neither in the cache nor in prepLoad; the callers do that, as
// they decide whether the record is shared. Empty handlers are dropped by the Add methods.
LoadResourcePtr ResourceManager::SetResource(const std::string& url, const std::string& extension,
                                             std::type_index type, CompleteHandler completeHandler,
                                             ProgressHandler progressHandler, FailedHandler failedHandler,
                                             bool isCache, std::any data) {
  auto r = std::make_shared<game::LoadResource>();
  // url stays the key for cache and prepLoad, while the loading steps read from redirectUrl. Keep
  // the two apart when changing where a file is read from.
  r->url = r->redirectUrl = url;
  r->extension = extension;
  r->type = type;
  r->isCache = isCache;
  r->extendData = data;
  // The tests look for the suffix anywhere in the url and the first match wins:
  // "icon.png.assetbundle" is classed as TEXTURE2D. Whether a file is opened as a bundle is
  // decided later from redirectUrl, not from this value.
  if (Contains(url, ".jpg") || Contains(url, ".jpeg") || Contains(url, ".png") || Contains(url, ".gif"))
    r->loadType = LoadResourceType::TEXTURE2D;
  else if (Contains(url, ".mp3"))
    r->loadType = LoadResourceType::MP3;
  else if (Contains(url, ".ogg"))
    r->loadType = LoadResourceType::OGG;
  else if (Contains(url, ".unity3d") || Contains(url, ".assetbundle"))
    r->loadType = LoadResourceType::AssetBundle;
  else
    r->loadType = LoadResourceType::TXT;
  Add2Progress(r, std::move(progressHandler));
  AddCompletedHandler(r, std::move(completeHandler), data);
  AddFailedHandler(r, std::move(failedHandler), data);
  return r;
}

// A record is listed once in progressMap however many handlers it has, so ReportProgress visits it
// once per call. Adding a handler to a record that is already complete is fine: it gets 1.0 on the
// next report.
void ResourceManager::Add2Progress(const LoadResourcePtr& r, ProgressHandler progressHandler) {
  if (!r || !progressHandler) return;
  r->AddProgressHandler(std::move(progressHandler));
  if (std::find(progressMap.begin(), progressMap.end(), r) == progressMap.end()) progressMap.push_back(r);
}

void ResourceManager::AddCompletedHandler(const LoadResourcePtr& r, CompleteHandler completeHandler, std::any data) {
  if (r && completeHandler) r->AddCompletedHandler(std::move(completeHandler), std::move(data));
}

void ResourceManager::AddFailedHandler(const LoadResourcePtr& r, FailedHandler failedHandler, std::any data) {
  if (r && failedHandler) r->AddFailedHandler(std::move(failedHandler), std::move(data));
}

// The request is both stored in the record, where GetAsset and ReportProgress read it, and
// returned, so that a waiting caller can hold its own reference.
std::shared_ptr<engine::http::Request> ResourceManager::GetWebRequest(game::LoadResource& r, const std::string& url) {
  r.asyncType = AsyncLoadType::WEB_REQUEST_ASYNC;
  // Every kind is fetched as bytes; GetAsset makes the asset the record asks for. The only texts taken
  // straight from the content host are the game settings and the hot-update configuration.
  engine::http::Options options;
  const bool remote = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  // The settings limit applies only when both conditions hold. Text read from a local file gets
  // the content limit, as do remote images and audio.
  options.maxBodyBytes =
      remote && r.loadType == LoadResourceType::TXT ? ContentCap::kSettings : ContentCap::kContent;
  r.webRequest = engine::http::Send(url, std::move(options), HttpDownLoad::TimeoutSeconds());
  return r.webRequest;
}

engine::AssetBundle* ResourceManager::GetAssetBundle(game::LoadResource& r) { return r.assetBundle.get(); }

void ResourceManager::UnloadAB(game::LoadResource& r) { CloseBundle(r); }

// Turns what the load left in the record, an open bundle or a finished request, into the asset,
// and stores it in data so that later calls return the same object. Call it before webRequest is
// reset, because a text is made from the response body. The result is null when neither source
// yields the requested type.
engine::Object* ResourceManager::GetAsset(game::LoadResource& r, std::type_index type) {
  if (r.data) return r.data.get();
  engine::Object* asset = nullptr;
  if (type == std::type_index(typeid(engine::AssetBundle))) {
    // Here the bundle itself is the asset, so it must stay open; UnloadResource or ClearResource
    // closes it later.
    asset = r.assetBundle.get();
  } else if (type == std::type_index(typeid(engine::TextAsset)) && !r.assetBundle) {
    if (r.webRequest && r.webRequest->isDone()) {
      auto* text = engine::Object::New<engine::TextAsset>(r.webRequest->result().body);
      // The text is named after the last part of the url: "cfg/a.txt" gives "a.txt". Without a
      // slash, npos + 1 wraps to 0 and the whole url becomes the name.
      text->name(r.url.substr(r.url.find_last_of('/') + 1));
      asset = text;
    }
  } else if (engine::AssetBundle* bundle = r.assetBundle.get()) {
    // Only the first asset of the requested type is used, so a bundle is expected to hold one main
    // asset per type. The bundle is closed once that asset has been taken.
    std::vector<engine::Object*> all = bundle->LoadAllAssets(type);
    asset = all.empty() ? nullptr : all.front();
    UnloadAB(r);
  }
  r.data = engine::Ref<engine::Object>(asset);
  return asset;
}

// The common end of every successful load. The record's data must be set before the call, because
// Retain works on it.
void ResourceManager::SetResourceLoadCompleted(const LoadResourcePtr& r, bool isCache) {
  // A record that is already in the cache has reported before; returning here keeps its handlers
  // from running twice.
  if (auto it = cache.find(r->url); it != cache.end() && it->second == r) return;
  // ReportProgress waits for this flag before it sends the final 1.0 and lets go of the record.
  r->isLoadCompleted = true;
  // A key cached meanwhile keeps its record; this one still reports to its callers.
  if (isCache && !cache.count(r->url)) {
    cache[r->url] = r;
    Retain(r);
  }
  // The record leaves prepLoad before the handlers run; otherwise a handler that asks for the same
  // url could join a finished record and never be called back. The identity check protects another
  // record that is loading under the same key.
  if (auto it = prepLoad.find(r->url); it != prepLoad.end() && it->second == r) prepLoad.erase(it);
  // Runs over a copy, since a handler may add handlers to this record and so reallocate the
  // vector.
  for (auto& entry : std::vector<game::LoadResource::CompletedHandlerModel>(r->completeStruct))
    if (entry.handler) entry.handler(r, entry.data);
}

// Also tidies up: an entry whose data is gone is erased, so the key loads afresh. No Release is
// owed for it, as there is no object left to release.
bool ResourceManager::HasCacheAsset(const std::string& url) {
  auto it = cache.find(url);
  if (it == cache.end()) return false;
  if (it->second->data) return true;
  cache.erase(it);
  return false;
}

engine::Object* ResourceManager::LoadResources(const std::string& url, std::type_index type,
                                               CompleteHandler completeHandler, bool isCache, std::any data) {
  // An empty url returns null without calling completeHandler, unlike LoadResourceWithCallBack,
  // which does call it.
  if (url.empty()) {
    engine::console::Warning("LoadResources URL IsNullOrEmpty!");
    return nullptr;
  }
  // The converted path must be used for the source, the key and the extension alike, or the three
  // could describe different files.
  const std::string path = AudioPathConversion(url);
  const NetResourceType source = SourceOf(path);
  return LoadResource(GetResourceURL(path, source), ExtensionOf(path), type, source, {}, std::move(completeHandler),
                      isCache, std::move(data));
}

engine::Object* ResourceManager::LoadStreamingAssets(const std::string& url, std::type_index type,
                                                     CompleteHandler completeHandler, bool isCache, std::any data) {
  if (url.empty()) {
    engine::console::Warning("LoadResources URL IsNullOrEmpty!");
    return nullptr;
  }
  return LoadResource(GetResourceURL(url, NetResourceType::STREAMING_ASSETS), ExtensionOf(url), type,
                      NetResourceType::STREAMING_ASSETS, {}, std::move(completeHandler), isCache, std::move(data));
}

// Takes the place from the caller and uses the url without audio conversion, so an audio path must
// already be in its final form.
engine::Object* ResourceManager::LoadNetAsset(const std::string& url, std::type_index type,
                                              NetResourceType netResourceType, ProgressHandler progressHandler,
                                              CompleteHandler completeHandler, bool isCache, std::any data) {
  return LoadResource(GetResourceURL(url, netResourceType), ExtensionOf(url), type, netResourceType,
                      std::move(progressHandler), std::move(completeHandler), isCache, std::move(data));
}

// Blocks until the asset is there and returns it, or null on failure. completeHandler runs before
// the return and only on success, so the return value is the only sign of a failed load.
engine::Object* ResourceManager::LoadResource(const std::string& url, const std::string& extension,
                                              std::type_index type, NetResourceType netResourceType,
                                              ProgressHandler progressHandler, CompleteHandler completeHandler,
                                              bool isCache, std::any data) {
  if (HasCacheAsset(url)) {
    LoadResourcePtr r = cache[url];
    if (IsOfType(r->data.get(), type)) {
      Add2Progress(r, std::move(progressHandler));
      engine::Object* asset = GetAsset(*r, type);
      if (completeHandler) completeHandler(r, data);
      return asset;
    }
    // The key holds another kind of asset: this kind loads beside it, uncached.
    isCache = false;
  }
  // A load of the same key in flight keeps its record; this one loads by itself and leaves the cache to it.
  const bool shared = !prepLoad.count(url);
  if (!shared) isCache = false;
  // The failure handler is left empty because the caller learns of a failure from the null result.
  LoadResourcePtr r = SetResource(url, extension, type, std::move(completeHandler), std::move(progressHandler), {},
                                  isCache, data);
  if (shared) prepLoad[url] = r;
  // Each failure exit must call this, or later asynchronous requests for the key would join a
  // record that never completes. It removes the entry only if it is this load's own.
  auto forget = [&] {
    if (auto it = prepLoad.find(url); it != prepLoad.end() && it->second == r) prepLoad.erase(it);
  };
  NetResourceType place = netResourceType;
  // A persistent file, the CDN and streaming assets are read as a bundle or through a request;
  // other places fall through to the built-in resources below.
  if (CheckPersistentFile(*r, place) || place == NetResourceType::CDN || place == NetResourceType::STREAMING_ASSETS) {
    if (Contains(r->redirectUrl, ".assetbundle")) {
      engine::AssetBundle* bundle =
          engine::AssetBundle::LoadFromFile(BundlePath(r->redirectUrl), static_cast<uint64_t>(AB_KEY.size()));
      if (!bundle) {
        engine::console::Error("load ab error, url: " + r->redirectUrl);
        forget();
        return nullptr;
      }
      r->assetBundle = engine::Ref<engine::AssetBundle>(bundle);
      // Must come before SetResourceLoadCompleted, which retains the data and hands the record to
      // the handlers.
      engine::Object* asset = GetAsset(*r, type);
      r->loadState = LoadState::LOAD_SUCCESS;
      SetResourceLoadCompleted(r, isCache);
      return asset;
    }
    auto request = GetWebRequest(*r, r->redirectUrl);
    // The request ends by its own deadline; the wait is only a little longer.
    request->Wait(HttpDownLoad::TimeoutSeconds() + 1);
    const engine::http::Response response = request->result();
    if (!response.ok()) {
      engine::console::Error("load error: " + response.error + " url: " + r->redirectUrl);
      NoteFailedAnswer(response);
      forget();
      r->webRequest.reset();
      return nullptr;
    }
    engine::Object* asset = GetAsset(*r, type);
    // The response body is no longer needed once GetAsset has run; dropping the request here keeps
    // a cached record from holding it.
    r->webRequest.reset();
    r->loadState = LoadState::LOAD_SUCCESS;
    SetResourceLoadCompleted(r, isCache);
    return asset;
  }
  r->asyncType = AsyncLoadType::NORMAL_ASYNC;
  engine::Object* asset = LoadBuiltIn(r->redirectUrl, r->extension, type);
  if (!asset) {
    forget();
    return nullptr;
  }
  r->data = engine::Ref<engine::Object>(asset);
  r->loadState = LoadState::LOAD_SUCCESS;
  SetResourceLoadCompleted(r, isCache);
  return asset;
}

void ResourceManager::LoadResourceWithCallBack(const std::string& url, std::type_index type,
                                               BeginLoadHandler beginLoadHandler, ProgressHandler progressHandler,
                                               FailedHandler failedHandler, CompleteHandler completeHandler,
                                               bool isCache, std::any data) {
  if (url.empty()) {
    engine::console::Warning("LoadResources URL IsNullOrEmpty!");
    // The handler is told of an empty url with a null record, so it must check the record before
    // using it.
    if (completeHandler) completeHandler(nullptr, {});
    return;
  }
  const std::string path = AudioPathConversion(url);
  const NetResourceType source = SourceOf(path);
  StartRoutine(LoadResourceAsync(GetResourceURL(path, source), ExtensionOf(path), type, source,
                                 std::move(beginLoadHandler), std::move(progressHandler), std::move(failedHandler),
                                 std::move(completeHandler), isCache, std::move(data)));
}

void ResourceManager::LoadStreamingAssetWithCallBack(const std::string& url, std::type_index type,
                                                     BeginLoadHandler beginLoadHandler, ProgressHandler progressHandler,
                                                     FailedHandler failedHandler, CompleteHandler completeHandler,
                                                     bool isCache, std::any data) {
  if (url.empty()) {
    engine::console::Warning("LoadResources URL IsNullOrEmpty!");
    if (completeHandler) completeHandler(nullptr, {});
    return;
  }
  StartRoutine(LoadResourceAsync(GetResourceURL(url, NetResourceType::STREAMING_ASSETS), ExtensionOf(url), type,
                                 NetResourceType::STREAMING_ASSETS, std::move(beginLoadHandler),
                                 std::move(progressHandler), std::move(failedHandler), std::move(completeHandler),
                                 isCache, std::move(data)));
}

void ResourceManager::LoadNetAssetAsync(const std::string& url, std::type_index type, NetResourceType netResourceType,
                                        BeginLoadHandler beginLoadHandler, ProgressHandler progressHandler,
                                        FailedHandler failedHandler, CompleteHandler completeHandler, bool isCache,
                                        std::any data) {
  StartRoutine(LoadResourceAsync(GetResourceURL(url, netResourceType), ExtensionOf(url), type, netResourceType,
                                 std::move(beginLoadHandler), std::move(progressHandler), std::move(failedHandler),
                                 std::move(completeHandler), isCache, std::move(data)));
}

namespace detail {
// A real constructor: g++ 12 destroys a brace-built aggregate twice in a co_await statement. Outside the
// anonymous namespace, as the routine's frame holds it.
struct Finished {
  explicit Finished(std::shared_ptr<engine::http::Request> r) : request(std::move(r)) {}
  // Shares ownership, so the request outlives the wait even if the record drops its own reference
  // meanwhile.
  std::shared_ptr<engine::http::Request> request;
  bool operator()() const { return request->isDone(); }
};
}  // namespace detail

// The common end of failed asynchronous loads. The record leaves prepLoad before the handlers run,
// so a handler can retry the same url at once and get a new record. Completion handlers are not
// called.
void ResourceManager::FailLoad(const LoadResourcePtr& r) {
  r->loadState = LoadState::LOAD_FAILED;
  if (auto it = prepLoad.find(r->url); it != prepLoad.end() && it->second == r) prepLoad.erase(it);
  for (auto& entry : std::vector<game::LoadResource::FailedHandlerModel>(r->failedStruct))
    if (entry.handler) entry.handler(r, entry.data);
}

// Strings and handlers are taken by value because they must live in the routine's frame;
// references could dangle once the caller has returned and the routine is still waiting.
engine::Routine ResourceManager::LoadResourceAsync(std::string url, std::string extension, std::type_index type,
                                                   NetResourceType netResourceType, BeginLoadHandler beginLoadHandler,
                                                   ProgressHandler progressHandler, FailedHandler failedHandler,
                                                   CompleteHandler completeHandler, bool isCache, std::any data) {
  if (HasCacheAsset(url)) {
    LoadResourcePtr r = cache[url];
    if (beginLoadHandler) beginLoadHandler(r);
    Add2Progress(r, std::move(progressHandler));
    if (completeHandler) completeHandler(r, data);
    co_return;
  }
  // Someone is already loading this key: the new handlers are added to that record and no second
  // load starts. They are called when the first load ends.
  if (auto it = prepLoad.find(url); it != prepLoad.end()) {
    LoadResourcePtr r = it->second;
    if (beginLoadHandler) beginLoadHandler(r);
    Add2Progress(r, std::move(progressHandler));
    AddCompletedHandler(r, std::move(completeHandler), data);
    AddFailedHandler(r, std::move(failedHandler), data);
    co_return;
  }
  LoadResourcePtr r = SetResource(url, extension, type, std::move(completeHandler), std::move(progressHandler),
                                  std::move(failedHandler), isCache, data);
  // Registered before the first wait, so that a request for the same key made in a later frame
  // finds this record.
  prepLoad[url] = r;
  if (beginLoadHandler) beginLoadHandler(r);

  NetResourceType place = netResourceType;
  const bool persistent = CheckPersistentFile(*r, place);
  if (!persistent && (place == NetResourceType::RESOURCES || place == NetResourceType::CLOTHES)) {
    r->asyncType = AsyncLoadType::NORMAL_ASYNC;
    auto request = engine::resources::LoadAsync(r->redirectUrl, type);
    // Kept in the record so that ReportProgress can read the progress while this routine waits.
    r->asyncOperation = request;
    r->loadState = LoadState::LOADING;
    // Waits through the base type, while the local request keeps the derived one, whose asset is
    // read afterwards.
    co_await std::shared_ptr<engine::AsyncOperation>(request);
    engine::Object* asset = request->asset();
    if (!asset) {
      engine::console::Error("load error: " + r->redirectUrl);
      FailLoad(r);
      co_return;
    }
    r->loadState = LoadState::LOAD_SUCCESS;
    r->data = engine::Ref<engine::Object>(asset);
    SetResourceLoadCompleted(r, isCache);
    co_return;
  }
  if (Contains(r->redirectUrl, ".assetbundle")) {
    auto request = engine::bundles::LoadFromFileAsync(BundlePath(r->redirectUrl), AB_KEY.size());
    r->asyncOperation = request;
    r->loadState = LoadState::LOADING;
    co_await std::shared_ptr<engine::AsyncOperation>(request);
    if (!request->assetBundle()) {
      engine::console::Error("load ab async error, url: " + r->redirectUrl);
      FailLoad(r);
      co_return;
    }
    // The bundle is only stored here; GetAsset below takes the asset out and closes it, unless the
    // bundle itself was asked for.
    r->assetBundle = engine::Ref<engine::AssetBundle>(request->assetBundle());
  } else {
    auto request = GetWebRequest(*r, r->redirectUrl);
    r->loadState = LoadState::LOADING;
    co_await engine::WaitUntil(detail::Finished{request});
    const engine::http::Response response = request->result();
    if (!response.ok()) {
      engine::console::Error("load error: " + response.error + " url: " + r->redirectUrl);
      NoteFailedAnswer(response);
      // The response was copied above, so the request can go before the failure handlers see the
      // record.
      r->webRequest.reset();
      FailLoad(r);
      co_return;
    }
  }
  r->loadState = LoadState::LOAD_SUCCESS;
  GetAsset(*r, type);
  r->webRequest.reset();
  SetResourceLoadCompleted(r, isCache);
}

// Sends one round of progress per call. Values of 1 or more from the running operation are held
// back, so 1.0 comes only from a completed record: readings of 0.4 and then 1.0 before completion
// report 0.4, then nothing until the asset is ready.
void ResourceManager::ReportProgress() {
  std::vector<LoadResourcePtr> loadedResource;
  // Works on copies of the list and of the handlers, because a handler may start or join loads
  // that add to either.
  for (const LoadResourcePtr& r : std::vector<LoadResourcePtr>(progressMap)) {
    if (r->isLoadCompleted) {
      for (auto& handler : std::vector<ProgressHandler>(r->progressHandler))
        if (handler) handler(r, 1.0f);
      loadedResource.push_back(r);
      continue;
    }
    // -1 means there is nothing to measure yet, and no handler is called.
    float progress = -1;
    if (r->asyncType == AsyncLoadType::WEB_REQUEST_ASYNC && r->webRequest)
      progress = r->webRequest->downloadProgress();
    else if (r->asyncType == AsyncLoadType::NORMAL_ASYNC && r->asyncOperation)
      progress = r->asyncOperation->progress();
    if (progress >= 0 && progress < 1)
      for (auto& handler : std::vector<ProgressHandler>(r->progressHandler))
        if (handler) handler(r, progress);
  }
  // Completed records are removed after the loop and their handlers cleared, so a later handler on
  // the same cached record does not make the old ones run again.
  for (const LoadResourcePtr& r : loadedResource) {
    progressMap.erase(std::remove(progressMap.begin(), progressMap.end(), r), progressMap.end());
    r->progressHandler.clear();
  }
}

void ResourceManager::UnloadResource(const std::string& url, NetResourceType netResourceType) {
  // The url and place must produce the same key as the load did, or nothing is found and the call
  // does nothing.
  const std::string key = GetResourceURL(url, netResourceType);
  auto it = cache.find(key);
  if (it == cache.end()) return;
  // Takes its own reference before the erase, since the cache may hold the last one and the record
  // is still needed below.
  LoadResourcePtr r = it->second;
  cache.erase(it);
  Release(r);
  if (engine::Object* asset = r->data.get()) {
    // Templates are scene-side trees the engine can't unload one by one; they go with the unused assets.
    if (!dynamic_cast<engine::GameObject*>(asset)) {
      try {
        // Assets the resource system knows are given back to it; others, such as a text GetAsset
        // made from a response, are plain objects and are destroyed.
        if (engine::resources::IsLoaded(asset))
          engine::resources::Unload(asset);
        else
          engine::Object::Destroy(asset);
      } catch (const std::exception& e) {
        // Logged rather than passed on, so that the bundle below is still closed.
        engine::console::Error(std::string("Resources UnloadAsset Error:") + e.what());
      }
    }
  }
  CloseBundle(*r);
}

// Empties the cache except for clothes and cut-in textures. Unlike UnloadResource it does not
// unload or destroy the assets, it only gives up the cache's hold on them. Loads in flight are not
// touched.
void ResourceManager::ClearResource() {
  std::vector<std::string> keys;
  // The keys are collected first because erasing from the map while iterating over it would
  // invalidate the iterator.
  for (const auto& [key, r] : cache) keys.push_back(key);
  for (const std::string& key : keys) {
    if (Contains(key, "ClothesTexture") || Contains(key, "CutInTexture")) continue;
    LoadResourcePtr r = cache[key];
    CloseBundle(*r);
    Release(r);
    cache.erase(key);
  }
}

// Loads every sprite under the path and compares names one by one; the first match is returned, or
// null if there is none.
engine::Sprite* ResourceManager::GetImgByResources(const std::string& name, const std::string& path) {
  for (engine::Sprite* sprite : engine::resources::LoadAll<engine::Sprite>(path))
    if (sprite->name() == name) return sprite;
  return nullptr;
}

void ResourceManager::LoadImgByResources(engine::Image* image, const std::string& name, const std::string& path) {
  if (!image) return;
  // If no sprite has that name, the image keeps the one it shows.
  if (engine::Sprite* sprite = GetImgByResources(name, path)) image->sprite(sprite);
}

void ResourceManager::LoadImgByResourcesAsyn(engine::Image* image, const std::string& name, const std::string& path) {
  (void)name;
  if (!image) return;
  // The load completes before this returns, so a large picture holds up the frame. The path is
  // given without its extension: "cg/12" loads "cg/12.jpg".
  image->sprite(LoadResources<engine::Sprite>(path + ".jpg"));
  // Must follow the assignment, as the native size is taken from the sprite now set.
  image->SetNativeSize();
}

}  // namespace varel::game
