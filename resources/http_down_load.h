#pragma once
// The file downloader component: fetches one file from the content host into a local folder, finishing
// on the main thread in a later frame. The file appears complete or not at all.
#include <memory>
#include <string>

#include "core/callback.h"
#include "engine/object/game_object.h"

namespace engine::http {
class Request;
}

namespace varel::game {

class HttpDownLoad : public engine::Component {
 public:
  // Downloads `url` to `savePath`/`fileName`; `onDone` runs on the main thread with true once the file is
  // in place, or with false (the reason logged) when the download or the write failed. Returns at once.
  // A second download while one runs is refused (logged, `onDone` false); `onDone` may start the next.
  void DownLoad(const std::string& url, const std::string& savePath, const std::string& fileName,
                CallBack<bool> onDone, float timeoutSeconds);

  bool isDownloading() const { return request != nullptr; }

  void OnFrame() override;

 private:
  std::shared_ptr<engine::http::Request> request;
  std::string savePath;
  std::string fileName;
  CallBack<bool> onDone;
};

}  // namespace varel::game
