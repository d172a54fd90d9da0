#pragma once
// The publisher web API's stand-in: GET /openapi.php on 127.0.0.1, answering the client's three requests (the
// login announcement, device step reports and gift codes) when their signature checks out against the
// secret the client shares with the web API. It is a peer server (tools/peer_server.h: a request must be in
// within 2 s, a body over 16 KiB is answered 413), refuses a field over 256 bytes, and keeps a bounded record:
// the last 256 requests in memory, the first 256 in the log one by one (without their signature), then a line
// every thousand.
#include <cstddef>
#include <cstdint>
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
}

namespace varel::standin {

// Where a client without an SDK sends its web API requests ("openApiHostVarelOversea", host and port) and
// the signing secret ("openApiKey"), from the client's game settings asset read as a plain file. Throws
// std::runtime_error when the file holds no such host or no secret.
struct WebApiSettings {
  std::string host;
  uint16_t port = 0;
  std::string secret;
};
WebApiSettings WebApiFromSettingsFile(const std::string& path);
// The game settings asset's text, which the servers and the web API both read: bounded and never waiting, so a
// FIFO, a device or a file past the small-file cap is refused. Throws std::runtime_error naming it and why.
std::string GameSettingsText(const std::string& path);

class WebApi {
 public:
  // "ret" of a request whose signature does not check out, or that is none of the three.
  static constexpr const char* kRefused = "20027";
  // "ret" of a gift code the stand-in does not know.
  static constexpr const char* kUnknownCode = "20031";
  // The one gift code it redeems.
  static constexpr const char* kSampleGiftCode = "VARELSAMPLE";
  static constexpr const char* kAnnouncementTitle = "测试服公告";
  static constexpr const char* kAnnouncementContent = "欢迎来到Varel测试服。本服务器仅供开发测试，数据可能随时清除。";
  static constexpr size_t kMaxField = 256;
  static constexpr size_t kMaxBody = 16 * 1024;
  static constexpr size_t kKeptRequests = 256;

  explicit WebApi(std::string secret);
  ~WebApi();

  // Listens on 127.0.0.1:port (0: a free port) in a thread of its own; returns the port. Throws
  // std::runtime_error when the port cannot be had, naming the process that listens there when it can be told.
  uint16_t Start(uint16_t port = 0);
  void Stop();
  uint16_t Port() const { return port_; }

  // The last kKeptRequests requests answered, oldest first: module, operation, command (each shown by its
  // size alone when over kMaxField) and the result sent.
  struct Served {
    std::string mod, op, cmd, ret;
  };
  std::vector<Served> Requests() const;

 private:
  // The "ret" and the JSON answer to one request's query parameters.
  std::pair<std::string, std::string> Answer(const std::multimap<std::string, std::string>& params) const;

  const std::string secret_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::deque<Served> served_;
  uint64_t answered_ = 0;
};

}  // namespace varel::standin
