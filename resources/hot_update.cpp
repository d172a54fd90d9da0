// The hot update of resources: the platform's configuration, the version decision, the update list of
// the configured version, the files it needs (through the download lanes), and the bookkeeping at the end.
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/main_thread_dispatcher.h"
#include "engine/assets/assets.h"
#include "engine/assets/files.h"
#include "engine/base/json_depth.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "resources/code_patch.h"
#include "resources/file_helper.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {


const char* ResultName(ResourceManager::VersionCheckResult r) {
  using R = ResourceManager::VersionCheckResult;
  // Without a default case compilers can warn when a new enumerator is not handled; the "?" below
  // covers values outside the enum.
  switch (r) {
    case R::Not_Match: return "Not_Match";
    case R::Error: return "Error";
    case R::Same: return "Same";
    case R::Need_Update: return "Need_Update";
    case R::Undo_Update: return "Undo_Update";
    case R::Selectivity_Update: return "Selectivity_Update";
    case R::Enforce_Update: return "Enforce_Update";
  }
  return "?";
}

// A number of a version text; a part that is no number counts as 0.
int Part(const std::vector<std::string>& parts, size_t i) {
  // A missing part counts as 0, so "1.2" compares like "1.2.0". stoi reads leading digits only:
  // "12b" gives 12.
  if (i >= parts.size()) return 0;
  try {
    return std::stoi(parts[i]);
  } catch (const std::exception&) {
    return 0;
  }
}

// Only web and store links leave the app.
bool OpenableLink(const std::string& url) {
  const std::string lower = engine::ToLower(url);
  return engine::StartsWith(lower, "http://") || engine::StartsWith(lower, "https://") ||
         engine::StartsWith(lower, "market://");
}

}  // namespace

// An absent key takes its default, but a present one of the wrong type throws, for "version" just
// as for a path that is no string. Empty text throws too, which the callers use to treat a missing
// answer as an unreadable one.
HotUpdateConfig HotUpdateConfig::Parse(const std::string& json) {
  if (!engine::JsonWithinDepth(json)) throw std::runtime_error("nested too deep");
  const nlohmann::json j = nlohmann::json::parse(json);
  if (!j.is_object()) throw std::runtime_error("not a JSON object");
  HotUpdateConfig c;
  // A switch that is no int refuses the file, naming its key.
  c.state = engine::JsonMemberIntOrThrow<std::runtime_error>(j, "state", 0);
  c.localFix = engine::JsonMemberIntOrThrow<std::runtime_error>(j, "localFix", 0);
  c.version = j.value("version", std::string());
  c.downLoadUrl = j.value("downLoadUrl", std::string());
  if (j.contains("packages") && j["packages"].is_array())
    for (const auto& package : j["packages"]) {
      std::vector<std::string> paths;
      // A package without a path list still adds an empty entry, so positions in `packages` match
      // those in the file.
      if (package.contains("path") && package["path"].is_array())
        for (const auto& p : package["path"]) paths.push_back(p.get<std::string>());
      c.packages.push_back(std::move(paths));
    }
  return c;
}

std::string HotUpdateConfig::Dump() const {
  // ordered_json keeps the keys in the order written here; the plain json type would sort them.
  // The result can be read back by Parse.
  nlohmann::ordered_json j = {{"state", state}, {"localFix", localFix}, {"version", version},
                              {"downLoadUrl", downLoadUrl}};
  j["packages"] = nlohmann::ordered_json::array();
  for (const auto& paths : packages) j["packages"].push_back({{"path", paths}});
  return j.dump(2);
}

std::string ResourceManager::GetResUpdateByVer(const std::string& ver) { return "ResUpdate.v" + ver + ".json"; }

// The key carries the app version, not the resource version, because a patch belongs to one build:
// "Patch/Game/VarelGame.patch.Android.v1.2.0.bytes" for app 1.2.0. LoadHandler,
// OnUpdateListArrived and HotFix depend on list entries using this form.
std::string ResourceManager::GamePatchKey() {
  return "Patch/Game/VarelGame.patch." + platformType + ".v" + engine::app::Version() + ".bytes";
}

// Returns 1 when `a` is newer, -1 when `b` is, 0 when they are equal. Parts are compared as
// numbers, so 1.10.0 is newer than 1.9.0, and anything after the third part is ignored.
int ResourceManager::CompareVersion(const std::string& a, const std::string& b) {
  const auto pa = engine::Split(a, '.'), pb = engine::Split(b, '.');
  for (size_t i = 0; i < 3; ++i) {
    const int x = Part(pa, i), y = Part(pb, i);
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

// version1 is the version held, version2 the configured one. From 1.2.3, a target of 1.2.5 gives
// Need_Update, 1.3.0 gives Selectivity_Update and 1.2.1 gives Undo_Update. The tests build on each
// other, so their order matters.
ResourceManager::VersionCheckResult ResourceManager::VersionCheck(const std::string& version1,
                                                                  const std::string& version2) {
  const auto v1 = engine::Split(version1, '.'), v2 = engine::Split(version2, '.');
  if (v1.size() != 3 || v2.size() != 3) return VersionCheckResult::Not_Match;
  if (version1 == version2) return VersionCheckResult::Same;
  const VersionInfo a{Part(v1, 0), Part(v1, 1), Part(v1, 2)}, b{Part(v2, 0), Part(v2, 1), Part(v2, 2)};
  // A higher first number normally demands a new app package. When the installed app already has
  // that number, only the resources lag behind: app 2.0.0 with resources 1.9.0 and target 2.0.1 is
  // an ordinary update, while app 1.9.0 is sent to the download link.
  if (a.hignVersion < b.hignVersion)
    return Part(engine::Split(engine::app::Version(), '.'), 0) == b.hignVersion ? VersionCheckResult::Need_Update
                                                                                : VersionCheckResult::Enforce_Update;
  if (a.hignVersion > b.hignVersion) return VersionCheckResult::Error;
  if (a.middleVersion < b.middleVersion) return VersionCheckResult::Selectivity_Update;
  if (a.lowVersion < b.lowVersion) return VersionCheckResult::Need_Update;
  // Texts that differ but hold the same numbers, such as "1.2.3" and "1.2.03", end here, since the
  // Same test above compares text.
  if (a.lowVersion == b.lowVersion) return VersionCheckResult::Error;
  return VersionCheckResult::Undo_Update;
}

ResourceManager::VersionCheckResult ResourceManager::UpdateVerionCheck(const std::string& version) {
  // The configuration kept from the last finished update tells which resources are held; before
  // any update that is the app's own version.
  const std::string local = localHotUpdateConfig ? localHotUpdateConfig->version : engine::app::Version();
  return VersionCheck(local, version);
}

std::string ResourceManager::GetHotUpdateVersion() const { return hotUpdateConfig ? hotUpdateConfig->version : ""; }

std::pair<ResourceManager::CheckResResult, bool> ResourceManager::CheckRes(const ResList& loaded,
                                                                             const std::string& file,
                                                                             const ResInfo& info) {
  // An entry whose packageVer is not newer than the app counts as shipped with it. For app 1.2.0,
  // packageVer 1.2.0 needs no download, while 1.3.0 goes on to the comparison with the loaded
  // list.
  if (info.packageVer.empty() || CompareVersion(info.packageVer, engine::app::Version()) != 1)
    return {CheckResResult::PACKAGE_HAS, false};
  // Hexadecimal digests may differ in letter case between the two lists, so case is ignored;
  // otherwise an unchanged file would be downloaded again.
  if (const ResInfo* have = loaded.Find(file))
    return engine::ToLower(have->md5) != engine::ToLower(info.md5) ? std::pair{CheckResResult::NEED_LOAD, true}
                                                                   : std::pair{CheckResResult::LOADED_HAS, false};
  return {CheckResResult::NEED_LOAD, true};
}

// `text` is a row of channel and link pairs, "185|linkA|186|linkB", from which the link of this
// cchId is picked; cchId 186 gets linkB. An empty text or an unlisted channel falls back to the
// store page.
std::string ResourceManager::ResolveDownloadUrl(const std::string& text) {
  const std::string store = "market://details?id=varel.game";
  if (text.empty()) {
    engine::console::Warning("下载链接为空");
    return store;
  }
  const ResourcesJoins::Sdk sdk = SdkParameters();
  // These variants have a single link, so the text is not split.
  if (sdk.sdkType == ResourcesJoins::Sdk::kVarelOversea || sdk.cchId == 222) return text;
  const auto parts = engine::Split(text, '|');
  std::string link;
  bool found = false;
  // The bound i + 1 < size leaves out a last id that has no link after it.
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (engine::Trim(parts[i]) == std::to_string(sdk.cchId)) {
      link = parts[i + 1];
      found = true;
      break;
    }
  if (!found) {
    engine::console::Warning("渠道:" + std::to_string(sdk.cchId) + "下载链接未配置");
    return store;
  }
  // For this channel the link is built from the packageDownloadHost setting; the configured one
  // serves only for the mdId test.
  if (sdk.cchId == 185) {
    std::string mdId = std::to_string(sdk.mdId);
    // When the configured link contains the current mdId, 200000 takes its place and is reported
    // through setMdId. This has to come before the link is put together, since the file name ends
    // in mdId: cchId 185 and appId 7 give "185_7_200000.apk".
    if (!mdId.empty() && link.find(mdId) != std::string::npos) {
      mdId = "200000";
      if (ResourcesJoins::Get().setMdId) ResourcesJoins::Get().setMdId(mdId);
    }
    auto settings = GameSetting::gi();
    const std::string host = settings ? settings->packageDownloadHost : "";
    const std::string cch = std::to_string(sdk.cchId);
    const std::string app = std::to_string(sdk.appId);
    link = host + "/varel/sf/" + cch + "_" + app + "/" + cch + "_" + app + "_" + mdId + ".apk";
  }
  return link;
}

// Missing, empty and unreadable lists all give an empty one, so a caller can recognise a failure
// only by empty(). FinishHotUpdate relies on this to keep its previous tables.
ResList ResourceManager::ReadListAsset(const std::string& path) {
  auto* asset = LoadResources<engine::TextAsset>(path);
  if (!asset || asset->text().empty()) return {};
  try {
    return ResList::Parse(asset->text());
  } catch (const std::exception& e) {
    engine::console::Error(path + " is unreadable: " + e.what());
    return {};
  }
}

void ResourceManager::RetryCDNConfig(HotProgressHandler progressHandler, HotCompletedHandler completedHandler) {
  engine::Ref<ResourceManager> self(this);
  // The retry starts again from the configuration, carrying both handlers along, since the version
  // decision depends on what that file says.
  AskRetry(configFailures, "网络配置异常", CallBack<>([self, progressHandler, completedHandler] {
             if (self) self->LoadCDNConfig(progressHandler, completedHandler);
           }));
}

// A configuration in the data folder is used only when its localFix is 1; otherwise the host's is
// loaded. Both ways set hotUpdateConfig, hotUpdate and downLoadUrl first and then call
// LoadHandler, which reads these members.
void ResourceManager::LoadCDNConfig(HotProgressHandler progressHandler, HotCompletedHandler completedHandler) {
  engine::console::Log("加载 CDN Config");
  // Cleared at the start of each round so that the switch of an earlier configuration does not
  // survive a failed load.
  hotUpdate = false;
  platformType = "Android";
  const std::string configName = platformType + "Config.json";
  engine::Ref<ResourceManager> self(this);
  auto again = [self, progressHandler, completedHandler] {
    if (self) self->RetryCDNConfig(progressHandler, completedHandler);
  };
  const std::string local = PERSISTENT_HEADER + configName;
  if (engine::files::Present(local)) {
    try {
      hotUpdateConfig = HotUpdateConfig::Parse(engine::files::ReadAllText(local, ContentCap::kSettings));
    } catch (const std::exception& e) {
      engine::console::Error("local hotupdateconfig is unreadable: " + configName + ": " + e.what());
      // An unreadable local file is dropped and the load goes on to the host.
      hotUpdateConfig.reset();
    }
    if (hotUpdateConfig) {
      engine::console::Log(std::string("local hotupdateconfig is exist, localFix val: ") +
                           (hotUpdateConfig->localFix == 1 ? "True" : "False"));
      if (hotUpdateConfig->localFix == 1) {
        engine::console::Log("local fix is open.");
        hotUpdate = hotUpdateConfig->state == 1;
        downLoadUrl = ResolveDownloadUrl(hotUpdateConfig->downLoadUrl);
        engine::console::Log(std::string("local hotupdate is ") + (hotUpdate ? "open." : "close."));
        LoadHandler(configName, progressHandler, completedHandler);
        return;
      }
    }
  }
  engine::console::Log("local fix is close.");
  engine::console::Log("cdn config: " + CDN_ADDRESS + configName);
  LoadNetAssetAsync(
      CDN_ADDRESS + configName, typeid(engine::TextAsset), NetResourceType::CDN, {}, {},
      FailedHandler([again](LoadResourcePtr, std::any) {
        engine::console::Error("load cdn config failed.");
        again();
      }),
      CompleteHandler([self, configName, progressHandler, completedHandler, again](LoadResourcePtr r, std::any) {
        if (!self) return;
        engine::console::Log("load cdn config success.");
        auto* text = r ? dynamic_cast<engine::TextAsset*>(r->data.get()) : nullptr;
        try {
          // With no text asset the empty string makes Parse throw, so this case shares the retry
          // below.
          self->hotUpdateConfig = HotUpdateConfig::Parse(text ? text->text() : "");
        } catch (const std::exception& e) {
          engine::console::Error("load cdn config failed. " + configName + ": " + e.what());
          again();
          return;
        }
        self->hotUpdate = self->hotUpdateConfig->state == 1;
        self->downLoadUrl = self->ResolveDownloadUrl(self->hotUpdateConfig->downLoadUrl);
        engine::console::Log(std::string("net hotupdate is ") + (self->hotUpdate ? "open." : "close."));
        self->LoadHandler(configName, progressHandler, completedHandler);
      }),
      false);
}

// Decides what the configuration means for this installation. It reads the lists kept on disk,
// finds the version held and then either completes, asks for a retry, sends the player to a new
// package or fetches the update list. A completion with null and -1 tells the caller that nothing
// was downloaded.
void ResourceManager::LoadHandler(const std::string& configName, HotProgressHandler progressHandler,
                                  HotCompletedHandler completedHandler) {
  if (!hotUpdate || !hotUpdateConfig) {
    configFailures = 0;
    if (completedHandler) completedHandler(nullptr, -1);
    return;
  }
  const HotUpdateConfig& config = *hotUpdateConfig;
  // A missing or unreadable list becomes an empty one: its files then count as not loaded, which
  // costs a repeated download but does not stop the update.
  auto readList = [](const std::string& path) {
    try {
      if (engine::files::Present(path)) return ResList::Parse(engine::files::ReadAllText(path, ContentCap::kFileList));
    } catch (const std::exception& e) {
      engine::console::Error(path + " is unreadable: " + e.what());
    }
    return ResList{};
  };
  localResUpdateInfo = readList(PERSISTENT_HEADER + GetResUpdateByVer(config.version));
  // Has to be set before the update list arrives, because OnUpdateListArrived dereferences it.
  localResLoadedInfo = std::make_shared<ResList>(readList(PERSISTENT_HEADER + LOCAL_RES_LOADED_INFO));
  localResInfo = ReadListAsset("ResourceTable/" + RES_INFO);
  localBaseResInfo = ReadListAsset("ResourceTable/" + BASE_RES_INFO);

  std::string localVersion = engine::app::Version();
  const std::string localCopy = PERSISTENT_HEADER + configName;
  if (engine::files::Present(localCopy)) {
    try {
      localHotUpdateConfig = HotUpdateConfig::Parse(engine::files::ReadAllText(localCopy, ContentCap::kSettings));
      // The version of the last finished update replaces the app's as the starting point of the
      // check.
      localVersion = localHotUpdateConfig->version;
    } catch (const std::exception& e) {
      engine::console::Error("local hotupdateconfig is unreadable: " + configName + ": " + e.what());
      localHotUpdateConfig.reset();
    }
  }
  // Compared with the app itself, not with the resources held: a configuration for 1.2.9 is
  // refused by app 1.3.0 whatever the data folder says.
  if (CompareVersion(engine::app::Version(), config.version) == 1) {
    engine::console::Error("--VersionCheck--result code:Error");
    RetryCDNConfig(progressHandler, completedHandler);
    return;
  }
  const VersionCheckResult result = VersionCheck(localVersion, config.version);
  switch (result) {
    case VersionCheckResult::Not_Match:
    case VersionCheckResult::Error:
    case VersionCheckResult::Undo_Update:
      engine::console::Error(std::string("--VersionCheck--result code:") + ResultName(result));
      RetryCDNConfig(progressHandler, completedHandler);
      return;
    case VersionCheckResult::Same:
      // Equal versions are not enough to finish. Without a stored configuration, or without this
      // app version's patch in the loaded list, the update list is still fetched; a fresh install
      // at the configured version takes that path.
      if (localHotUpdateConfig && localResLoadedInfo->Contains(GamePatchKey())) {
        configFailures = 0;
        if (completedHandler) completedHandler(nullptr, -1);
        return;
      }
      break;
    case VersionCheckResult::Need_Update:
    case VersionCheckResult::Selectivity_Update:
      break;
    case VersionCheckResult::Enforce_Update: {
      engine::console::Log("open url:" + downLoadUrl);
      // Copied because the callback runs after this method has returned, when the member may have
      // changed.
      const std::string link = downLoadUrl;
      auto open = CallBack<>([link] {
        if (!link.empty()) {
          if (!OpenableLink(link))
            engine::console::Error("Not opened, not a web or store link: " + link);
          else if (ResourcesJoins::Get().openUrl)
            ResourcesJoins::Get().openUrl(link);
        }
        if (ResourcesJoins::Get().quit)
          ResourcesJoins::Get().quit();
        else
          engine::app::RequestQuit();
      });
      if (ResourcesJoins::Get().notice)
        ResourcesJoins::Get().notice(ResourceManager::LanguageText("发现新版本"), open);
      else
        engine::console::Error("No notice can be shown: " + ResourceManager::LanguageText("发现新版本"));
      // completedHandler is left uncalled: the notice ends in quitting, so the start-up must not
      // go on.
      return;
    }
  }
  // The configuration has passed: what follows has its own retries.
  configFailures = 0;
  // Only the first path of the first package is used, as the name of the update list.
  const std::string listName =
      config.packages.empty() || config.packages.front().empty() ? "" : config.packages.front().front();
  if (listName.empty()) {
    if (completedHandler) completedHandler(nullptr, -1);
    return;
  }
  // A list named for another version is not downloaded. For version 1.2.5 the name has to be
  // "ResUpdate.v1.2.5.json"; otherwise an empty list is written if none exists, and the step
  // completes.
  if (listName != GetResUpdateByVer(config.version)) {
    const std::string file = GetResUpdateByVer(config.version);
    if (!engine::files::Present(PERSISTENT_HEADER + file)) {
      FileHelper::CreateTxtFile(PERSISTENT_HEADER, file, "{}");
      localResUpdateInfo.Clear();
    }
    if (completedHandler) completedHandler(nullptr, -1);
    return;
  }
  FetchUpdateList(listName, progressHandler, completedHandler, localVersion);
}

// The arguments are taken by value because the callbacks below keep them until after this call has
// returned.
void ResourceManager::FetchUpdateList(std::string listName, HotProgressHandler progressHandler,
                                      HotCompletedHandler completedHandler, std::string localVersion) {
  // An existing component is reused, so repeated fetches do not pile up components on the game
  // object.
  if (!httpLoad) httpLoad = gameObject()->GetComponent<HttpDownLoad>();
  if (!httpLoad) httpLoad = gameObject()->AddComponent<HttpDownLoad>();
  engine::Ref<ResourceManager> self(this);
  httpLoad->Load(
      CDN_ADDRESS + CDN_RES_PATH() + listName, PERSISTENT_HEADER, true, {},
      CallBack<>([self, listName, progressHandler, completedHandler, localVersion] {
        if (self) self->OnUpdateListArrived(listName, progressHandler, completedHandler, localVersion);
      }),
      CallBack<>([self, listName, progressHandler, completedHandler, localVersion] {
        if (!self) return;
        // The routine receives its values as parameters, not captures, so they live in the
        // coroutine frame throughout the wait. KeepRetry holds its handle.
        self->KeepRetry(self->StartRoutine([](engine::Ref<ResourceManager> self, std::string listName,
                                              HotProgressHandler progressHandler, HotCompletedHandler completedHandler,
                                              std::string localVersion) -> engine::Routine {
          co_await engine::WaitSeconds(6.0f);
          engine::console::Error("网络异常，提示是否要重試");
          // Tested again after the six seconds, during which the manager may have been destroyed.
          if (self) self->RetryUpdateList(listName, progressHandler, completedHandler, localVersion);
        }(self, listName, progressHandler, completedHandler, localVersion)));
      }),
      ContentCap::kFileList);
}

void ResourceManager::RetryUpdateList(std::string listName, HotProgressHandler progressHandler,
                                      HotCompletedHandler completedHandler, std::string localVersion) {
  engine::Ref<ResourceManager> self(this);
  // Only the list is fetched again: the configuration has already passed, and listFailures counts
  // apart from configFailures.
  AskRetry(listFailures, "网络异常,是否重试", CallBack<>([self, listName, progressHandler, completedHandler, localVersion] {
             if (self) self->FetchUpdateList(listName, progressHandler, completedHandler, localVersion);
           }));
}

// Compares the downloaded list with what is loaded, collects the files to fetch and runs them
// through the lanes. FinishHotUpdate comes before completedHandler both with and without
// downloads, so the handler finds the refreshed tables.
void ResourceManager::OnUpdateListArrived(const std::string& listName, HotProgressHandler progressHandler,
                                          HotCompletedHandler completedHandler, const std::string& localVersion) {
  if (ResourcesJoins::Get().resetLoginBar) ResourcesJoins::Get().resetLoginBar();
  try {
    // Parsed from the saved file. The assignment happens only after a successful parse, so a
    // failure keeps the previous list.
    localResUpdateInfo =
        ResList::Parse(engine::files::ReadAllText(PERSISTENT_HEADER + listName, ContentCap::kFileList));
  } catch (const std::exception& e) {
    engine::console::Error(listName + " is unreadable: " + e.what());
    RetryUpdateList(listName, progressHandler, completedHandler, localVersion);
    return;
  }
  listFailures = 0;
  ResList& loaded = *localResLoadedInfo;
  auto needed = std::make_shared<std::vector<ResPair>>();
  // The names in `needed`, so that a list of any length is gone through in linear time.
  std::unordered_set<std::string> neededNames;
  auto need = [&](const std::string& name, const ResInfo& info) {
    // insert().second is true only for the first occurrence, so a name goes in once, in the order
    // of the list.
    if (neededNames.insert(name).second) needed->emplace_back(name, info);
  };
  // Also takes files that were never loaded. It serves the sets the preferences mark as completely
  // downloaded, which must stay complete when an update adds files.
  auto addWhenNew = [&](const std::string& name, const ResInfo& info) {
    if (neededNames.count(name)) return;
    const ResInfo* have = loaded.Find(name);
    if (!have || engine::ToLower(have->md5) != engine::ToLower(info.md5)) need(name, info);
  };
  const std::string appVersion = engine::app::Version();
  const bool allRes = engine::Prefs::GetInt(ALL_RES_LOADED) == 1;
  const bool allJpAudio = engine::Prefs::GetInt(ALL_JP_AUDIO_LOADED) == 1;
  const bool allZhAudio = engine::Prefs::GetInt(ALL_ZH_AUDIO_LOADED) == 1;
  for (const auto& [file, info] : localResUpdateInfo.entries()) {
    // Patches for other app versions are passed over: with app 1.2.0, a ".bytes" name holding only
    // v1.1.0 is not fetched.
    if (engine::EndsWith(file, ".bytes") && file.find(appVersion) == std::string::npos) continue;
    // Files of resType 2 are fetched even if they were never loaded. Files of other types are only
    // refreshed here, when an older copy with a different MD5 is on record.
    if (info.resType == 2) {
      // A file the package already holds is entered in the loaded list without a download, so
      // later lookups find it there.
      auto [state, required] = CheckRes(loaded, file, info);
      if (required)
        need(file, info);
      else if (state == CheckResResult::PACKAGE_HAS)
        loaded.Set(file, info);
    } else if (const ResInfo* have = loaded.Find(file); have && engine::ToLower(have->md5) != engine::ToLower(info.md5)) {
      need(file, info);
    }
    if (allRes) {
      addWhenNew(file, info);
      // The full set includes the audio folders, so their own tests are not needed.
      continue;
    }
    if (allJpAudio && engine::StartsWith(file, "AudioClip/")) addWhenNew(file, info);
    if (allZhAudio && engine::StartsWith(file, "AudioClip_ZH/")) addWhenNew(file, info);
  }
  // Written before the empty check, because entries for packaged files may have been added even
  // when nothing has to be downloaded.
  WriteResLoadedInfo();
  if (needed->empty()) {
    engine::console::Log("没有需要加载的热更包。");
    FinishHotUpdate(localVersion);
    if (completedHandler) completedHandler(nullptr, -1);
    return;
  }
  engine::Ref<ResourceManager> self(this);
  // The loading functions get this copy, while `needed` is kept apart for completedHandler.
  auto copy = std::make_shared<std::vector<ResPair>>(*needed);
  const int count = static_cast<int>(needed->size());
  // On the heap because the lane callbacks count up long after this method has returned.
  auto loadedCount = std::make_shared<int>(0);
  // The total is worked out first; the lanes start from its callback.
  GetLoadTotalSize(
      *copy,
      CallBack<>([self, copy, needed, count, loadedCount, progressHandler, completedHandler, localVersion] {
        if (!self) return;
        self->RunLanes(
            *copy, ProgressHandler([progressHandler, count](LoadResourcePtr r, float p) {
              if (progressHandler) progressHandler(count, r, p);
            }),
            CompleteHandler([self, loadedCount](LoadResourcePtr r, std::any) {
              if (!self || !r) return;
              ++*loadedCount;
              // The finished file leaves the size map under its own URL and its full size is added
              // to BASE_SIZE, so a sum over the map counts it once.
              self->loadFileSizeMap.erase(r->url);
              self->loadCompleteds.push_back(r->url);
              self->loadFileSizeMap[BASE_SIZE] += self->GetHotFileSize(r->url);
            }),
            CallBack<>([self, needed, loadedCount, completedHandler, localVersion] {
              if (!self) return;
              engine::console::Log("全部热更新包加载完毕");
              self->FinishHotUpdate(localVersion);
              if (completedHandler) completedHandler(needed, *loadedCount);
            }));
      }),
      {}, true);
}

// Needs hotUpdateConfig to be set, as it is dereferenced without a test. `localVersion` is the
// version held before this update.
void ResourceManager::FinishHotUpdate(const std::string& localVersion) {
  engine::console::Log("热更配置写入本地");
  const std::string configName = platformType + "Config.json";
  try {
    // A failed write does not undo the update. This run goes on with the new version, but the next
    // start compares against whatever the data folder still holds.
    FileHelper::CreateTxtFile(PERSISTENT_HEADER, configName, hotUpdateConfig->Dump());
  } catch (const std::exception& e) {
    engine::console::Error("hot update config not written: " + std::string(e.what()));
  }
  localHotUpdateConfig = hotUpdateConfig;
  // The old list goes only when the version has risen. At equal versions both names are the same,
  // and the delete would remove the list just downloaded.
  if (CompareVersion(hotUpdateConfig->version, localVersion) == 1)
    engine::files::Delete(PERSISTENT_HEADER + GetResUpdateByVer(localVersion));
  ClearResource();
  ResList full = ReadListAsset("ResourceTable/" + RES_INFO);
  // An empty result means the table could not be read, so the previous one stays.
  if (!full.empty()) localResInfo = std::move(full);
  ResList base = ReadListAsset("ResourceTable/" + BASE_RES_INFO);
  if (!base.empty()) localBaseResInfo = std::move(base);
  SetStreamingAssetsInfo();
  UpdateVersionInfo();
}

// Hands the downloaded patch for this app version to CodePatch. The completion runs on each path,
// whether the patch is absent, refused or active, so a patch problem does not hold up the start.
void ResourceManager::HotFix(CallBack<> completedHandler) {
  // Capturing by reference works because `done` is called only before this method returns.
  auto done = [&] {
    if (completedHandler) completedHandler();
  };
  if (!hotUpdate || !hotUpdateConfig) return done();
  const std::string key = GamePatchKey();
  const ResInfo* entry = localResUpdateInfo.Find(key);
  if (!entry) return done();
  const std::string path = PERSISTENT_HEADER + GetNeedLoadRes({key, *entry});
  if (!engine::files::Present(path)) {
    engine::console::Log("game patch file does not exist: " + path);
    return done();
  }
  const ResInfo* sig = localResUpdateInfo.Find(key + ".sig");
  // The signature is a list entry of its own, named like the patch with ".sig" added; without that
  // entry the path passed on is empty.
  const std::string sigPath = sig ? PERSISTENT_HEADER + GetNeedLoadRes({key + ".sig", *sig}) : std::string();
  engine::console::Log("game patch: " + path);
  // The label is the part after the last slash, "VarelGame.patch.Android.v1.2.0.bytes" for app
  // 1.2.0. The result is not used, since the completion follows either way.
  CodePatch::VerifyAndLoad(path, sigPath, key.substr(key.find_last_of('/') + 1));
  done();
}

void ResourceManager::UpdateVersionInfo() {
  // Shows the resource version of the last finished update, or the app's own before any: "App
  // v1.2.0  Res v1.2.5".
  const std::string res = localHotUpdateConfig ? localHotUpdateConfig->version : engine::app::Version();
  const std::string line = "App v" + engine::app::Version() + "  Res v" + res;
  // The line is built beforehand and captured by value, and the hook that displays it is called
  // through the main thread's queue.
  MainThreadDispatcher::Enqueue(CallBack<>([line] {
    if (ResourcesJoins::Get().versionLine) ResourcesJoins::Get().versionLine(line);
    engine::console::Log("App version info: " + line);
  }));
}

}  // namespace varel::game
