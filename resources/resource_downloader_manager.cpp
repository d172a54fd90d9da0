/*
 * Turns checks for missing resources into queued requests and walks each one through asking,
 * downloading and reporting. OnFrame works on the head of the queue only; a request's state goes
 * from -1 (waiting) to 0 (checking or asking), 1 (downloading) and 2 (done), and the handlers use
 * it to turn away late calls. ResourceManager does the fetching and calls back through
 * HandleConfirm, HandleProgress and HandleFinish, while the view shows the current request and
 * passes button presses on. Init has to run before a check is accepted. The settings panel reads
 * saved pack flags and queues whole packs.
 */
#include "resources/resource_downloader_manager.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "config/tables/character_tables.h"
#include "config/tables/text_tables.h"
#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {

// A missing table or row gives an empty text, so callers need no check of their own.
std::string TextOf(int id) {
  auto table = TextDB::gi();
  auto row = table ? table->GetDataById(id) : nullptr;
  return row ? row->ReturnText() : std::string();
}

// The search goes on behind the inserted text, so a replacement that contains the placeholder is
// not replaced again. from must not be empty: an empty text is found at every position and the
// loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A resource table: an object of keys to arrays of resource paths. Missing or unreadable is empty.
std::vector<std::pair<std::string, std::vector<std::string>>> ReadResourceTable(const std::string& path) {
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  auto resources = ResourceManager::gi();
  auto* asset = resources ? resources->LoadResources<engine::TextAsset>(path) : nullptr;
  if (!asset) return out;
  try {
    const nlohmann::json json = nlohmann::json::parse(asset->text());
    if (!json.is_object()) throw std::runtime_error("not an object");
    // A key whose value is no array keeps an empty path list, and entries that are not strings are
    // dropped; neither makes the table unreadable.
    for (const auto& [key, list] : json.items()) {
      std::vector<std::string> paths;
      if (list.is_array())
        for (const auto& entry : list)
          if (entry.is_string()) paths.push_back(entry.get<std::string>());
      out.emplace_back(key, std::move(paths));
    }
  } catch (const std::exception& e) {
    engine::console::Error(path + " is unreadable: " + e.what());
    // An error leaves the table empty as a whole, not with the rows read before it.
    out.clear();
  }
  return out;
}

template <class K>
std::optional<K> KeyOf(const std::string& text) {
  try {
    size_t used = 0;
    long long value = std::stoll(text, &used);
    // The number must take up the whole key: "12a" stops after 2 of 3 characters and gives
    // nullopt. Text without a number, or with one too large for long long, throws and ends the
    // same way.
    if (used != text.size()) return std::nullopt;
    return static_cast<K>(value);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

constexpr const char* kViewTemplate = "Prefabs/UI/MVCUI/ResourceDownloader.prefab";

bool PrefIsOne(const char* key) { return engine::Prefs::HasKey(key) && engine::Prefs::GetInt(key) == 1; }

}  // namespace

// These texts are also the keys by which GetAudioRes finds a language in the audio table, so they
// have to match that file.
const char* LanguageName(LanguageType type) {
  switch (type) {
    case LanguageType::zh: return "zh";
    case LanguageType::cht: return "cht";
    case LanguageType::en: return "en";
    case LanguageType::jp: return "jp";
    case LanguageType::kor: return "kor";
    case LanguageType::none: return "none";
  }
  // Reached only by a value outside the enumerators, such as one cast from a number.
  return "none";
}

// Rounds to one decimal and drops it when it is zero: 12.04 gives "12MB", 12.36 gives "12.4MB".
std::string FormatMegabytes(float size) {
  const double rounded = std::round(static_cast<double>(size) * 10.0) / 10.0;
  char buffer[64];
  if (rounded == std::floor(rounded)) std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
  else std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
  return std::string(buffer) + "MB";
}

// ---- The view ----

void ResourceDownloader::ShowConfirm(std::shared_ptr<DownloadRequest> request) {
  // The view shows one request at a time. Until CloseView clears currentRequest, another one is
  // refused.
  if (currentRequest) {
    engine::console::Error("下载框已经弹出了，怎么又要弹？");
    return;
  }
  currentRequest = std::move(request);
  std::string message = Replace(TextOf(2732), "<packsize>", engine::FormatNumber(currentRequest->sizeInConfirm));
  message = Replace(message, "<internet>", GetNetEnvText());
  if (text) text->text(message);
  SetButton();
}

void ResourceDownloader::ShowProgress() {
  if (!currentRequest) return;
  std::string message = Replace(TextOf(2733), "<current>", engine::FormatNumber(currentRequest->progressCurrent));
  message = Replace(message, "<total>", engine::FormatNumber(currentRequest->progressTotal));
  if (text) text->text(message);
  SetButton();
}

// The button follows the request's state: it starts the download while the view asks, cancels a
// running one where that is allowed, and is hidden otherwise.
void ResourceDownloader::SetButton() {
  if (!button || !currentRequest) return;
  engine::Text* label = nullptr;
  if (button->transform()->childCount() > 0)
    label = button->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
  if (currentRequest->state == 0) {
    button->SetActive(true);
    if (label) label->text(TextOf(64));
  } else if (currentRequest->canCancel) {
    button->SetActive(true);
    if (label) label->text(TextOf(2737));
  } else {
    button->SetActive(false);
  }
}

// No network and any kind not listed share the last text.
std::string ResourceDownloader::GetNetEnvText() {
  switch (engine::device::InternetReachability()) {
    case engine::NetworkReachability::ViaCarrierDataNetwork: return TextOf(2735);
    case engine::NetworkReachability::ViaLocalAreaNetwork: return TextOf(2736);
    case engine::NetworkReachability::NotReachable: break;
  }
  return TextOf(2734);
}

void ResourceDownloader::ButtonOnClick() {
  if (!currentRequest) return;
  if (currentRequest->state == 0) StartDownload();
  else CancelDownload();
}

// Closing counts as a cancel only while the question is still open; a running download, or a
// request that may not be cancelled, keeps the view.
void ResourceDownloader::TryClose() {
  if (currentRequest && currentRequest->canCancel && currentRequest->state == 0) CancelDownload();
}

void ResourceDownloader::StartDownload() {
  // Held in a local because the start action can finish at once, and HandleFinish then closes the
  // view and resets currentRequest.
  std::shared_ptr<DownloadRequest> request = currentRequest;
  if (!request || request->state != 0) return;
  // Marked first: the start action may report progress at once.
  request->state = 1;
  if (request->startDownloadCallback) request->startDownloadCallback();
  // Switches the view from the question to 0 of the confirmed size. If the start action has
  // already finished the request, its state is 2 and HandleProgress ignores this call.
  if (auto manager = ResourceDownloaderManager::gi()) manager->HandleProgress(request, 0, request->sizeInConfirm);
}

void ResourceDownloader::CancelDownload() {
  // Cancel takes its request by reference and closes the view, which resets currentRequest. The
  // local copy keeps the request alive and the reference valid to the end.
  std::shared_ptr<DownloadRequest> request = currentRequest;
  if (!request) return;
  if (auto manager = ResourceDownloaderManager::gi()) manager->Cancel(request);
}

// The callback is kept until the popup is confirmed; a later error replaces it.
void ResourceDownloader::ShowError(CallBack<> callback) {
  errorCallback = std::move(callback);
  if (ErrorPopup) ErrorPopup->SetActive(true);
}

void ResourceDownloader::ErrorConfirm() {
  if (ErrorPopup) ErrorPopup->SetActive(false);
  // Taken out and cleared before it runs, so a retry that leads to another ShowError can store a
  // new callback without it being wiped here.
  CallBack<> retry = std::move(errorCallback);
  errorCallback = {};
  if (retry) retry();
}

// ---- The manager ----

void ResourceDownloaderManager::Init() {
  // Running Init again starts over: the tables are read anew, and requests still queued are
  // dropped without their finish callbacks.
  clothData.clear();
  storyData.clear();
  battleData.clear();
  // Outfits and battles are looked up by number, so rows whose key is not a number are left out;
  // stories keep their text keys.
  for (auto& [key, paths] : ReadResourceTable("ResourceTable/ClothRes.json"))
    if (auto id = KeyOf<int>(key)) clothData[*id] = std::move(paths);
  for (auto& [key, paths] : ReadResourceTable("ResourceTable/StoryRes.json")) storyData[key] = std::move(paths);
  for (auto& [key, paths] : ReadResourceTable("ResourceTable/BattleRes.json"))
    if (auto id = KeyOf<int64_t>(key)) battleData[*id] = std::move(paths);
  // An empty table is only reported. Checks are still accepted, but an id asked of that table is
  // logged as not found and adds no paths.
  if (clothData.empty()) engine::console::Error("服装资源表为空");
  if (storyData.empty()) engine::console::Error("剧情资源表为空");
  if (battleData.empty()) engine::console::Error("战斗资源表为空");
  downloadQueue.clear();
  initialized_ = true;
}

void ResourceDownloaderManager::Enqueue(std::vector<std::string> contents, bool canCancel, bool isAll,
                                        CallBack<bool> callback) {
  // Init clears the queue, so a request taken before it would vanish; the caller gets false at
  // once instead.
  if (!initialized_) {
    engine::console::Error("ResourceDownloaderManager: a resource check before Init is refused");
    if (callback) callback(false);
    return;
  }
  auto request = std::make_shared<DownloadRequest>();
  request->contents = std::move(contents);
  request->canCancel = canCancel;
  request->isAll = isAll;
  request->finishCallback = std::move(callback);
  // Only queued here. OnFrame starts the request later, so apart from the refusal above the
  // callback does not run inside this call.
  downloadQueue.push_back(std::move(request));
}

// An unknown id is logged and skipped while the others go on, so a true result does not tell that
// each id was found.
void ResourceDownloaderManager::ResourceCheck_Battle(const std::vector<int64_t>& idList, CallBack<bool> callback) {
  std::vector<std::string> contents;
  for (int64_t id : idList) {
    auto it = battleData.find(id);
    if (it == battleData.end()) {
      engine::console::Error("危！战斗" + std::to_string(id) + "找不到对应的资源！");
      continue;
    }
    contents.insert(contents.end(), it->second.begin(), it->second.end());
  }
  // Not cancellable: SetButton hides the button once the download runs, and TryClose does nothing.
  Enqueue(std::move(contents), false, false, std::move(callback));
}

void ResourceDownloaderManager::ResourceCheck_Cloth(const std::vector<int>& idList, CallBack<bool> callback) {
  std::vector<std::string> contents;
  for (int id : idList) {
    auto it = clothData.find(id);
    if (it == clothData.end()) {
      engine::console::Error("危！服装" + std::to_string(id) + "找不到对应的资源！");
      continue;
    }
    // Outfits may share files. Repeated paths are left in, since GetNeedNetRes takes each name
    // once.
    contents.insert(contents.end(), it->second.begin(), it->second.end());
  }
  Enqueue(std::move(contents), false, false, std::move(callback));
}

// The ids are text here and must match the table's keys exactly.
void ResourceDownloaderManager::ResourceCheck_Story(const std::vector<std::string>& idList, CallBack<bool> callback) {
  std::vector<std::string> contents;
  for (const std::string& id : idList) {
    auto it = storyData.find(id);
    if (it == storyData.end()) {
      engine::console::Error("危！剧情" + id + "找不到对应的资源！");
      continue;
    }
    contents.insert(contents.end(), it->second.begin(), it->second.end());
  }
  Enqueue(std::move(contents), false, false, std::move(callback));
}

void ResourceDownloaderManager::ResourceCheckPaths(const std::vector<std::string>& pathList, CallBack<bool> callback) {
  Enqueue(pathList, false, false, std::move(callback));
}

// Pictures have no resource table: the path is built from the row, so an Image of "a01" gives
// "Atlas/UI/EngageBg/a01.jpg". An id without a row adds nothing and is not logged.
void ResourceDownloaderManager::ResourceCheck_CG(const std::vector<int>& cgidList, CallBack<bool> callback) {
  std::vector<std::string> contents;
  auto table = CGListDB::gi();
  for (int id : cgidList)
    // A row naming no picture has none to fetch.
    if (auto row = table ? table->GetDataById(id) : nullptr; row && !row->Image.empty())
      contents.push_back("Atlas/UI/EngageBg/" + row->Image + ".jpg");
  // An empty path list is still queued. With a resource manager present, nothing needs fetching
  // then and the callback gets true without a question.
  Enqueue(std::move(contents), false, false, std::move(callback));
}

void ResourceDownloaderManager::ResourceCheck_Audio(LanguageType languageType, CallBack<bool> callback) {
  Enqueue(GetAudioRes(languageType), true, false,
          CallBack<bool>([languageType, callback = std::move(callback)](bool result) {
            // The flag is set only on success, so a cancelled pack stays on offer in the settings
            // panel. Languages other than these two are not remembered and are checked afresh each
            // time.
            if (result) {
              if (languageType == LanguageType::jp) engine::Prefs::SetInt(ALL_JP_AUDIO_LOADED, 1);
              if (languageType == LanguageType::zh) engine::Prefs::SetInt(ALL_ZH_AUDIO_LOADED, 1);
              engine::Prefs::Save();
            }
            // Comes after the flag is saved, so a panel refreshed from this callback already sees
            // the pack as done.
            if (callback) callback(result);
          }));
}

// The path list stays empty because isAll sends StartRequest to LoadAllRes, which takes its names
// from the full list.
void ResourceDownloaderManager::DownloadAllResource(CallBack<bool> finishCallback) {
  Enqueue({}, true, true, CallBack<bool>([finishCallback = std::move(finishCallback)](bool result) {
            if (result) engine::Prefs::SetInt(ALL_RES_LOADED, 1);
            if (finishCallback) finishCallback(result);
          }));
}

void ResourceDownloaderManager::GetAllCloth(CallBack<> action) {
  auto& ownedOutfitIds = ResourcesJoins::Get().ownedOutfitIds;
  std::vector<int> owned = ownedOutfitIds ? ownedOutfitIds() : std::vector<int>{};
  // The result is dropped: action runs whether the files were fetched or the request was cancelled
  // or refused.
  ResourceCheck_Cloth(owned, CallBack<bool>([action = std::move(action)](bool) {
                        if (action) action();
                      }));
}

const std::vector<std::string>& ResourceDownloaderManager::GetAudioRes(LanguageType languageType) {
  // Read on first use and kept. A table that could not be read stays empty and is not tried again.
  if (!audioRes) {
    audioRes.emplace();
    for (auto& [key, paths] : ReadResourceTable("ResourceTable/AudioRes.json")) (*audioRes)[key] = std::move(paths);
  }
  // Static, so the reference returned for an unknown language stays valid after the call.
  static const std::vector<std::string> kNone;
  auto it = audioRes->find(LanguageName(languageType));
  return it == audioRes->end() ? kNone : it->second;
}

// Gives the size still to be fetched, not the size of the pack; 0 also stands for a missing
// resource manager.
float ResourceDownloaderManager::GetAudioSize(LanguageType languageType) {
  auto resources = ResourceManager::gi();
  return resources ? resources->GetNeedNetResSize(GetAudioRes(languageType)) : 0.0f;
}

// key is a language name as LanguageName gives it; one the table lacks gives false.
bool ResourceDownloaderManager::HasAudioRes(const std::string& key, const std::string& audioPath) {
  GetAudioRes(LanguageType::none);  // loads the table
  auto it = audioRes->find(key);
  return it != audioRes->end() && std::find(it->second.begin(), it->second.end(), audioPath) != it->second.end();
}

// Drops the whole queue without finish callbacks, unlike Cancel, which reports false for its one
// request.
void ResourceDownloaderManager::ForceCancelAll() {
  CloseView();
  if (auto resources = ResourceManager::gi()) resources->StopLoadNetRes();
  downloadQueue.clear();
}

// The view is made once, from the template or by hand, and then reused; CloseView only hides it.
ResourceDownloader* ResourceDownloaderManager::OpenView() {
  if (!view_) {
    auto resources = ResourceManager::gi();
    auto* prefab = resources ? resources->LoadResources<engine::GameObject>(kViewTemplate) : nullptr;
    if (auto* made = prefab ? engine::Instantiate(prefab, transform()) : nullptr)
      view_ = made->GetComponent<ResourceDownloader>();
    if (!view_) engine::console::Warning(std::string("No downloader view template at ") + kViewTemplate + ": a plain one");
  }
  // Without the template the view is a plain tree of the same parts, so a request is never left unshown.
  if (!view_) {
    auto* root = engine::GameObject::Create("ResourceDownloader", true);
    root->transform()->SetParent(transform(), false);
    auto* view = root->AddComponent<ResourceDownloader>();
    auto* message = engine::GameObject::Create("Text", true);
    message->transform()->SetParent(root->transform(), false);
    view->text = message->AddComponent<engine::Text>();
    auto* button = engine::GameObject::Create("Button", true);
    button->transform()->SetParent(root->transform(), false);
    auto* label = engine::GameObject::Create("Label", true);
    // The label has to be the button's first child, where SetButton looks for it.
    label->transform()->SetParent(button->transform(), false);
    label->AddComponent<engine::Text>();
    view->button = button;
    auto* error = engine::GameObject::Create("ErrorPopup", true);
    error->transform()->SetParent(root->transform(), false);
    error->SetActive(false);
    view->ErrorPopup = error;
    view_ = view;
  }
  view_->gameObject()->SetActive(true);
  return view_.get();
}

// Hiding alone is not enough: a request left in the view would make the next ShowConfirm refuse.
void ResourceDownloaderManager::CloseView() {
  if (!view_) return;
  view_->gameObject()->SetActive(false);
  view_->currentRequest.reset();  // also while the manager's object is inactive
  if (view_->ErrorPopup) view_->ErrorPopup->SetActive(false);
}

// Requests run one after another, with one step a frame. Nothing happens here while the head is at
// 0 or 1; at 2 it is removed, and the next request starts on a later frame.
void ResourceDownloaderManager::OnFrame() {
  if (downloadQueue.empty()) return;
  // Held by value, so the request outlives a queue that is cleared from one of its callbacks.
  std::shared_ptr<DownloadRequest> head = downloadQueue.front();
  if (head->state == 2) downloadQueue.pop_front();
  else if (head->state == -1) StartRequest(head);
}

void ResourceDownloaderManager::StartRequest(const std::shared_ptr<DownloadRequest>& request) {
  // Set before anything else: OnFrame must not start the request a second time, and HandleConfirm
  // accepts it only at 0.
  request->state = 0;
  auto resources = ResourceManager::gi();
  if (!resources) {
    // Nothing can be fetched or checked without the resource manager: the request cannot succeed.
    engine::console::Error("ResourceDownloaderManager: no resource manager for the resource check");
    request->state = 2;
    if (request->finishCallback) request->finishCallback(false);
    return;
  }
  // Weak: the download run keeps these handlers, and the request keeps the run's start action.
  engine::Ref<ResourceDownloaderManager> self(this);
  std::weak_ptr<DownloadRequest> weak = request;
  CallBack<float, CallBack<>> confirm([self, weak](float size, CallBack<> start) {
    if (auto request = weak.lock(); request && self) self->HandleConfirm(request, size, std::move(start));
  });
  CallBack<float, float> progress([self, weak](float current, float total) {
    if (auto request = weak.lock(); request && self) self->HandleProgress(request, current, total);
  });
  ResourceManager::HotCompletedHandler finish([self, weak](std::shared_ptr<std::vector<ResPair>> info, int) {
    if (auto request = weak.lock(); request && self) self->HandleFinish(request, info ? *info : std::vector<ResPair>{});
  });
  try {
    // When nothing is missing, finish runs inside this call and the request is already at 2 on
    // return.
    if (request->isAll) resources->LoadAllRes(confirm, progress, finish);
    else resources->LoadNetRes(request->contents, confirm, progress, finish);
  } catch (const std::exception& e) {
    // A check that cannot even start must not hold the queue up.
    engine::console::Error(std::string("ResourceDownloaderManager: the resource check failed: ") + e.what());
    // The finish handler may have run before the exception came, and its callback must not run
    // twice.
    if (request->state == 2) return;
    request->state = 2;
    if (view_ && view_->currentRequest == request) CloseView();
    if (request->finishCallback) request->finishCallback(false);
  }
}

void ResourceDownloaderManager::HandleConfirm(const std::shared_ptr<DownloadRequest>& request, float size,
                                              CallBack<> startDownload) {
  if (request->state != 0) return;  // cancelled or dropped meanwhile
  // Nothing is fetched until StartDownload runs this action.
  request->startDownloadCallback = std::move(startDownload);
  request->sizeInConfirm = size;
  OpenView()->ShowConfirm(request);
}

void ResourceDownloaderManager::HandleProgress(const std::shared_ptr<DownloadRequest>& request, float current,
                                               float total) {
  // Only a running request takes progress. OpenView below shows the view, so a report arriving
  // after a cancel would bring it back.
  if (request->state != 1) return;
  request->progressCurrent = current;
  request->progressTotal = total;
  ResourceDownloader* view = OpenView();
  if (view->currentRequest == request) view->ShowProgress();
}

void ResourceDownloaderManager::HandleFinish(const std::shared_ptr<DownloadRequest>& request,
                                             const std::vector<ResPair>& info) {
  if (request->state == 2) return;  // cancelled: its callback has run
  // Finished before the callback runs, so that a callback that throws cannot hold the queue up.
  request->state = 2;
  // The action holds the run's lists and handlers, which are of no use once the request has ended.
  request->startDownloadCallback = {};
  if (view_ && view_->currentRequest == request) CloseView();
  if (request->finishCallback) request->finishCallback(true);
  // info lists what the check found missing; when it is empty nothing was downloaded, and no tip
  // is shown.
  if (!info.empty() && ResourcesJoins::Get().tip) ResourcesJoins::Get().tip(2751);
}

void ResourceDownloaderManager::Cancel(const std::shared_ptr<DownloadRequest>& request) {
  if (request->state == 2) return;
  // Set first, so that progress or an end still reported by the run finds the request closed.
  request->state = 2;
  request->startDownloadCallback = {};
  CloseView();
  if (request->finishCallback) request->finishCallback(false);
  if (ResourcesJoins::Get().tip) ResourcesJoins::Get().tip(2737);
  // Files confirmed so far stay in the cache and in the list, so a later check asks only for the
  // rest. A request the callback has just queued is not hit by this stop, as OnFrame starts it
  // later.
  if (auto resources = ResourceManager::gi()) resources->StopLoadNetRes();
}

// ---- The download settings panel ----

namespace {
// A finished pack is dimmed, locked and shows a text in place of its size.
void SetPackButton(engine::CanvasGroup* group, engine::Text* sizeText, bool done, float size) {
  if (group) {
    group->alpha(done ? 0.3f : 1.0f);
    group->interactable(!done);
  }
  if (sizeText) sizeText->text(done ? TextOf(2725) : FormatMegabytes(size));
}
}  // namespace

void DownloadSetting::OnEnabled() {
  if (CNVoiceBtn) CNVoiceBtn->gameObject()->SetActive(true);
  InitialAllBtn();
}

void DownloadSetting::InitialAllBtn() {
  auto manager = ResourceDownloaderManager::gi();
  auto resources = ResourceManager::gi();
  const bool all = PrefIsOne(ResourceDownloaderManager::ALL_RES_LOADED);
  // The flag for everything covers the voice packs too: with it set, both show as done even if
  // their own flags are not.
  const bool jp = all || PrefIsOne(ResourceDownloaderManager::ALL_JP_AUDIO_LOADED);
  const bool zh = all || PrefIsOne(ResourceDownloaderManager::ALL_ZH_AUDIO_LOADED);
  // Sizes are worked out only for packs not yet done, since each one reads the lists from disk
  // again.
  SetPackButton(leftResourcesBtn.get(), leftSizeText.get(), all, all || !resources ? 0 : resources->GetAllNetResSize());
  SetPackButton(JPVoiceBtn.get(), JPVoiceSizeText.get(), jp, jp || !manager ? 0 : manager->GetAudioSize(LanguageType::jp));
  SetPackButton(CNVoiceBtn.get(), CNVoiceSizeText.get(), zh, zh || !manager ? 0 : manager->GetAudioSize(LanguageType::zh));
}

void DownloadSetting::OnLeftResourcesClick() {
  auto manager = ResourceDownloaderManager::gi();
  if (!manager) return;
  engine::Ref<DownloadSetting> self(this);
  // The panel is refreshed after a cancel as well, since some files may have arrived and the
  // remaining size may be smaller. self is tested because the panel may be gone by then.
  manager->DownloadAllResource(CallBack<bool>([self](bool) {
    if (self) self->InitialAllBtn();
  }));
}

void DownloadSetting::OnCNVoiceClick() {
  auto manager = ResourceDownloaderManager::gi();
  if (!manager) return;
  engine::Ref<DownloadSetting> self(this);
  // On success the pack's flag is already set, so the refresh shows the button as done.
  manager->ResourceCheck_Audio(LanguageType::zh, CallBack<bool>([self](bool) {
                                 if (self) self->InitialAllBtn();
                               }));
}

void DownloadSetting::OnJPVoiceClick() {
  auto manager = ResourceDownloaderManager::gi();
  if (!manager) return;
  engine::Ref<DownloadSetting> self(this);
  // The callback runs inside this call if the manager refuses the check before Init, otherwise on
  // a later frame.
  manager->ResourceCheck_Audio(LanguageType::jp, CallBack<bool>([self](bool) {
                                 if (self) self->InitialAllBtn();
                               }));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ResourceDownloader, engine::Component) {
  using varel::game::ResourceDownloader;
  // The registered texts stand apart from the C++ names: renaming a member does not change the
  // text it is registered under.
  t.Field("text", &ResourceDownloader::text);
  t.Field("button", &ResourceDownloader::button);
  t.Field("ErrorPopup", &ResourceDownloader::ErrorPopup);
  t.Method("ButtonOnClick", &ResourceDownloader::ButtonOnClick);
  t.Method("TryClose", &ResourceDownloader::TryClose);
  t.Method("ErrorConfirm", &ResourceDownloader::ErrorConfirm);
}
ENGINE_REGISTER(varel::game::DownloadSetting, engine::Component) {}
