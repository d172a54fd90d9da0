#pragma once
// HTTP GET for content downloads: "http://host[:port]/path" (libcurl) and "file:///absolute/path".
// No thread of its own: transfers move on in each frame's Input phase and while someone Waits, at most
// MaxTransfers() at a time (the others queue in order). Each request ends by its deadline at the latest,
// queued or not, so a silent host never holds a caller longer than the time-out it chose. Aborting a
// request, and stopping or resetting the engine, ends its transfer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine::http {

struct Response {
  // HTTP status (200 for a file read); 0 when no answer came.
  int status = 0;
  std::string body;
  // Why the request failed; empty on success.
  std::string error;
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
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

 private:
  std::shared_ptr<State> state_;
};

// Bodies larger than this fail the request rather than filling memory.
inline constexpr size_t kMaxBodyBytes = 256u * 1024u * 1024u;

// Transfers in flight at once (file reads do not count); back to the default at engine reset.
inline constexpr size_t kDefaultMaxTransfers = 4;
size_t MaxTransfers();
// At least 1; a lower cap lets the transfers in flight finish.
void MaxTransfers(size_t count);

// Queues the request. Unsupported schemes (https included) and malformed urls end at once with an
// error. `timeoutSeconds` bounds the whole request from this call: queueing, connect, send and receive.
std::shared_ptr<Request> Get(const std::string& url, double timeoutSeconds);

}  // namespace engine::http
