#pragma once
// Resource checks before a feature opens: the feature's ids become the resource files it needs, the request
// is queued and worked on one at a time, in the order made; missing files are confirmed by the player in the
// downloader view and downloaded, and the feature is called back once with the outcome.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/object/game_object.h"
#include "resources/language_type.h"
#include "resources/res_info.h"

namespace engine {
class Text;
class CanvasGroup;
}  // namespace engine

namespace varel::game {

// Voice languages, named as the audio resource table names them.
const char* LanguageName(LanguageType type);

struct DownloadRequest {
  // The resource paths to make available; empty for the all-resources request.
  std::vector<std::string> contents;
  // Called once: true when the request finished, false when it was cancelled.
  CallBack<bool> finishCallback;
  // -1 new, 0 started (confirming, or downloading without a confirmation), 1 downloading after confirmation,
  // 2 finished or cancelled.
  int state = -1;
  bool isAll = false;
  bool canCancel = false;
  // Given with the confirmation: what starts the downloads, and their size in MB.
  CallBack<> startDownloadCallback;
  float sizeInConfirm = 0;
  float progressCurrent = 0, progressTotal = 0;
};

// The confirmation and progress of one request. Built by the manager from its template
// ("ResourceDownloader" view) or in code when there is none; disabling it forgets the request.
class ResourceDownloader : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  // Its first child carries the label.
  engine::Ref<engine::GameObject> button;
  engine::Ref<engine::GameObject> ErrorPopup;
  std::shared_ptr<DownloadRequest> currentRequest;
  CallBack<> errorCallback;

  void ShowConfirm(std::shared_ptr<DownloadRequest> request);
  void ShowProgress();
  void SetButton();
  static std::string GetNetEnvText();
  // The action button: confirms while confirming, else cancels.
  void ButtonOnClick();
  // The close control: declines only a cancellable request that is still confirming.
  void TryClose();
  void StartDownload();
  void CancelDownload();
  void ShowError(CallBack<> callback);
  void ErrorConfirm();

  void OnDisabled() override { currentRequest.reset(); }
};

class ResourceDownloaderManager : public SingleMonoBehaviour<ResourceDownloaderManager> {
 public:
  // Stored preferences: 1 once that pack is complete.
  static constexpr const char* ALL_RES_LOADED = "ALL_RES_LOADED";
  static constexpr const char* ALL_JP_AUDIO_LOADED = "ALL_JP_AUDIO_LOADED";
  static constexpr const char* ALL_ZH_AUDIO_LOADED = "ALL_ZH_AUDIO_LOADED";
  using DownloadRequest = game::DownloadRequest;

  std::map<int, std::vector<std::string>> clothData;
  std::map<std::string, std::vector<std::string>> storyData;
  std::map<int64_t, std::vector<std::string>> battleData;
  // Loaded on first use and kept.
  std::optional<std::map<std::string, std::vector<std::string>>> audioRes;
  // Only the head is worked on; a finished head leaves on the next frame. Empty and refusing checks until
  // Init.
  std::deque<std::shared_ptr<DownloadRequest>> downloadQueue;

  // Reads the three resource tables and drops every queued request without its callback.
  void Init();
  bool initialized() const { return initialized_; }

  // Each check queues one request and returns at once; the callback comes later. Ids without resources are
  // logged and skipped. A check before Init is refused: logged, and called back with false at once.
  void ResourceCheck_Battle(const std::vector<int64_t>& idList, CallBack<bool> callback);
  void ResourceCheck_Cloth(const std::vector<int>& idList, CallBack<bool> callback);
  void ResourceCheck_Story(const std::vector<std::string>& idList, CallBack<bool> callback);
  void ResourceCheckPaths(const std::vector<std::string>& pathList, CallBack<bool> callback);
  void ResourceCheck_CG(const std::vector<int>& cgidList, CallBack<bool> callback);
  // Cancellable; on success the language's pack preference is set and saved.
  void ResourceCheck_Audio(LanguageType languageType, CallBack<bool> callback);
  // Cancellable; on success ALL_RES_LOADED is set (saved with the other preferences).
  void DownloadAllResource(CallBack<bool> finishCallback);
  // The clothing of the player's owned outfits (ResourcesJoins::ownedOutfitIds); `action` runs whatever
  // the outcome.
  void GetAllCloth(CallBack<> action);

  const std::vector<std::string>& GetAudioRes(LanguageType languageType);
  float GetAudioSize(LanguageType languageType);
  bool HasAudioRes(const std::string& key, const std::string& audioPath);
  // Closes the view, stops every resource download and empties the queue, calling no callback.
  void ForceCancelAll();

  // The view, made on first need; null while it has never been opened.
  ResourceDownloader* view() const { return view_.get(); }
  ResourceDownloader* OpenView();
  void CloseView();

  void OnFrame() override;

 private:
  friend class ResourceDownloader;
  void Enqueue(std::vector<std::string> contents, bool canCancel, bool isAll, CallBack<bool> callback);
  void StartRequest(const std::shared_ptr<DownloadRequest>& request);
  void HandleConfirm(const std::shared_ptr<DownloadRequest>& request, float size, CallBack<> startDownload);
  void HandleProgress(const std::shared_ptr<DownloadRequest>& request, float current, float total);
  void HandleFinish(const std::shared_ptr<DownloadRequest>& request, const std::vector<ResPair>& info);
  void Cancel(const std::shared_ptr<DownloadRequest>& request);
  engine::Ref<ResourceDownloader> view_;
  bool initialized_ = false;
};

// The settings screen's download panel: all remaining resources, Chinese voices, Japanese voices.
class DownloadSetting : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> leftResourcesBtn, CNVoiceBtn, JPVoiceBtn;
  engine::Ref<engine::Text> leftSizeText, CNVoiceSizeText, JPVoiceSizeText;

  void OnEnabled() override;
  void InitialAllBtn();
  void OnLeftResourcesClick();
  void OnCNVoiceClick();
  void OnJPVoiceClick();
};

// "0.#" followed by "MB".
std::string FormatMegabytes(float size);

}  // namespace varel::game
