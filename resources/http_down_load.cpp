/*
 * Fetches files over HTTP and saves them to disk, with three smaller queries for a size or a text.
 * Load starts one Download routine per URL, and the handler given to its GET request writes the
 * body while the routine looks at both once a frame. Three maps keyed by URL hold the routine, the
 * current request and the handler, so that a stop can reach each of them. A disk failure is thrown
 * inside the handler and kept there as text, which the routine reads later to tell it from a
 * network failure. The maps are cleared of a URL before its final callback runs.
 */
#include "resources/http_down_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/error.h"
#include "engine/platform/files.h"
#include "engine/reflect/register.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {

// A query string stays in the name: "a/b.txt?v=2" gives "b.txt?v=2". A URL ending in "/" gives an
// empty name, which PlainFileName refuses.
std::string LastSegment(const std::string& url) {
  const size_t slash = url.find_last_of('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Callers give the folder with its "/" or without.
std::string InFolder(const std::string& folder, const std::string& name) {
  // An empty folder gives the bare name, a relative path; adding "/" there would point at the
  // root.
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The name a URL gives a file must stay inside the folder it is saved to.
bool PlainFileName(const std::string& name) {
  // "/" needs no test here, since LastSegment has already cut at the last one.
  return !name.empty() && name != "." && name != ".." && name.find('\\') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

namespace detail {
// Waits for a request while the frames go on. A real constructor: g++ 12 destroys a brace-built aggregate
// twice in a co_await statement; outside the anonymous namespace, as routine frames hold it.
struct RequestDone {
  explicit RequestDone(std::shared_ptr<engine::http::Request> r) : request(std::move(r)) {}
  // Shared, so the request outlives its removal from downReqMap while a routine still waits on it.
  std::shared_ptr<engine::http::Request> request;
  bool operator()() const { return request->isDone(); }
};
}  // namespace detail

// Setting isdown is what makes this the writing form; the default constructor leaves it false and
// the handler then takes no body.
DownloadFileHandler::DownloadFileHandler(std::string saveFilePath, std::string fileName)
    : saveFilePath(std::move(saveFilePath)), fileName(std::move(fileName)), isdown(true) {
  // The parameters hide the members of the same name and have been moved from, so the members must
  // be named through "this".
  pathName_ = InFolder(this->saveFilePath, this->fileName + postfix);
  // A partial file is never resumed. A folder in its place would refuse the write at every start: kept aside.
  struct stat st {};
  // lstat does not follow links: a link to a directory counts as a link and is simply unlinked,
  // its target untouched.
  if (::lstat(pathName_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (const auto why = engine::platform_files::SetAside(pathName_, "a directory", "a regular file"))
      Fail("write", "it is a directory, not a regular file, and " + *why);
  } else {
    ::unlink(pathName_.c_str());
  }
  // Only spares reallocations; a larger chunk still makes the vector grow in ReceiveData.
  LoadData.reserve(DownLoadCache);
}

DownloadFileHandler::DownloadFileHandler() = default;

// A handler let go of before its body was whole (its routine stopped, the engine reset) takes its partial
// file with it.
DownloadFileHandler::~DownloadFileHandler() { Discard(); }

void DownloadFileHandler::Fail(const std::string& what, int error) {
  // Must be set before the call below, which throws.
  diskFull = error == ENOSPC || error == EDQUOT;
  Fail(what, std::string(std::strerror(error)));
}

void DownloadFileHandler::Fail(const std::string& what, const std::string& why) {
  diskError = fmt::format("cannot {} {}: {}", what, pathName_, why);
  throw engine::FileError(diskError);
}

void DownloadFileHandler::ReceiveContentLength(uint64_t contentLength) {
  // With nothing received yet, an announced 500 gives 500. While no length is announced sumLength
  // stays 0, and DownloadProgress reports 0 instead of dividing by it.
  sumLength = static_cast<int64_t>(contentLength) + nowLength;
}

bool DownloadFileHandler::ReceiveData(const uint8_t* data, size_t dataLength) {
  // False refuses the chunk, both in the probing form and after Discard.
  if (!isdown) return false;
  nowLength += static_cast<int64_t>(dataLength);
  // Holds the latest chunk only, not the whole body: each call replaces the one before.
  LoadData.assign(data, data + dataLength);
  WriteFile(data, dataLength);
  return true;
}

// Never through a link or a second name put in the temporary file's place.
void DownloadFileHandler::OpenFile() {
  // Opened at the first chunk, so later chunks append through the same descriptor and O_TRUNC acts
  // once.
  if (fd >= 0) return;
  std::string why;
  // Without the reset, an ENOSPC left by an earlier call could mark a refusal as a full disk.
  errno = 0;  // a refusal sets none
  fd = engine::platform_files::OpenPlain(pathName_, O_WRONLY | O_CREAT | O_TRUNC, 0644, why);
  if (fd < 0) {
    diskFull = errno == ENOSPC || errno == EDQUOT;
    Fail("write", why);
  }
  // Set only after a successful open, so Discard never unlinks something that OpenPlain refused to
  // open.
  opened = true;
}

void DownloadFileHandler::Discard() {
  // Does nothing for the probing form, after completion or on a second call, so Forget,
  // StopDownLoad and the destructor may all call it.
  if (!isdown || isDone) return;
  isdown = false;  // whatever still arrives is refused
  if (fd >= 0) ::close(std::exchange(fd, -1));
  // Tests opened, not fd: when the close or the move in CompleteContent fails, fd is already -1
  // but the temporary file still has to go.
  if (std::exchange(opened, false)) ::unlink(pathName_.c_str());
}

void DownloadFileHandler::WriteFile(const uint8_t* data, size_t length) {
  OpenFile();
  // A non-zero result is the error number, which Fail turns into text and checks for a full disk.
  if (const int err = engine::platform_files::WriteFully(fd, data, length)) Fail("write", err);
}

void DownloadFileHandler::CompleteContent() {
  if (!isdown) return;
  // An empty body writes no chunk; the file is still the whole answer.
  OpenFile();
  // fd is given up before the close, so that a failing close is not followed by a second one on
  // the same number in Discard.
  const int closing = std::exchange(fd, -1);
  // Some file systems report a failed write only here, so the result decides whether the file may
  // take its final name.
  if (::close(closing) != 0) Fail("write", errno);
  ChangeName();
  // Reached only when ChangeName did not throw, so IsDone means that the file stands under its
  // final name.
  isDone = true;
}

void DownloadFileHandler::ChangeName() {
  const std::string target = InFolder(saveFilePath, fileName);
  // The partial file goes with the failure (Discard). A folder or such in the target's place is kept aside.
  int err = 0;
  // The move can fail in two ways: by exception, which carries its own text, or by a returned
  // error number, which can also set diskFull.
  try {
    err = engine::platform_files::RenameOver(pathName_, target);
  } catch (const engine::PlatformError& e) {
    Fail("move into place", std::string(e.what()));
  }
  if (err) Fail("move into place", err);
}

double HttpDownLoad::TimeoutSeconds() {
  auto settings = GameSetting::gi();
  // Missing settings or a value of zero or less give 60 seconds.
  return settings && settings->downloadTimeoutSeconds > 0 ? settings->downloadTimeoutSeconds : 60.0;
}

engine::Ref<HttpDownLoad> HttpDownLoad::gi() {
  // Only a found instance is kept: while there is no "GameManager" object the result is empty and
  // the next call searches again.
  if (instance) return instance;
  if (engine::GameObject* manager = engine::GameObject::Find("GameManager"))
    instance = engine::Ref<HttpDownLoad>(manager->GetComponent<HttpDownLoad>());
  return instance;
}

bool HttpDownLoad::IsStop(const engine::http::Request& request) {
  // isDone is tested first, so the result is read only once the request has ended.
  return request.isDone() && !request.result().error.empty();
}

void HttpDownLoad::Load(const std::string& downPath, const std::string& savePath, bool flag,
                        CallBack<float> progressCallback, CallBack<> completedCallback, CallBack<> failedCallback,
                        uint64_t maxBytes) {
  const std::string fileName = LastSegment(downPath);
  if (!PlainFileName(fileName)) {
    engine::console::Error("Download refused, not a file name: " + downPath);
    if (failedCallback) failedCallback();
    return;
  }
  // The path is joined without InFolder, so this test relies on savePath ending in "/". ".bytes"
  // counts anywhere in the URL, not just at its end, and forces a fresh download.
  if (!flag && downPath.find(".bytes") == std::string::npos && engine::files::Exists(savePath + fileName)) {
    engine::console::Log("资源已经存在，不需要重新下载: " + savePath + fileName);
    if (progressCallback) progressCallback(1.0f);
    if (completedCallback) completedCallback();
    return;
  }
  // The callbacks of such a second call are dropped, even if it names another folder, since the
  // URL alone is the key.
  if (routineMap.count(downPath) || downReqMap.count(downPath)) return;
  // Registered before the first step runs, which may already end the routine.
  routineMap[downPath] = {};
  auto handle = StartRoutine(Download(downPath, savePath, std::move(progressCallback), std::move(completedCallback),
                                      std::move(failedCallback), maxBytes));
  // A missing entry means the routine already ended in its first step; writing through [] would
  // bring it back, and IsLoading would stay true and block later loads of the URL.
  if (auto it = routineMap.find(downPath); it != routineMap.end() && handle.running()) it->second = handle;
}

// The parameters are values because the routine's frame outlives the call to Load; references
// would dangle after the first wait.
engine::Routine HttpDownLoad::Download(std::string downPath, std::string savePath, CallBack<float> progressCallback,
                                       CallBack<> completedCallback, CallBack<> failedCallback, uint64_t maxBytes) {
  const std::string fileName = LastSegment(downPath);
  engine::http::Options head;
  head.method = engine::http::Method::Head;
  auto probe = engine::http::Send(downPath, head, TimeoutSeconds());
  downReqMap[downPath] = probe;
  co_await engine::WaitUntil(detail::RequestDone{probe});
  if (!probe->result().ok()) {
    FailDownload(downPath, probe->result(), failedCallback);
    co_return;
  }
  engine::console::Log("网络畅通，可以正常进行加载");
  std::shared_ptr<DownloadFileHandler> handler;
  try {
    engine::files::CreateDirectory(savePath);
    handler = std::make_shared<DownloadFileHandler>(savePath, fileName);
  } catch (const std::exception& e) {
    // The handler may not exist at this point, so there is no DiskFull to ask and the general
    // notice is used.
    FailOnDisk(downPath, e.what(), false);
    co_return;
  }
  engine::http::Options get;
  get.headers = {{"Range", "bytes=0-"}};
  get.handler = handler;
  get.maxBodyBytes = maxBytes;
  auto request = engine::http::Send(downPath, get, TimeoutSeconds());
  // Replaces the finished probe, so a stop now aborts the GET.
  downReqMap[downPath] = request;
  handlerMap[downPath] = handler;
  for (;;) {
    // 250 of 1000 bytes reports 0.25. A value of 1 is held back here, because the last byte may
    // have arrived before the file has been moved; 1 is reported below.
    if (handler->NowLength() > 0 && progressCallback && handler->DownloadProgress() < 1)
      progressCallback(handler->DownloadProgress());
    if (request->isDone()) {
      if (handler->IsDone() && request->result().ok()) {
        engine::console::Log("下载完成！");
        // All three entries go before the callbacks, so a callback may load the same URL again
        // without being taken for a duplicate.
        downReqMap.erase(downPath);
        routineMap.erase(downPath);
        handlerMap.erase(downPath);
        if (progressCallback) progressCallback(1.0f);
        if (completedCallback) completedCallback();
        co_return;
      }
      // Tested before the network failure, since a transfer ended by the disk also lands here and
      // would otherwise be reported as one worth retrying.
      if (!handler->DiskError().empty()) {
        FailOnDisk(downPath, handler->DiskError(), handler->DiskFull());
        co_return;
      }
      engine::console::Warning(downPath + ": " + request->result().error);
      FailDownload(downPath, request->result(), failedCallback);
      co_return;
    }
    co_await engine::WaitEndOfFrame{};
  }
}

// As StopDownLoad(url), but the routine ends by returning.
void HttpDownLoad::Forget(const std::string& downPath) {
  if (auto it = downReqMap.find(downPath); it != downReqMap.end()) {
    // The local copy keeps the request alive through Abort after its map entry is gone.
    auto held = it->second;
    downReqMap.erase(it);
    held->Abort();
  }
  routineMap.erase(downPath);
  if (auto it = handlerMap.find(downPath); it != handlerMap.end()) {
    auto held = it->second;
    handlerMap.erase(it);
    held->Discard();
  }
}

void HttpDownLoad::NoteFailedAnswer(const engine::http::Response& response) {
  if (auto resources = ResourceManager::gi()) resources->NoteFailedAnswer(response);
}

// Any answer but a whole file is a network failure that the caller retries: a busy host (5xx) is no
// missing file.
void HttpDownLoad::FailDownload(const std::string& downPath, const engine::http::Response& response,
                                const CallBack<>& failedCallback) {
  engine::console::Error("网络异常，加载失败: " + downPath);
  NoteFailedAnswer(response);
  // Comes before the callback, or a retry started there would be ignored by Load as already in
  // progress.
  Forget(downPath);
  if (failedCallback) failedCallback();
}

void HttpDownLoad::FailOnDisk(const std::string& downPath, const std::string& reason, bool full) {
  engine::console::Error("Download of " + downPath + " cannot be kept: " + reason);
  Forget(downPath);
  // Every lane meets the same disk: one notice.
  if (std::exchange(diskNoticeShown, true)) return;
  const std::string tips = full ? "存储空间不足，无法保存游戏资源。请清理存储空间后重新启动游戏。"
                                : "无法保存游戏资源，请检查存储后重新启动游戏。";
  auto& hooks = ResourcesJoins::Get();
  if (!hooks.notice) {
    engine::console::Error("No notice can be shown: " + tips);
    return;
  }
  hooks.notice(tips, CallBack<>([] { ResourceManager::QuitGame(); }));
}

void HttpDownLoad::StopDownLoad() {
  // The maps are emptied before anything is stopped, so code run by a stop finds no old entries.
  // The clear after each move is needed because a moved-from map has no guaranteed content.
  auto routines = std::move(routineMap);
  routineMap.clear();
  auto requests = std::move(downReqMap);
  downReqMap.clear();
  auto handlers = std::move(handlerMap);
  handlerMap.clear();
  // Routines stop before their requests are aborted; otherwise one could see the aborted request
  // as a failure and call its callback.
  for (auto& [url, handle] : routines)
    if (handle.running()) engine::StopRoutine(handle);
  for (auto& [url, request] : requests) request->Abort();
  for (auto& [url, handler] : handlers) handler->Discard();
}

void HttpDownLoad::StopDownLoad(const std::string& downPath) {
  if (auto it = routineMap.find(downPath); it != routineMap.end()) {
    auto handle = it->second;
    routineMap.erase(it);
    // The entry may still be the empty handle that Load puts in first, hence the test.
    if (handle.running()) engine::StopRoutine(handle);
  }
  Forget(downPath);
}

// Sends a GET with the probing handler, which refuses the body. There is no failure callback: a
// failed request or an unannounced length gives 0. Like the two queries below, it is in none of
// the maps, so StopDownLoad does not reach it.
void HttpDownLoad::GetFileSize(const std::string& UrlFilePath, CallBack<float> callback) {
  auto handler = std::make_shared<DownloadFileHandler>();
  engine::http::Options options;
  options.handler = handler;
  auto request = engine::http::Send(UrlFilePath, options, TimeoutSeconds());
  // The lambda captures nothing and takes all it needs as parameters: those are copied into the
  // routine's frame, while captures would die with the temporary lambda at the first wait.
  StartRoutine([](std::shared_ptr<engine::http::Request> request, std::shared_ptr<DownloadFileHandler> handler,
                  CallBack<float> callback) -> engine::Routine {
    co_await engine::WaitUntil(detail::RequestDone{request});
    if (callback) callback(static_cast<float>(handler->SumLength()));
  }(request, handler, std::move(callback)));
}

void HttpDownLoad::GetTotalSize(const std::string& url, CallBack<float> callBack, CallBack<> failedCallBack) {
  engine::http::Options options;
  options.method = engine::http::Method::Head;
  auto request = engine::http::Send(url, options, TimeoutSeconds());
  StartRoutine([](std::shared_ptr<engine::http::Request> request, CallBack<float> callBack,
                  CallBack<> failedCallBack) -> engine::Routine {
    co_await engine::WaitUntil(detail::RequestDone{request});
    const engine::http::Response response = request->result();
    if (!response.ok()) {
      NoteFailedAnswer(response);
      if (failedCallBack) failedCallBack();
      co_return;
    }
    long long length = 0;
    try {
      // A missing or non-numeric header makes stoll throw, as does a number too large. "1048576"
      // gives 1048576; the float passed on is exact for every whole number up to 16777216 and
      // rounded above that.
      length = std::stoll(response.Header("Content-Length"));
    } catch (const std::exception&) {
      // No length announced: 0.
    }
    if (callBack) callBack(static_cast<float>(length));
  }(request, std::move(callBack), std::move(failedCallBack)));
}

void HttpDownLoad::GetSetting(const std::string& url, CallBack<std::string> callBack, CallBack<> failedCallBack) {
  engine::http::Options options;
  // No handler is set, so the body is collected in memory and this cap bounds it.
  options.maxBodyBytes = ContentCap::kSettings;
  auto request = engine::http::Send(url, options, TimeoutSeconds());
  StartRoutine([](std::shared_ptr<engine::http::Request> request, CallBack<std::string> callBack,
                  CallBack<> failedCallBack) -> engine::Routine {
    co_await engine::WaitUntil(detail::RequestDone{request});
    const engine::http::Response response = request->result();
    if (!response.ok()) {
      NoteFailedAnswer(response);
      if (failedCallBack) failedCallBack();
      co_return;
    }
    if (callBack) callBack(response.body);
  }(request, std::move(callBack), std::move(failedCallBack)));
}

void HttpDownLoad::OnDestroyed() {
  StopDownLoad();
  // Only the cached component clears the cache; destroying another one leaves it in place.
  if (instance.get() == this) instance = {};
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::HttpDownLoad, engine::Component) {}
