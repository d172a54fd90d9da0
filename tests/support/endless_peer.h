#pragma once
// A peer whose answer to every GET is a chunked body that never ends (until the client leaves or the peer
// stops); a HEAD gets 200 with no body. The host a download has to bound by itself.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "tools/peer_server.h"

namespace varel::testing {

class EndlessPeer {
 public:
  EndlessPeer() : server_(tools::NewPeerServer()) {
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      if (req.method == "HEAD") return;
      res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
        static const std::string block(64 * 1024, 'e');
        if (stopping_) return false;
        if (!sink.write(block.data(), block.size())) return false;
        sent_ += block.size();
        return true;
      });
    });
    port_ = tools::BindPeerServer(*server_, "127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the endless peer found no free port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~EndlessPeer() {
    stopping_ = true;
    server_->stop();
    thread_.join();
  }
  EndlessPeer(const EndlessPeer&) = delete;
  EndlessPeer& operator=(const EndlessPeer&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Body bytes handed to the connections so far.
  uint64_t Sent() const { return sent_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> sent_{0};
};

}  // namespace varel::testing
