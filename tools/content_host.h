#pragma once
// A stand-in content host: serves the files of one folder over HTTP on 127.0.0.1 (a free port), logs the latest
// requests (a bounded log: the oldest go first, counted), and plays the faults tests need on chosen paths. A POST is taken (logged with its body) and
// answered 200 with an empty body (up to 64 MiB; a larger one is answered 413). It is a peer server
// (tools/peer_server.h): slow or idle connections hold up no other, and a request must be in within 2 s. A file
// reached through a link that leads out of the folder is not found; a path holding a control byte (a NUL, say)
// once percent-decoded is answered 400; a file that is there but cannot be opened (no descriptor to be had, say)
// is answered 503 with Retry-After, never 404. A file is streamed from disk, never held whole; a Range of one
// span is answered 206, one that cannot be met or that asks several spans 416, one in a unit other than bytes
// (of any case) is ignored.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace varel::tools {

// Writes `line` and a newline as the whole of `file`, made when missing: the reason it could not, else empty.
// Only a regular file is written (a link is followed to one): a FIFO, device, socket or folder in its place is
// refused without waiting on it ("it is a FIFO, not a regular file", "Is a directory").
std::string WriteAddressFile(const std::string& file, const std::string& line);

class ContentHost {
 public:
  enum class Fault {
    None,
    NotFoundOnHead,  // HEAD answers 404, GET serves the file
    Stall,           // the answer never comes (until Stop)
    AbortMidBody,    // half the body, then the connection closes
    WrongBytes,      // the body with every byte changed
    ServerError,     // 500 in place of the answer
  };
  struct Logged {
    std::string method, path, range;
    // Every request header, in the order received.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The request target as sent, query included.
    std::string target;
    std::string Header(const std::string& name) const;
    // The bytes the entry holds, as the log's bound counts them.
    size_t Size() const;
  };
  // How much of the latest requests the log keeps (a flood of requests or large uploads would grow it without
  // end): at most `entries` of them and `bytes` in all, though always the newest.
  struct LogBound {
    size_t entries = 4096;
    size_t bytes = size_t{256} << 20;
  };

  explicit ContentHost(std::string folder);
  ContentHost(std::string folder, LogBound bound);
  ~ContentHost();

  // Binds a free port and serves in a thread of its own; returns the port.
  int Start();
  void Stop();
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path (path starting with "/").
  std::string Url(const std::string& path = "") const;

  // The fault for a path (as requested, without the query); Fault::None clears it.
  void SetFault(const std::string& path, Fault fault);
  // The logged requests, oldest first.
  std::vector<Logged> Log() const;
  // How many requests the log let go since it was started or cleared.
  size_t Dropped() const;
  void ClearLog();
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::map<std::string, Fault> faults_;
  LogBound bound_;
  std::deque<Logged> log_;
  size_t logBytes_ = 0;
  size_t dropped_ = 0;
  Fault FaultOf(const std::string& path) const;
  void Record(const httplib::Request& req);
  // Answers a Stall or ServerError fault; false for any other.
  bool PlayStatusFault(Fault fault, httplib::Response& res);
};

}  // namespace varel::tools
