#pragma once
// Downloads of missing resources: requests are queued and worked on one at a time, in the order they were
// made, each reporting once whether its resources are there.
//
// This client has no on-demand resource list yet: everything it loads ships with the app or arrives with
// the hot update, so no resource is missing and a request finishes, with success, as soon as it is
// started. The confirmation, progress and cancel of real downloads come with that list.
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/platform/prefs.h"

namespace varel::game {

class ResourceDownloaderManager : public SingleMonoBehaviour<ResourceDownloaderManager> {
 public:
  // Stored preference: 1 once every resource has been made available.
  static constexpr const char* ALL_RES_LOADED = "ALL_RES_LOADED";

  struct DownloadRequest {
    // The resource paths to make available; empty for the all-resources request.
    std::vector<std::string> contents;
    // Called once: true when the request finished, false when it was cancelled.
    CallBack<bool> finishCallback;
    // -1 new, 0 started, 1 downloading after confirmation, 2 finished or cancelled.
    int state = -1;
    bool isAll = false;
    bool canCancel = false;
  };

  // Only the head is worked on; a finished head leaves on the next frame.
  std::deque<std::shared_ptr<DownloadRequest>> downloadQueue;

  // Every resource not yet present. On success the all-resources preference is set (saved with the other
  // preferences), then `finishCallback` gets the outcome.
  void DownloadAllResource(CallBack<bool> finishCallback) {
    auto request = std::make_shared<DownloadRequest>();
    request->isAll = true;
    request->canCancel = true;
    request->finishCallback = CallBack<bool>([finishCallback = std::move(finishCallback)](bool result) {
      if (result) engine::Prefs::SetInt(ALL_RES_LOADED, 1);
      if (finishCallback) finishCallback(result);
    });
    downloadQueue.push_back(std::move(request));
  }

  void OnFrame() override {
    if (downloadQueue.empty()) return;
    std::shared_ptr<DownloadRequest> head = downloadQueue.front();
    if (head->state == 2) downloadQueue.pop_front();
    else if (head->state == -1) StartRequest(head);
  }

 private:
  void StartRequest(const std::shared_ptr<DownloadRequest>& request) {
    request->state = 0;
    // Nothing is missing (see above): the request has nothing to download.
    HandleFinish(request);
  }

  void HandleFinish(const std::shared_ptr<DownloadRequest>& request) {
    // Finished before the callback runs, so that a callback that throws cannot hold the queue up.
    request->state = 2;
    if (request->finishCallback) request->finishCallback(true);
  }
};

}  // namespace varel::game
