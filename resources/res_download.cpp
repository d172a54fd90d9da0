// Resource files from the content host into the download cache: sized, confirmed, dealt over five lanes,
// each file MD5-checked before it enters the loaded-file list.
#include <algorithm>
#include <cmath>
#include <set>

#include "core/utils/hash_random.h"
#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/prefs.h"
#include "resources/file_helper.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {


// Cuts towards zero instead of rounding: 12.37 becomes 123.7, then 123, then 12.3.
float OneDecimal(float value) { return std::trunc(value * 10.0f) / 10.0f; }

// A list name from the content host names a file under the cache only as a relative path without "..".
bool SafeResName(const std::string& name) {
  // Absolute paths are refused, and so are backslashes, which some platforms read as separators
  // and the split on '/' below would miss. An embedded NUL would end the path early in a C file
  // call.
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return false;
  for (const std::string& part : engine::Split(name, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

bool SameMd5(const std::string& a, const std::string& b) { return engine::ToLower(a) == engine::ToLower(b); }

// The length the list states is what the file holds; a body past it is no copy of it. A list that states
// none, or more than any bundle holds, leaves the bundle's cap.
uint64_t DownloadCapOf(const ResInfo& info) {
  // A length of 0 or less gives kBundle; a stated 2000000 gives 2000000 unless kBundle is smaller.
  return info.len > 0 ? std::min(static_cast<uint64_t>(info.len), ContentCap::kBundle) : ContentCap::kBundle;
}

// A missing list and an unreadable one both come back as nullopt, but only the second is logged.
std::optional<ResList> ReadListFile(const std::string& path) {
  if (!engine::files::Present(path)) return std::nullopt;
  try {
    return ResList::Parse(engine::files::ReadAllText(path, ContentCap::kFileList));
  } catch (const std::exception& e) {
    engine::console::Error(path + " is unreadable: " + e.what());
    return std::nullopt;
  }
}

}  // namespace

// This URL is also the key under which netFileSize, loadFileSizeMap, loadCompleteds, prepLoad,
// runKeys and waitingActionMap know a file, so a lookup there has to use the URL built here.
std::string ResourceManager::NetResUrl(const ResPair& pair) const {
  return CDN_ADDRESS + CDN_RES_PATH() + GetNeedLoadRes(pair);
}

// Starts the progress records over for this list, then cuts the caller's vector down to the
// entries whose MD5 differs from the loaded one. Sizes are in units of 1000000 bytes.
float ResourceManager::GetLoadTotalSize(std::vector<ResPair>& needLoadRes) {
  loadFileSizeMap.clear();
  netFileSize.clear();
  loadCompleteds.clear();
  loadFileSizeMap[BASE_SIZE] = 0;
  float sum = 0, tmp = 0;
  for (const auto& pair : needLoadRes) {
    const float size = static_cast<float>(pair.second.len) / 1000000.0f;
    netFileSize[NetResUrl(pair)] = size;
    sum += size;
  }
  netFileSize[TOTAL_SIZE] = sum;
  std::vector<ResPair> left;
  for (auto& pair : needLoadRes) {
    const ResInfo* have = localResLoadedInfo ? localResLoadedInfo->Find(pair.first) : nullptr;
    if (have && SameMd5(have->md5, pair.second.md5))
      tmp += static_cast<float>(pair.second.len) / 1000000.0f;
    else
      left.push_back(std::move(pair));
  }
  needLoadRes = std::move(left);
  engine::console::Log("loadTotal:" + engine::FormatNumber(sum) + ", tmpLoadTotal:" + engine::FormatNumber(tmp));
  // Whatever is left to fetch is asked for: a download never starts unconfirmed.
  if (needLoadRes.empty()) return 0;
  // A remainder of 40000 bytes is 0.04 and would be cut to 0.0, which the caller reads as nothing
  // to fetch; the floor of 0.1 prevents that.
  return std::max(OneDecimal(sum - tmp), 0.1f);
}

// Decides how a download gets its go-ahead. callBack is the start action: it runs at once if
// nothing is left to fetch, otherwise the built-in dialog or confirmCallback receives it and the
// download waits until it is run.
void ResourceManager::GetLoadTotalSize(std::vector<ResPair>& needLoadRes, CallBack<> callBack,
                                       CallBack<float, CallBack<>> confirmCallback, bool defaultConfrim) {
  waitingActionMap.clear();
  const float size = GetLoadTotalSize(needLoadRes);
  engine::console::Log("统计还需要下载: " + engine::FormatNumber(size) + "M 资源.");
  if (size <= 0) {
    if (callBack) callBack();
    return;
  }
  const std::string text = ResourceManager::LanguageText("游戏需要下载M资源,是否下载", {engine::FormatNumber(size)});
  if (defaultConfrim) {
    NetConfim(text, callBack);
    return;
  }
  engine::console::Log("弹出下载自定义提示框");
  if (confirmCallback) confirmCallback(size, callBack);
}

// Deals the files out round robin and starts each non-empty lane with its front file. Files within
// a lane load one after another, the lanes side by side. With five lanes, 12 files make lanes of
// 3, 3, 2, 2 and 2.
void ResourceManager::RunLanes(std::vector<ResPair> pairs, ProgressHandler progress, CompleteHandler complete,
                               CallBack<> runEnd) {
  std::vector<std::shared_ptr<std::deque<ResPair>>> lanes;
  for (int i = 0; i < HTTP_LEN; ++i) lanes.push_back(std::make_shared<std::deque<ResPair>>());
  for (size_t k = 0; k < pairs.size(); ++k) lanes[k % HTTP_LEN]->push_back(pairs[k]);
  // Empty lanes are counted beforehand, as they never start and so never report: with 3 files and
  // five lanes the count starts at 2, and the third report brings it to 5.
  auto completedCount = std::make_shared<int>(0);
  for (const auto& lane : lanes)
    if (lane->empty()) ++*completedCount;
  if (*completedCount == HTTP_LEN) {
    if (runEnd) runEnd();
    return;
  }
  // The count has to be settled before a lane starts, because a lane whose files are all cached or
  // refused ends inside its first call.
  LaneEnd laneEnd([completedCount, runEnd] {
    ++*completedCount;
    engine::console::Log("单个资源列表加载完毕");
    if (*completedCount == HTTP_LEN && runEnd) runEnd();
  });
  for (const auto& lane : lanes)
    if (!lane->empty()) LoadNetUpdateRes(lane->front(), lane, progress, complete, laneEnd);
}

// Loads one file of a lane. pair is the front of resInfos and stays there until next pops it, so a
// failed file keeps its place and holds the lane until it is retried.
void ResourceManager::LoadNetUpdateRes(ResPair pair, std::shared_ptr<std::deque<ResPair>> resInfos,
                                       ProgressHandler progressHandler, CompleteHandler completeHandler,
                                       LaneEnd allCompletedHandler) {
  if (!httpLoad) httpLoad = gameObject()->GetComponent<HttpDownLoad>();
  if (!httpLoad) httpLoad = gameObject()->AddComponent<HttpDownLoad>();
  engine::Ref<ResourceManager> self(this);
  // The lane goes on with its next file, or reports its end.
  auto next = [self, resInfos, progressHandler, completeHandler, allCompletedHandler] {
    if (!self) return;
    if (!resInfos->empty()) resInfos->pop_front();
    if (!resInfos->empty()) {
      self->LoadNetUpdateRes(resInfos->front(), resInfos, progressHandler, completeHandler, allCompletedHandler);
      return;
    }
    self->WriteResLoadedInfo();
    if (allCompletedHandler) allCompletedHandler();
  };
  // The name becomes part of a URL and of a save path, so it is checked before either is built. A
  // refused file is skipped without completeHandler and does not count as loaded.
  if (!SafeResName(pair.first)) {
    engine::console::Error("Refused a resource name that leaves the cache: " + pair.first);
    next();
    return;
  }
  const std::string url = NetResUrl(pair);
  if (HasCacheAsset(url)) {
    if (completeHandler) completeHandler(cache[url], {});
    next();
    return;
  }
  if (prepLoad.count(url)) {
    engine::console::Error("同时加载了一样的更新包.");
    next();
    return;
  }
  LoadResourcePtr r = SetResource(url, "", typeid(engine::Object), {}, {}, {}, false, {});
  prepLoad[url] = r;
  // prepLoad is shared with other loads; runKeys marks which of its records belong to the lanes,
  // so that a stop removes those alone.
  runKeys.push_back(url);
  auto forget = [self, url, r] {
    if (!self) return;
    // The record is compared as well as the key: after a stop and a fresh start the same URL may
    // belong to a newer load, whose record must stay.
    if (auto it = self->prepLoad.find(url); it != self->prepLoad.end() && it->second == r) self->prepLoad.erase(it);
    std::erase(self->runKeys, url);
  };
  auto failed = [self, r, pair, resInfos, progressHandler, completeHandler, allCompletedHandler] {
    if (!self) return;
    self->resLoadRoutines.push_back(
        self->StartRoutine(self->LoadFailed(r, pair, resInfos, progressHandler, completeHandler, allCompletedHandler)));
  };
  // The file is on disk before it is checked, and it counts as loaded only once the completion
  // handler has set its list entry. An MD5 mismatch takes the same path as a failed transfer.
  httpLoad->Load(
      url, GetLocalSaveInfo(pair).first, true, CallBack<float>([progressHandler, r](float p) {
        if (progressHandler) progressHandler(r, p);
      }),
      CallBack<>([self, pair, r, forget, failed, next, completeHandler] {
        if (!self) return;
        const auto& [name, info] = pair;
        const std::string file = PERSISTENT_HEADER + self->GetNeedDelRes(pair, info.ver);
        const std::optional<std::string> md5 = Utils::BuildFileMd5(file);
        if (!md5 || !SameMd5(*md5, info.md5)) {
          engine::console::Error("下载的文件 md5 异常:" + name + "," + md5.value_or("") + ":" + info.md5);
          engine::files::Delete(file);
          failed();
          return;
        }
        if (!self->localResLoadedInfo) self->localResLoadedInfo = std::make_shared<ResList>();
        // The version is part of the cached name, so an older version lies beside the new file and
        // is removed here. With equal versions the names are the same, and deleting would remove
        // the file just fetched. This comes before Set, which overwrites the entry old points to.
        if (const ResInfo* old = self->localResLoadedInfo->Find(name); old && old->ver != info.ver)
          engine::files::Delete(PERSISTENT_HEADER + self->GetNeedDelRes(pair, old->ver));
        self->localResLoadedInfo->Set(name, info);
        self->laneFailures = 0;
        // The list is written as a whole, so this happens at the 51st confirmed file, not after
        // each one; next writes the rest when a lane ends.
        if (++self->loadedResCount > 50) {
          self->loadedResCount = 0;
          self->WriteResLoadedInfo();
        }
        r->isLoadCompleted = true;
        r->loadState = LoadState::LOAD_SUCCESS;
        forget();
        if (completeHandler) completeHandler(r, {});
        next();
      }),
      CallBack<>(failed), DownloadCapOf(pair.second));
}

// Holds the failed file back and asks whether to retry. The lane goes on only through the stored
// action, which calls LoadNetUpdateRes with the same pair and queue.
engine::Routine ResourceManager::LoadFailed(LoadResourcePtr r, ResPair pair,
                                            std::shared_ptr<std::deque<ResPair>> resInfos,
                                            ProgressHandler progressHandler, CompleteHandler completeHandler,
                                            LaneEnd allCompletedHandler) {
  co_await engine::WaitSeconds(3.0f);
  engine::console::Error("网络异常，提示是否要重試");
  const std::string url = r->url;
  // Without this the retry would find its own record in prepLoad and skip the file as a duplicate.
  if (auto it = prepLoad.find(url); it != prepLoad.end() && it->second == r) prepLoad.erase(it);
  std::erase(runKeys, url);
  engine::Ref<ResourceManager> self(this);
  waitingActionMap[url] = CallBack<>([self, pair, resInfos, progressHandler, completeHandler, allCompletedHandler] {
    if (self) self->LoadNetUpdateRes(pair, resInfos, progressHandler, completeHandler, allCompletedHandler);
  });
  CallBack<> retryAll([self] {
    if (!self) return;
    // One answer restarts each waiting lane. The map is emptied first: if lanes A and B both wait
    // and both ask, the first answer restarts both and the second finds nothing to start twice.
    auto waiting = std::move(self->waitingActionMap);
    self->waitingActionMap.clear();
    const double wait = self->UnattendedWait(++self->laneFailures);
    for (auto& [key, action] : waiting) self->RetryLater(wait, action);
  });
  if (auto& showError = ResourcesJoins::Get().showDownloadError; showError && showError(retryAll)) co_return;
  NetConfim(ResourceManager::LanguageText("网络异常,是否重试"), retryAll);
}

void ResourceManager::WriteResLoadedInfo() {
  if (!localResLoadedInfo) return;
  try {
    FileHelper::CreateTxtFile(PERSISTENT_HEADER, LOCAL_RES_LOADED_INFO, localResLoadedInfo->Dump());
  } catch (const std::exception& e) {
    engine::console::Error("The loaded-file list was not written: " + std::string(e.what()));
  }
}

float ResourceManager::GetHotFileSize(const std::string& url) const {
  auto it = netFileSize.find(url);
  return it == netFileSize.end() ? 0.0f : it->second;
}

// Notes how far one file has come and adds up the run: with 10 under BASE_SIZE and a file of size
// 4 at 0.5, received is 12.
std::pair<float, float> ResourceManager::GetLoadedInfo(const std::string& url, float progress) {
  const float size = GetHotFileSize(url);
  // A completed file has moved into BASE_SIZE; a late progress report must not enter it again, or
  // it would count twice.
  if (std::find(loadCompleteds.begin(), loadCompleteds.end(), url) == loadCompleteds.end())
    loadFileSizeMap[url] = size * progress;
  float received = 0;
  for (const auto& [key, value] : loadFileSizeMap) received += value;
  return {OneDecimal(received), OneDecimal(GetHotFileSize(TOTAL_SIZE))};
}

float ResourceManager::GetLoadedProgress(const std::string& url, float progress) {
  const auto [received, total] = GetLoadedInfo(url, progress);
  return total <= 0 ? 0.0f : received / total;
}

// Picks the entry to fetch for each name. A loaded file is taken only if the update list has
// another MD5. A file not loaded comes from the update list, or else from the full list unless the
// base list has it.
std::vector<ResPair> ResourceManager::GetNeedNetRes(const std::vector<std::string>& netLoadRes) {
  // Read from disk, so it shows the state of the last write; GetLoadTotalSize later drops what the
  // list in memory already has.
  const std::optional<ResList> loaded = ReadListFile(PERSISTENT_HEADER + LOCAL_RES_LOADED_INFO);
  const ResList update = ReadListFile(PERSISTENT_HEADER + GetResUpdateByVer(GetHotUpdateVersion())).value_or(ResList{});
  std::vector<ResPair> need;
  std::set<std::string> taken;
  for (const std::string& name : netLoadRes) {
    // A name given twice would count twice in the size and could meet its own load in another
    // lane.
    if (!taken.insert(name).second) continue;
    if (!SafeResName(name)) {
      engine::console::Error("Refused a resource name that leaves the cache: " + name);
      continue;
    }
    if (loaded && loaded->Contains(name)) {
      const ResInfo* now = update.Find(name);
      if (now && !SameMd5(now->md5, loaded->Find(name)->md5)) need.emplace_back(name, *now);
    } else if (const ResInfo* now = update.Find(name)) {
      need.emplace_back(name, *now);
    } else if (!localBaseResInfo.Contains(name)) {
      if (const ResInfo* full = localResInfo.Find(name))
        need.emplace_back(name, *full);
      else
        engine::console::Error("本地资源总表缺失: " + name + " ,这是有问题的,需查看~");
    }
  }
  return need;
}

// More than a query: GetLoadTotalSize also starts the progress records over.
float ResourceManager::GetNeedNetResSize(const std::vector<std::string>& netLoadRes) {
  std::vector<ResPair> need = GetNeedNetRes(netLoadRes);
  return GetLoadTotalSize(need);
}

float ResourceManager::GetAllNetResSize() {
  std::vector<std::string> names;
  for (const auto& [name, info] : localResInfo.entries()) names.push_back(name);
  return GetNeedNetResSize(names);
}

void ResourceManager::LoadNetRes(const std::vector<std::string>& netLoadRes,
                                 CallBack<float, CallBack<>> confirmCallback, CallBack<float, float> progressHandler,
                                 HotCompletedHandler completedHandler) {
  auto loaded = std::make_shared<int>(0);
  resLoadRoutines.clear();
  // need keeps the whole list for completedHandler, while copy is cut by GetLoadTotalSize to what
  // is still missing and goes to the lanes. Both are shared because the confirmation may come long
  // after this method has returned.
  auto need = std::make_shared<std::vector<ResPair>>(GetNeedNetRes(netLoadRes));
  auto copy = std::make_shared<std::vector<ResPair>>(*need);
  if (copy->empty()) {
    engine::console::Log("无需加载资源");
    if (completedHandler) completedHandler(need, 0);
    return;
  }
  engine::Ref<ResourceManager> self(this);
  GetLoadTotalSize(
      *copy,
      CallBack<>([self, copy, need, loaded, progressHandler, completedHandler] {
        if (!self) return;
        self->RunLanes(
            *copy, ProgressHandler([self, progressHandler](LoadResourcePtr r, float p) {
              if (!self || !r) return;
              const auto [received, total] = self->GetLoadedInfo(r->url, p);
              if (progressHandler) progressHandler(std::min(received, total), total);
            }),
            CompleteHandler([self, loaded](LoadResourcePtr r, std::any) {
              if (!self || !r) return;
              ++*loaded;
              // The file's share moves from its own entry to BASE_SIZE: for a file of size 4 last
              // reported at 0.9, 3.6 goes and 4 is added.
              self->loadFileSizeMap.erase(r->url);
              self->loadCompleteds.push_back(r->url);
              self->loadFileSizeMap[BASE_SIZE] += self->GetHotFileSize(r->url);
            }),
            CallBack<>([need, loaded, completedHandler] {
              engine::console::Log("全部资源列表加载完毕");
              if (completedHandler) completedHandler(need, *loaded);
            }));
      }),
      confirmCallback, false);
}

void ResourceManager::LoadAllRes(CallBack<float, CallBack<>> confirmCallback, CallBack<float, float> progressHandler,
                                 HotCompletedHandler completedHandler) {
  std::vector<std::string> names;
  for (const auto& [name, info] : localResInfo.entries()) names.push_back(name);
  LoadNetRes(names, std::move(confirmCallback), std::move(progressHandler), std::move(completedHandler));
}

// Goes further than StopLoadNetRes: each downloader found, the retry routines and the waiting
// retry actions are ended too, and the loaded-file list is not written.
void ResourceManager::StopDownloads() {
  for (HttpDownLoad* loader : engine::FindObjectsOfType<HttpDownLoad>(true)) loader->StopDownLoad();
  if (httpLoad) httpLoad->StopDownLoad();
  for (const std::string& key : runKeys) prepLoad.erase(key);
  runKeys.clear();
  for (auto* routines : {&resLoadRoutines, &retryRoutines}) {
    for (const auto& handle : *routines)
      if (handle.running()) engine::StopRoutine(handle);
    routines->clear();
  }
  waitingActionMap.clear();
}

// Stopping a run writes the loaded-file list into the cache folder, so it has to happen before the
// folder is deleted.
void ResourceManager::RepairDownloadCache() {
  // Before the folder goes: a download still writing into it would fail on a folder that is not there.
  if (auto downloader = ResourceDownloaderManager::gi()) downloader->ForceCancelAll();
  if (auto self = gi()) {
    self->StopDownloads();
  } else {
    for (HttpDownLoad* loader : engine::FindObjectsOfType<HttpDownLoad>(true)) loader->StopDownLoad();
  }
  FileHelper::DelectDir(PERSISTENT_HEADER);
  // The cache holds nothing now; the loaded-file list must not write the old entries back.
  if (auto self = gi(); self && self->localResLoadedInfo)
    self->localResLoadedInfo = std::make_shared<ResList>();
  // The packs went with the folder, so the settings panel must offer them again.
  engine::Prefs::SetInt(ALL_RES_LOADED, 0);
  engine::Prefs::SetInt(ALL_JP_AUDIO_LOADED, 0);
  engine::Prefs::SetInt(ALL_ZH_AUDIO_LOADED, 0);
  engine::Prefs::Save();
}

// Ends the lanes but keeps their results: confirmed files stay, and the list is written so that
// the next check finds them.
void ResourceManager::StopLoadNetRes() {
  if (httpLoad) httpLoad->StopDownLoad();
  // Only the lanes' own records: other loads of the shared map go on.
  for (const std::string& key : runKeys) prepLoad.erase(key);
  runKeys.clear();
  for (const auto& handle : resLoadRoutines)
    if (handle.running()) engine::StopRoutine(handle);
  resLoadRoutines.clear();
  WriteResLoadedInfo();
}

}  // namespace varel::game
