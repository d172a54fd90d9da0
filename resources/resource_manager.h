#pragma once
// Loading by resource path for the whole client, with a cache keyed by request URL; the resource roots and
// lookup order (memory, download cache, streaming assets in the app package, built-in resources); the game
// settings step and the legal notice; the hot update of resources and the download lanes.
//
// Paths carry the file's extension ("AudioClip/Bgm/BgmExplore.ogg") and are relative to the asset tree.
// Voice paths (under "AudioClip" but not its "Bgm", "StorySoundEffect", "UISounds" or "Word" folders) come
// from "AudioClip_ZH" while the voice language is ZH.
#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/loop/routine.h"
#include "resources/http_down_load.h"
#include "resources/res_info.h"
#include "resources/to_scene_data.h"

namespace engine {
class AssetBundle;
class AsyncOperation;
class GameObject;
class Image;
class ResourceRequest;
class Sprite;
namespace http {
class Request;
struct Response;
}
}  // namespace engine

namespace varel::game {

// Where a request reads from: a full URL as given, the built-in resources, the streaming assets, or the
// download cache only.
enum class NetResourceType { CDN = 0, RESOURCES = 1, STREAMING_ASSETS = 2, CLOTHES = 3 };
enum class AsyncLoadType { NONE = 0, NORMAL_ASYNC = 1, WEB_REQUEST_ASYNC = 2 };
enum class LoadResourceType { TXT = 0, TEXTURE2D = 1, MP3 = 2, OGG = 3, AssetBundle = 4 };
enum class LoadState { LOADING = 0, LOAD_SUCCESS = 1, LOAD_FAILED = 2 };

// The content host's hot-update configuration ("AndroidConfig.json").
struct HotUpdateConfig {
  int state = 0;
  int localFix = 0;
  std::string version;
  std::string downLoadUrl;
  // The first path of each package.
  std::vector<std::vector<std::string>> packages;

  // Throws std::exception for a text that is no such object.
  static HotUpdateConfig Parse(const std::string& json);
  std::string Dump() const;
};

// The entry an MD5-checked cache lookup compares with.
struct HotUpdateModel {
  std::string path, name, fullName, md5;
};

struct LoadResource;
using LoadResourcePtr = std::shared_ptr<game::LoadResource>;

// One load, shared by every caller of the same key while in flight or cached.
struct LoadResource {
  using CompleteHandler = CallBack<LoadResourcePtr, std::any>;
  using FailedHandler = CallBack<LoadResourcePtr, std::any>;
  using ProgressHandler = CallBack<LoadResourcePtr, float>;
  struct CompletedHandlerModel {
    CompleteHandler handler;
    std::any data;
  };
  struct FailedHandlerModel {
    FailedHandler handler;
    std::any data;
  };

  AsyncLoadType asyncType = AsyncLoadType::NONE;
  std::string url;
  std::string redirectUrl;
  std::string extension;
  std::type_index type = typeid(void);
  LoadResourceType loadType = LoadResourceType::TXT;
  LoadState loadState = LoadState::LOADING;
  bool local = false;
  bool isLoadCompleted = false;
  std::shared_ptr<engine::http::Request> webRequest;
  std::shared_ptr<engine::AsyncOperation> asyncOperation;
  bool isCache = true;
  engine::Ref<engine::AssetBundle> assetBundle;
  engine::Ref<engine::Object> data;
  std::any extendData;
  std::vector<CompletedHandlerModel> completeStruct;
  std::vector<FailedHandlerModel> failedStruct;
  std::vector<ProgressHandler> progressHandler;

  void AddCompletedHandler(CompleteHandler handler, std::any userData);
  void AddFailedHandler(FailedHandler handler, std::any userData);
  void AddProgressHandler(ProgressHandler handler);
};

// Named bundles; nothing fills it by itself.
class AssetBundleDB {
 public:
  static void Add(const std::string& name, engine::AssetBundle* bundle);
  static void Remove(const std::string& name);
  static engine::AssetBundle* GetAssetBundle(const std::string& name);
};

class ResourceManager : public SingleMonoBehaviour<ResourceManager> {
 public:
  using CompleteHandler = game::LoadResource::CompleteHandler;
  using FailedHandler = game::LoadResource::FailedHandler;
  using ProgressHandler = game::LoadResource::ProgressHandler;
  using BeginLoadHandler = CallBack<LoadResourcePtr>;

  enum class VersionCheckResult {
    Not_Match = -2,
    Error = -1,
    Same = 0,
    Need_Update = 1,
    Undo_Update = 2,
    Selectivity_Update = 3,
    Enforce_Update = 4
  };
  struct VersionInfo {
    int hignVersion = 0, middleVersion = 0, lowVersion = 0;
  };
  enum class CheckResResult { NEED_LOAD = 1, PACKAGE_HAS = 2, LOADED_HAS = 3 };

  // Set, no player is there to ask (a headless run): confirmations and notices are taken as given and
  // reported through it, one line each, and a failing fetch is retried only after a wait that grows with each
  // failure in a row (RetryDelay), so a host that keeps failing is asked a few times a minute.
  static inline std::function<void(const std::string& line)> unattended;
  // The language-settings text of a key (the key itself while no text hook is installed).
  static std::string LanguageText(const std::string& key, const std::vector<std::string>& values = {});

  // ---- Roots (set by Init) ----
  static inline std::string NET_ASSETS;
  static inline std::string CDN_ADDRESS;
  static inline std::string PERSISTENT_PATH;
  static inline std::string PERSISTENT_HEADER;
  static inline std::string NET_HEADER;
  static inline std::string URL_HEADER;
  static inline const std::string CDN_ASSET_HEADER = "NetAssets";
  static inline std::string CDN_ASSET_PATH;
  static inline std::string platformType = "Android";
  static inline std::string CoreVersion = "1";
  static inline const std::string BASE_RES_INFO = "BaseResInfo.json";
  static inline const std::string RES_INFO = "ResInfo.json";
  static inline const std::string LOCAL_RES_LOADED_INFO = "ResLoadedInfo.json";
  static inline const std::string RES_UPDATE_INFO = "ResUpdate.json";
  static inline const std::string ALL_RES_LOADED = "ALL_RES_LOADED";
  static inline const std::string ALL_JP_AUDIO_LOADED = "ALL_JP_AUDIO_LOADED";
  static inline const std::string ALL_ZH_AUDIO_LOADED = "ALL_ZH_AUDIO_LOADED";
  static inline const std::string BASE_SIZE = "BASE_SIZE";
  static inline const std::string TOTAL_SIZE = "TOTAL_SIZE";
  static constexpr int HTTP_LEN = 5;
  // "Packages/Android/"; reading it sets platformType to "Android".
  static std::string CDN_RES_PATH();
  // The app package: a zip whose "assets/" folder holds the streaming assets.
  static std::string PackageFile();
  // The legal notice text of the content host, "" until LoadCopyright got it.
  static inline std::string copyRightInfo;

  std::string netAssetPath;
  const std::vector<std::string> resSuffix{".controller", ".asset", ".jpg", ".png",  ".prefab",
                                           ".shader",     ".mixer", ".mp3", ".ogg", ".wav"};
  // The streaming-asset list: relative names of the files the package carries (values unused).
  std::map<std::string, std::string> streamingAssetsInfo;
  // Only its length counts: the offset at which bundle files are read.
  const std::string AB_KEY = "VarelBundleV1";
  bool redirect = true;
  const std::string JP_AUDIO_PATH_HEADER = "AudioClip/";
  const std::string ZH_AUDIO_PATH_HEADER = "AudioClip_ZH/";
  bool hotUpdate = false;
  // The loaded-file list: what the download cache holds (null until the hot update has run).
  std::shared_ptr<ResList> localResLoadedInfo;
  ResList localResUpdateInfo, localResInfo, localBaseResInfo;
  std::optional<HotUpdateConfig> hotUpdateConfig, localHotUpdateConfig;
  std::string downLoadUrl;

  engine::Ref<HttpDownLoad> httpLoad;

  // Sets the roots from the game settings and the app's data folder. Throws GameSettingError without the
  // settings asset.
  void Init();
  // The app's persistent data folder with the product name replaced by "TheLegendOfVarel".
  static std::string LocalDataFolder();
  void SetStreamingAssetsInfo();
  void ResetStreamingAssetsInfo();
  static std::string ChangeSuffixToAssetbundle(const std::string& url);
  static std::string AudioPathConversion(const std::string& url);
  // Kept for the audio manager and older callers: the voice-language form of a path.
  static std::string ResolvePath(const std::string& url) { return AudioPathConversion(url); }
  static std::string GetResourceURL(const std::string& url, NetResourceType netResourceType);
  bool CheckPersistentFile(game::LoadResource& r, NetResourceType& netResourceType);
  void Change2LocalURL(game::LoadResource& r, NetResourceType& netResourceType);
  std::string ReturnResourcesPath(const std::string& resourcePath, const std::string& extension) const;
  std::string GetNeedLoadRes(const ResPair& pair) const;
  std::string GetNeedDelRes(const ResPair& pair, int ver) const;
  // (folder with its trailing "/", full path)
  std::pair<std::string, std::string> GetLocalSaveInfo(const ResPair& pair) const;
  std::string CheckLocalExist(game::LoadResource& r, const HotUpdateModel& hotUpdateModel);

  // ---- Loading ----
  template <class T>
  T* LoadResources(const std::string& url, CompleteHandler completeHandler = {}, bool isCache = true,
                   std::any data = {}) {
    return dynamic_cast<T*>(LoadResources(url, typeid(T), std::move(completeHandler), isCache, std::move(data)));
  }
  engine::Object* LoadResources(const std::string& url, std::type_index type, CompleteHandler completeHandler = {},
                                bool isCache = true, std::any data = {});
  template <class T>
  T* LoadStreamingAssets(const std::string& url, CompleteHandler completeHandler = {}, bool isCache = true,
                         std::any data = {}) {
    return dynamic_cast<T*>(LoadStreamingAssets(url, typeid(T), std::move(completeHandler), isCache, std::move(data)));
  }
  engine::Object* LoadStreamingAssets(const std::string& url, std::type_index type, CompleteHandler completeHandler = {},
                                      bool isCache = true, std::any data = {});
  template <class T>
  static T* LoadByResources(const std::string& path) {
    return dynamic_cast<T*>(LoadByResources(path, typeid(T)));
  }
  static engine::Object* LoadByResources(const std::string& path, std::type_index type);
  void LoadResourceWithCallBack(const std::string& url, std::type_index type, BeginLoadHandler beginLoadHandler = {},
                                ProgressHandler progressHandler = {}, FailedHandler failedHandler = {},
                                CompleteHandler completeHandler = {}, bool isCache = true, std::any data = {});
  void LoadStreamingAssetWithCallBack(const std::string& url, std::type_index type,
                                      BeginLoadHandler beginLoadHandler = {}, ProgressHandler progressHandler = {},
                                      FailedHandler failedHandler = {}, CompleteHandler completeHandler = {},
                                      bool isCache = true, std::any data = {});
  engine::Object* LoadNetAsset(const std::string& url, std::type_index type, NetResourceType netResourceType,
                               ProgressHandler progressHandler = {}, CompleteHandler completeHandler = {},
                               bool isCache = true, std::any data = {});
  void LoadNetAssetAsync(const std::string& url, std::type_index type, NetResourceType netResourceType,
                         BeginLoadHandler beginLoadHandler = {}, ProgressHandler progressHandler = {},
                         FailedHandler failedHandler = {}, CompleteHandler completeHandler = {}, bool isCache = true,
                         std::any data = {});
  engine::Object* LoadResource(const std::string& url, const std::string& extension, std::type_index type,
                               NetResourceType netResourceType, ProgressHandler progressHandler,
                               CompleteHandler completeHandler, bool isCache, std::any data);
  engine::Routine LoadResourceAsync(std::string url, std::string extension, std::type_index type,
                                    NetResourceType netResourceType, BeginLoadHandler beginLoadHandler,
                                    ProgressHandler progressHandler, FailedHandler failedHandler,
                                    CompleteHandler completeHandler, bool isCache, std::any data);
  bool HasCacheAsset(const std::string& url);
  LoadResourcePtr SetResource(const std::string& url, const std::string& extension, std::type_index type,
                              CompleteHandler completeHandler, ProgressHandler progressHandler,
                              FailedHandler failedHandler, bool isCache, std::any data);
  void Add2Progress(const LoadResourcePtr& r, ProgressHandler progressHandler);
  void AddCompletedHandler(const LoadResourcePtr& r, CompleteHandler completeHandler, std::any data);
  void AddFailedHandler(const LoadResourcePtr& r, FailedHandler failedHandler, std::any data);
  void SetResourceLoadCompleted(const LoadResourcePtr& r, bool isCache);
  engine::Object* GetAsset(game::LoadResource& r, std::type_index type);
  engine::AssetBundle* GetAssetBundle(game::LoadResource& r);
  void UnloadAB(game::LoadResource& r);
  std::shared_ptr<engine::http::Request> GetWebRequest(game::LoadResource& r, const std::string& url);
  void UnloadResource(const std::string& url, NetResourceType netResourceType = NetResourceType::RESOURCES);
  // Drops every cached entry except those whose key holds "ClothesTexture" or "CutInTexture".
  void ClearResource();
  void LoadImgByResources(engine::Image* image, const std::string& name, const std::string& path);
  engine::Sprite* GetImgByResources(const std::string& name, const std::string& path);
  void LoadImgByResourcesAsyn(engine::Image* image, const std::string& name, const std::string& path);
  // In flight and cached, by key.
  std::map<std::string, LoadResourcePtr> prepLoad;
  std::map<std::string, LoadResourcePtr> cache;

  // ---- Game settings and the legal notice ----
  void LoadGameSetting(CallBack<> callBack);
  void LoadCopyright();
  static void NetConfim(const std::string& tips, CallBack<> okCallBack, CallBack<> cancelCallBack = {});
  // Leaves the app (the quit join, else the engine's quit request).
  static void QuitGame();
  // The wait before an unattended retry of a step that failed `failures` times in a row: 1 s, doubling, at
  // most kMaxRetryDelay (30 s) of wall-clock time.
  static constexpr double kMaxRetryDelay = 30;
  static double RetryDelay(int failures);
  // A busy host's answer (503 or 429) asks for a wait in seconds with "Retry-After": that wait when it is a
  // whole number of seconds up to RetryDelay's bound, else 0 (a date, or nothing sane, is left to the backoff).
  static double RetryAfterOf(const engine::http::Response& response);
  // Keeps the wait a failed answer asked for, for the next unattended retry (the longest one asked since).
  void NoteFailedAnswer(const engine::http::Response& response);
  // Seconds; 0 while no host asked for a wait.
  double hostAskedWait = 0;
  // Failures in a row of the settings step, the hot-update configuration, the update list and the download
  // lanes; each is cleared when its step gets through.
  int settingsFailures = 0, configFailures = 0, listFailures = 0, laneFailures = 0;

  // ---- Hot update ----
  using HotProgressHandler = CallBack<int, LoadResourcePtr, float>;
  using HotCompletedHandler = CallBack<std::shared_ptr<std::vector<ResPair>>, int>;
  void LoadCDNConfig(HotProgressHandler progressHandler, HotCompletedHandler completedHandler);
  void LoadHandler(const std::string& configName, HotProgressHandler progressHandler,
                   HotCompletedHandler completedHandler);
  static VersionCheckResult VersionCheck(const std::string& version1, const std::string& version2);
  static int CompareVersion(const std::string& a, const std::string& b);
  VersionCheckResult UpdateVerionCheck(const std::string& version);
  std::string GetHotUpdateVersion() const;
  static std::string GetResUpdateByVer(const std::string& ver);
  static std::pair<CheckResResult, bool> CheckRes(const ResList& loaded, const std::string& file, const ResInfo& info);
  void UpdateVersionInfo();
  // The code patch's name in the resource lists: "Patch/Game/" + module + ".patch.Android.v<app>.bytes".
  static std::string GamePatchKey();
  // Applies the game code patch the update list names for this app version, when it is there and its
  // signature ("Patch/Game/<file>.sig", an entry of the same list) checks out; then `completedHandler`.
  void HotFix(CallBack<> completedHandler);
  // The app-update link of a configuration's link text (see the hot update).
  std::string ResolveDownloadUrl(const std::string& text);

  // ---- Downloads ----
  std::map<std::string, float> netFileSize;
  std::map<std::string, float> loadFileSizeMap;
  std::vector<std::string> loadCompleteds;
  std::map<std::string, CallBack<>> waitingActionMap;
  std::vector<engine::RoutineHandle> resLoadRoutines;
  int loadedResCount = 0;
  float GetLoadTotalSize(std::vector<ResPair>& needLoadRes);
  void GetLoadTotalSize(std::vector<ResPair>& needLoadRes, CallBack<> callBack,
                        CallBack<float, CallBack<>> confirmCallback, bool defaultConfrim = false);
  using LaneEnd = CallBack<>;
  void LoadNetUpdateRes(ResPair pair, std::shared_ptr<std::deque<ResPair>> resInfos, ProgressHandler progressHandler,
                        CompleteHandler completeHandler, LaneEnd allCompletedHandler);
  void WriteResLoadedInfo();
  float GetHotFileSize(const std::string& url) const;
  std::pair<float, float> GetLoadedInfo(const std::string& url, float progress);
  float GetLoadedProgress(const std::string& url, float progress);
  std::vector<ResPair> GetNeedNetRes(const std::vector<std::string>& netLoadRes);
  float GetNeedNetResSize(const std::vector<std::string>& netLoadRes);
  float GetAllNetResSize();
  void LoadNetRes(const std::vector<std::string>& netLoadRes, CallBack<float, CallBack<>> confirmCallback,
                  CallBack<float, float> progressHandler, HotCompletedHandler completedHandler);
  void LoadAllRes(CallBack<float, CallBack<>> confirmCallback, CallBack<float, float> progressHandler,
                  HotCompletedHandler completedHandler);
  void StopLoadNetRes();
  // Stops every download under way, of every downloader (the update list, the lanes, the code patch), and
  // the retries waiting to start one: nothing is called back, logged or left behind in the cache.
  void StopDownloads();
  // The login screen's repair: the downloader view's request and every download stopped first, then the
  // download cache removed and no pack counted complete any more. Quitting afterwards is the caller's.
  static void RepairDownloadCache();
  // The download URL of a list entry.
  std::string NetResUrl(const ResPair& pair) const;

  // ---- Scenes and views ----
  void LoadViewAsync(const std::string& viewName, CallBack<float> progressHandler = {}, CallBack<> callBack = {},
                     CallBack<> failed = {});
  void ClearScene();
  std::shared_ptr<ToSceneData> LoadSceneAsync(const std::string& sceneName, engine::LoadSceneMode loadMode,
                                              std::any data, CallBack<float> progressHandler,
                                              CallBack<engine::Scene*, std::any> callBack,
                                              CallBack<std::string> failHandler = {});

  void OnFrame() override;
  void OnDestroyed() override;

 private:
  // Records whose progress is reported each frame, in the order first attached.
  std::vector<LoadResourcePtr> progressMap;
  std::shared_ptr<engine::ResourceRequest> viewLoadRR;
  CallBack<float> viewLoadProgress;
  std::deque<std::shared_ptr<ToSceneData>> sceneQueue;
  std::shared_ptr<ToSceneData> sceneLoading;
  std::shared_ptr<engine::AsyncOperation> sceneLoadOp;
  void StartNextSceneLoad();
  void ReportProgress();
  void FailLoad(const LoadResourcePtr& r);
  NetResourceType SourceOf(const std::string& path) const;
  void ApplyGameSetting(const std::string& text, bool local, CallBack<> callBack);
  // The wait before the next unattended retry (none while a player answers): RetryDelay after `failures`,
  // or what the host asked for (NoteFailedAnswer) when that is longer, within the same bound; the host's
  // ask is used up.
  double UnattendedWait(int failures);
  // The retry confirmation of a failing step (`textKey` names its text). The retry never runs inside the
  // failing call, which may be the fetch itself failing at once: it starts on a later frame (RetryLater),
  // after RetryDelay while unattended.
  void AskRetry(int& failures, const std::string& textKey, CallBack<> retry);
  // Runs `retry` at the end of a later frame, `seconds` of wall-clock time from now at the earliest.
  void RetryLater(double seconds, CallBack<> retry);
  void FetchUpdateList(std::string listName, HotProgressHandler progressHandler, HotCompletedHandler completedHandler,
                       std::string localVersion);
  // The retry confirmations of the hot-update configuration and of the update list.
  void RetryCDNConfig(HotProgressHandler progressHandler, HotCompletedHandler completedHandler);
  void RetryUpdateList(std::string listName, HotProgressHandler progressHandler, HotCompletedHandler completedHandler,
                       std::string localVersion);
  void OnUpdateListArrived(const std::string& listName, HotProgressHandler progressHandler,
                           HotCompletedHandler completedHandler, const std::string& localVersion);
  void FinishHotUpdate(const std::string& localVersion);
  void RunLanes(std::vector<ResPair> pairs, ProgressHandler progress, CompleteHandler complete, CallBack<> runEnd);
  engine::Routine LoadFailed(LoadResourcePtr r, ResPair pair, std::shared_ptr<std::deque<ResPair>> resInfos,
                             ProgressHandler progressHandler, CompleteHandler completeHandler,
                             LaneEnd allCompletedHandler);
  void RetryConfirm(const std::string& key, CallBack<> retry);
  ResList ReadListAsset(const std::string& path);
  // Keys of the lanes' records in prepLoad, per run, so stopping one run drops only its own.
  std::vector<std::string> runKeys;
  // The retries waiting for their time (RetryLater, the update list's wait after a failure).
  std::vector<engine::RoutineHandle> retryRoutines;
  void KeepRetry(engine::RoutineHandle handle);
};

}  // namespace varel::game
