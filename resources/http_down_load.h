#pragma once
// The file downloader component on the game manager: one file per URL into a folder, HEAD first, then a
// GET with "Range: bytes=0-" whose body streams into "<name>.tmp" and is moved to its name only once
// complete. Progress, completion and failure reach the caller on the main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/loop/routine.h"
#include "engine/net/http.h"
#include "engine/object/game_object.h"
#include "resources/content_caps.h"

namespace varel::game {

// Writes a body chunk by chunk into the temporary file and moves it to its name once complete; the probing
// form refuses the first chunk, so only the announced length is learnt. A chunk the disk does not take ends
// the transfer, and the handler keeps why.
class DownloadFileHandler : public engine::http::DownloadHandler {
 public:
  static constexpr size_t DownLoadCache = kBufferSize;
  DownloadFileHandler(std::string saveFilePath, std::string fileName);
  DownloadFileHandler();
  ~DownloadFileHandler() override;
  DownloadFileHandler(const DownloadFileHandler&) = delete;
  DownloadFileHandler& operator=(const DownloadFileHandler&) = delete;

  float DownloadProgress() const { return sumLength == 0 ? 0.0f : static_cast<float>(nowLength) / sumLength; }
  int64_t SumLength() const { return sumLength; }
  int64_t NowLength() const { return nowLength; }
  bool IsDone() const { return isDone; }
  const std::vector<uint8_t>& GetData() const { return LoadData; }
  const std::string& pathName() const { return pathName_; }
  // Closes and removes the temporary file of a download that did not complete; nothing once it did.
  void Discard();
  // Why the body could not be kept (the file, and the system's reason); empty while nothing failed.
  const std::string& DiskError() const { return diskError; }
  // The disk is full (or the user's share of it): the failure is the space, not the file.
  bool DiskFull() const { return diskFull; }

  void ReceiveContentLength(uint64_t contentLength) override;
  bool ReceiveData(const uint8_t* data, size_t dataLength) override;
  void CompleteContent() override;

 private:
  std::string saveFilePath, fileName, pathName_;
  static constexpr const char* postfix = ".tmp";
  int64_t sumLength = 0;
  int64_t nowLength = 0;
  bool isDone = false;
  bool isdown = false;
  int fd = -1;
  // The temporary file was made by this handler, so it is this handler's to remove.
  bool opened = false;
  std::string diskError;
  bool diskFull = false;
  std::vector<uint8_t> LoadData;
  void OpenFile();
  void WriteFile(const uint8_t* data, size_t length);
  void ChangeName();
  // Keeps the failure and throws engine::FileError, which ends the transfer.
  [[noreturn]] void Fail(const std::string& what, int error);
  [[noreturn]] void Fail(const std::string& what, const std::string& why);
};

class HttpDownLoad : public engine::Component {
 public:
  // The cached instance, else the component of the object named "GameManager".
  static engine::Ref<HttpDownLoad> gi();

  // Starts the download of `downPath` into `savePath` (ending in "/") under the URL's last segment. With
  // `flag` false an existing file (not ".bytes") answers at once. A URL already in progress: no effect. A
  // last segment that is no plain file name is refused: logged, `failedCallback`. A body past `maxBytes`
  // fails like a broken connection: its temporary file removed, `failedCallback`. A file the disk cannot take
  // (full, or not writable) calls neither callback, since no retry of the fetch helps: the player is told
  // what is wrong, once, and the game ends when they have read it.
  void Load(const std::string& downPath, const std::string& savePath, bool flag, CallBack<float> progressCallback,
            CallBack<> completedCallback, CallBack<> failedCallback, uint64_t maxBytes = ContentCap::kContent);
  // Stops downloads without calling their callbacks, logging nothing and leaving no temporary file.
  void StopDownLoad();
  void StopDownLoad(const std::string& downPath);
  static bool IsStop(const engine::http::Request& request);
  bool IsLoading(const std::string& downPath) const { return routineMap.count(downPath) > 0; }

  void GetFileSize(const std::string& UrlFilePath, CallBack<float> callback);
  void GetTotalSize(const std::string& url, CallBack<float> callBack, CallBack<> failedCallBack);
  void GetSetting(const std::string& url, CallBack<std::string> callBack, CallBack<> failedCallBack);

  // The time-out of every request it makes (the game settings' download time-out).
  static double TimeoutSeconds();

  void OnDestroyed() override;
  // Quitting (a quit request, a signal, the run's limit) stops the downloads under way: no partial file is
  // left for the next start.
  void OnAppQuit() override { StopDownLoad(); }

 private:
  static inline engine::Ref<HttpDownLoad> instance;
  std::map<std::string, std::shared_ptr<engine::http::Request>> downReqMap;
  std::map<std::string, engine::RoutineHandle> routineMap;
  // The body writers of the transfers under way, so that a stop leaves no temporary file.
  std::map<std::string, std::shared_ptr<DownloadFileHandler>> handlerMap;
  bool diskNoticeShown = false;
  void FailDownload(const std::string& downPath, const engine::http::Response& response,
                    const CallBack<>& failedCallback);
  // The wait a busy host asked for, kept for the resource steps' next retry.
  static void NoteFailedAnswer(const engine::http::Response& response);
  void FailOnDisk(const std::string& downPath, const std::string& reason, bool full);
  void Forget(const std::string& downPath);
  engine::Routine Download(std::string downPath, std::string savePath, CallBack<float> progressCallback,
                           CallBack<> completedCallback, CallBack<> failedCallback, uint64_t maxBytes);
};

}  // namespace varel::game
