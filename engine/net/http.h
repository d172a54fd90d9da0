#pragma once
// HTTP for content downloads: GET, HEAD and POST over "http://" and "https://" (libcurl), and reads of
// "file:///absolute/path" and "jar:file:///package.zip!/entry" (an entry of the app package, a zip).
// No thread of its own: transfers move on in each frame's Input phase and while someone Waits, at most
// MaxTransfers() at a time (the others queue in order). Each request ends by its deadline at the latest,
// queued or not, so a silent host never holds a caller longer than the time-out it chose. Aborting a
// request, and stopping or resetting the engine, ends its transfer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::http {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Bodies larger than this fail the request rather than filling memory or a disk.
inline constexpr size_t kMaxBodyBytes = 256u * 1024u * 1024u;

struct Response {
  // HTTP status (200 for a file read); 0 when no answer came.
  int status = 0;
  std::string body;
  // Why the request failed; empty on success.
  std::string error;
  // The final answer's headers, in the order sent (none for file reads).
  Headers headers;
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
  // The first header of that name (any case), or "".
  std::string Header(const std::string& name) const;
};

// Takes a response body as it arrives instead of the request buffering it. Called on the thread that moves
// the transfers on (the main thread's Input phase, or a Wait). Only bodies of 2xx answers reach it.
class DownloadHandler {
 public:
  // The largest chunk handed to ReceiveData.
  static constexpr size_t kBufferSize = 65536;
  virtual ~DownloadHandler() = default;
  // The announced body length, when the answer gives one; before any data.
  virtual void ReceiveContentLength(uint64_t length) { (void)length; }
  // False refuses the chunk and aborts the transfer (the request ends with an error).
  virtual bool ReceiveData(const uint8_t* data, size_t length) = 0;
  // The whole body of a successful answer has arrived; before the request reads done.
  virtual void CompleteContent() {}
};

enum class Method { Get, Head, Post };

struct Options {
  Method method = Method::Get;
  // Sent as they are ("Range", "Content-Type", ...).
  Headers headers;
  // The raw body of a POST.
  std::string body;
  // Null: the body is buffered into Response::body.
  std::shared_ptr<DownloadHandler> handler;
  // The most body bytes the answer may carry, whether it states a length or not (a chunked body that never
  // ends included): past it the request fails with "answer too large", as a broken transfer does. A buffered
  // body is held to kMaxBodyBytes whatever this says.
  uint64_t maxBodyBytes = kMaxBodyBytes;
};

class Request {
 public:
  struct State;
  explicit Request(std::shared_ptr<State> state) : state_(std::move(state)) {}

  const std::string& url() const;
  bool isDone() const;
  // Moves the transfers on until the request has ended or `seconds` have passed; true when it has ended.
  bool Wait(double seconds) const;
  // The outcome once isDone(); before that an empty, failed response.
  Response result() const;
  // Ends the request now with the error "aborted" and closes its connection; nothing for an ended one.
  void Abort() const;
  // Body bytes received so far, and received / announced length (0 while no length is known; 1 once done).
  uint64_t downloadedBytes() const;
  float downloadProgress() const;

 private:
  std::shared_ptr<State> state_;
};

// Transfers in flight at once (file reads do not count); back to the default at engine reset.
inline constexpr size_t kDefaultMaxTransfers = 4;
size_t MaxTransfers();
// At least 1; a lower cap lets the transfers in flight finish.
void MaxTransfers(size_t count);

// Queues the request. Unsupported schemes and malformed urls end at once with an error. `timeoutSeconds`
// bounds the whole request from this call: queueing, connect, send and receive. File reads answer GET and
// HEAD only.
std::shared_ptr<Request> Send(const std::string& url, Options options, double timeoutSeconds);
inline std::shared_ptr<Request> Get(const std::string& url, double timeoutSeconds) {
  return Send(url, Options{}, timeoutSeconds);
}

// The url as a log may show it, the one form for every url that is logged (the error texts of a Response
// included): the values of the query parameters that carry secrets ("key", "ak", "sign", "signature",
// "token", "access_token", "password", "secret", in any case) and the password of "user:password@" read
// "***"; the rest is left as it is, so the line still tells which request it was.
std::string MaskedUrl(const std::string& url);

}  // namespace engine::http
