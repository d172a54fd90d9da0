#pragma once
// A content host that is busy for a while: each of the first `busy` requests (GET or HEAD) of a path is
// answered 503 with "Retry-After", every later one 200 with the path's file. Counts what it was asked.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "tools/peer_server.h"

namespace varel::testing {

class BusyPeer {
 public:
  BusyPeer(std::map<std::string, std::string> files, int busy, std::string retryAfter)
      : files_(std::move(files)), busy_(busy), retryAfter_(std::move(retryAfter)), server_(tools::NewPeerServer()) {
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard hold(mutex_);
      const int asked = ++asked_[req.path];
      if (asked <= busy_) {
        res.status = 503;
        if (!retryAfter_.empty()) res.set_header("Retry-After", retryAfter_);
        return;
      }
      auto it = files_.find(req.path);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
    port_ = tools::BindPeerServer(*server_, "127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the busy peer found no free port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BusyPeer() {
    server_->stop();
    thread_.join();
  }
  BusyPeer(const BusyPeer&) = delete;
  BusyPeer& operator=(const BusyPeer&) = delete;

  std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Requests of `path` so far, busy answers included.
  int Asked(const std::string& path) const {
    std::lock_guard hold(mutex_);
    auto it = asked_.find(path);
    return it == asked_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, std::string> files_;
  const int busy_;
  const std::string retryAfter_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, int> asked_;
};

}  // namespace varel::testing
