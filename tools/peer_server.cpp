#include "tools/peer_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace varel::tools {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxHead = 64 * 1024;
// How long a connection is read on (and what comes discarded) after its answer: a socket closed on bytes it has
// not read is reset, and the reset could cost the client the answer it has not read yet.
constexpr std::chrono::milliseconds kLinger{1000};

// A worker per connection, up to a bound: a connection that sends nothing holds only its own thread, never one
// that other requests wait for (a fixed pool was stopped by as many idle connections as it had threads). A
// worker takes the connections queued past the bound before it ends; ended workers are joined at the next
// connection, the rest at the server's stop.
class ConnectionWorkers final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    std::unique_lock lock(mutex_);
    JoinEnded();
    jobs_.push_back(std::move(fn));
    if (live_ < kMaxWorkers && Spawn()) return;
    if (live_ > 0) return;
    // No thread to be had and none running: the accepting thread serves this one itself.
    std::function<void()> job = std::move(jobs_.back());
    jobs_.pop_back();
    lock.unlock();
    job();
  }

  void shutdown() override {
    std::list<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
    ended_.clear();
  }

 private:
  static constexpr size_t kMaxWorkers = 1024;

  bool Spawn() {
    auto slot = workers_.emplace(workers_.end());
    try {
      *slot = std::thread([this, slot] { Work(slot); });  // it waits for the lock the caller holds
    } catch (const std::system_error&) {
      workers_.erase(slot);
      return false;
    }
    ++live_;
    return true;
  }

  void Work(std::list<std::thread>::iterator self) {
    std::unique_lock lock(mutex_);
    while (!jobs_.empty()) {
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
    --live_;
    ended_.push_back(self);
  }

  void JoinEnded() {
    for (auto it : ended_) {
      it->join();
      workers_.erase(it);
    }
    ended_.clear();
  }

  std::mutex mutex_;
  std::list<std::thread> workers_;
  std::vector<std::list<std::thread>::iterator> ended_;
  std::list<std::function<void()>> jobs_;
  size_t live_ = 0;
};

// Whether the socket is ready for `events` before `until`. Waits in short slices, so that the server's stop
// (its listener closed) ends the wait.
bool Ready(socket_t sock, short events, Clock::time_point until, const std::atomic<socket_t>& listener) {
  for (;;) {
    if (listener == INVALID_SOCKET) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{sock, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
    if (r > 0) return true;  // a hang-up or an error shows at the read or write that follows
    if (r < 0 && errno != EINTR) return false;
  }
}

// One connection's request as the server reads it: no read waits past the deadline, and reading stops at the
// byte budget (the head's and the body's bounds together).
class RequestStream final : public httplib::Stream {
 public:
  RequestStream(socket_t sock, Clock::time_point deadline, size_t budget, const std::atomic<socket_t>& listener,
                std::chrono::seconds writeTimeout)
      : sock_(sock), deadline_(deadline), budget_(budget), listener_(listener), writeTimeout_(writeTimeout) {}

  bool is_readable() const override { return next_ < end_ || Ready(sock_, POLLIN, deadline_, listener_); }
  bool is_writable() const override { return Ready(sock_, POLLOUT, Clock::now() + writeTimeout_, listener_); }

  ssize_t read(char* ptr, size_t size) override {
    if (next_ == end_ && !Fill()) return -1;
    const size_t n = std::min(size, end_ - next_);
    std::memcpy(ptr, buffer_ + next_, n);
    next_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return ::send(sock_, ptr, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  socket_t socket() const override { return sock_; }

  // The request went on past the budget.
  bool Overrun() const { return overrun_; }

 private:
  bool Fill() {
    if (budget_ == 0) {
      overrun_ = true;
      return false;
    }
    if (!Ready(sock_, POLLIN, deadline_, listener_)) return false;
    const ssize_t n = ::recv(sock_, buffer_, std::min(sizeof buffer_, budget_), 0);
    if (n <= 0) return false;
    budget_ -= static_cast<size_t>(n);
    next_ = 0;
    end_ = static_cast<size_t>(n);
    return true;
  }

  void Address(bool peer, std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* any = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? ::getpeername(sock_, any, &length) : ::getsockname(sock_, any, &length)) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
      ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
      port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
      ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
      port = ntohs(v6->sin6_port);
    }
    ip = text;
  }

  const socket_t sock_;
  const Clock::time_point deadline_;
  size_t budget_;
  const std::atomic<socket_t>& listener_;
  const std::chrono::seconds writeTimeout_;
  char buffer_[4096];
  size_t next_ = 0, end_ = 0;
  bool overrun_ = false;
};

// The request the calling worker is serving, for the error handler.
thread_local const RequestStream* tServing = nullptr;

class PeerServer final : public httplib::Server {
 public:
  explicit PeerServer(PeerLimits limits) : limits_(limits) {
    new_task_queue = [] { return new ConnectionWorkers; };
    set_payload_max_length(limits.body);
    // A body past its bound that announced no length (chunked, or up to the close) is refused as one that did.
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
      if (tServing && tServing->Overrun()) res.status = 413;
      return HandlerResponse::Unhandled;
    }));
  }

  // A listening socket takes a second listen() as a new backlog.
  void RaiseBacklog() { ::listen(svr_sock_, SOMAXCONN); }

 private:
  bool process_and_close_socket(socket_t sock) override {
    RequestStream stream(sock, Clock::now() + limits_.request, kMaxHead + limits_.body, svr_sock_,
                         std::chrono::seconds(write_timeout_sec_));
    tServing = &stream;
    bool closed = false;
    const bool served = process_request(stream, true, closed, nullptr);
    tServing = nullptr;
    Linger(sock);
    ::close(sock);
    return served;
  }

  void Linger(socket_t sock) {
    ::shutdown(sock, SHUT_WR);
    const auto until = Clock::now() + kLinger;
    char sink[16384];
    while (Ready(sock, POLLIN, until, svr_sock_) && ::recv(sock, sink, sizeof sink, 0) > 0) {
    }
  }

  const PeerLimits limits_;
};

}  // namespace

std::unique_ptr<httplib::Server> NewPeerServer(PeerLimits limits) { return std::make_unique<PeerServer>(limits); }

int BindPeerServer(httplib::Server& server, const std::string& host, int port) {
  const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return -1;
  // Should it fail, the library's backlog stays: connects are slower in a burst, none is lost.
  if (auto* peer = dynamic_cast<PeerServer*>(&server)) peer->RaiseBacklog();
  return bound;
}

}  // namespace varel::tools
