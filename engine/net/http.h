#pragma once
// HTTP GET for content downloads: "http://host[:port]/path" (libcurl) and "file:///absolute/path".
// Each request runs on a worker thread of its own and ends by its deadline at the latest, so a silent
// host never holds a caller longer than the time-out it chose. Results are read on the caller's thread.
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
  // Blocks until the request has ended or `seconds` have passed; true when it has ended.
  bool Wait(double seconds) const;
  // The outcome once isDone(); before that an empty, failed response.
  Response result() const;

 private:
  std::shared_ptr<State> state_;
};

// Bodies larger than this fail the request rather than filling memory.
inline constexpr size_t kMaxBodyBytes = 256u * 1024u * 1024u;

// Starts the request at once. Unsupported schemes (https included) and malformed urls end at once with
// an error. `timeoutSeconds` bounds the whole exchange: connect, send and receive.
std::shared_ptr<Request> Get(const std::string& url, double timeoutSeconds);

}  // namespace engine::http
