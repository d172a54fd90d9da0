#include "tools/peer_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace varel::tools {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxHead = 64 * 1024;
// How long a connection is read on (and what comes discarded) after its answer: a socket closed on bytes it has
// not read is reset, and the reset could cost the client the answer it has not read yet.
constexpr std::chrono::milliseconds kLinger{1000};
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// The answer to a connection there is no room for.
constexpr std::string_view kBusy =
    "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// How long the accepting waits when no descriptor is to be had even to refuse a connection.
constexpr std::chrono::milliseconds kRest{10};
// The accepted connections the connections' thread may have yet to take in: past them a flood (faster than the
// thread) is refused at the door, where it would hold descriptors and keep a sound request waiting behind it.
constexpr size_t kBehind = 1024;

// The workers serving at once, each holding a file (or so) of its handler's besides its connection.
constexpr size_t kMaxWorkers = 1024;

// A worker per request, up to a bound: a handler that waits holds only its own thread, never one that other
// requests wait for. A worker takes the requests queued past the bound, and waits a while for more, before it
// ends: a thread started for every request of a flood would cost more than the request. Ended workers are
// joined at the next request, the rest at the server's stop.
class Workers {
 public:
  void Enqueue(std::function<void()> fn) {
    std::unique_lock lock(mutex_);
    JoinEnded();
    jobs_.push_back(std::move(fn));
    if (live_ - busy_ >= jobs_.size()) {
      more_.notify_one();
      return;
    }
    if (live_ < kMaxWorkers && Spawn()) return;
    if (live_ > 0) return;
    // No thread to be had and none running: the caller serves this one itself.
    std::function<void()> job = std::move(jobs_.back());
    jobs_.pop_back();
    lock.unlock();
    job();
  }

  void Shutdown() {
    std::list<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      workers.swap(workers_);
    }
    more_.notify_all();
    for (auto& t : workers) t.join();
    ended_.clear();
  }

 private:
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
    for (;;) {
      while (!jobs_.empty()) {
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        lock.unlock();
        job();
        lock.lock();
        --busy_;
      }
      if (stopping_ || !more_.wait_for(lock, kIdle, [this] { return stopping_ || !jobs_.empty(); }) ||
          jobs_.empty())
        break;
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

  static constexpr std::chrono::milliseconds kIdle{200};

  std::mutex mutex_;
  std::condition_variable more_;
  std::list<std::thread> workers_;
  std::vector<std::list<std::thread>::iterator> ended_;
  std::list<std::function<void()>> jobs_;
  size_t live_ = 0;
  size_t busy_ = 0;  // the workers running a job
  bool stopping_ = false;
};

// How far a request has come in, told from its bytes as the library will read them: the head ends at the first
// empty line after the request line; a body follows only for the methods that take one, in chunks, by its length,
// or up to the close.
class Framing {
 public:
  enum class State { Partial, Whole, HeadTooLarge, BodyTooLarge };

  explicit Framing(size_t bodyBound) : bodyBound_(bodyBound) {}

  State Scan(const std::string& bytes, bool closed) {
    if (headEnd_ == 0 && !FindHead(bytes)) {
      if (bytes.size() > kMaxHead) return State::HeadTooLarge;
      return closed ? State::Whole : State::Partial;
    }
    if (headEnd_ > kMaxHead) return State::HeadTooLarge;
    const size_t body = bytes.size() - headEnd_;
    switch (body_) {
      case Body::None:
        return State::Whole;
      case Body::Length:
        if (length_ > bodyBound_) return State::BodyTooLarge;
        return body >= length_ || closed ? State::Whole : State::Partial;
      case Body::UntilClose:
        if (body > bodyBound_) return State::BodyTooLarge;
        return closed ? State::Whole : State::Partial;
      case Body::Chunked:
        break;
    }
    const State chunks = ScanChunks(bytes);
    if (chunks != State::Partial) return chunks;
    // The chunks' framing may take the bytes past the bound a little, never by the head's bound.
    if (body > bodyBound_ + kMaxHead) return State::BodyTooLarge;
    return closed ? State::Whole : State::Partial;
  }

  // Where the head ends, once it is in.
  size_t HeadEnd() const { return headEnd_; }

  // The head is in and asks to be told to go on with its body.
  bool WantsContinue() const { return continue_; }

 private:
  enum class Body { None, Length, Chunked, UntilClose };

  bool FindHead(const std::string& bytes) {
    const size_t end = bytes.find("\n\r\n", searched_);
    if (end == std::string::npos) {
      searched_ = bytes.size() < 2 ? 0 : bytes.size() - 2;
      return false;
    }
    headEnd_ = end + 3;
    const std::string_view head(bytes.data(), headEnd_);
    const std::string_view method = head.substr(0, head.find(' '));
    const bool takesBody =
        method == "POST" || method == "PUT" || method == "PATCH" || method == "PRI" || method == "DELETE";
    std::string_view encoding, length, expect;
    bool hasLength = false;
    // Only lines ending in CRLF are headers to the library; the first of a name counts.
    for (size_t at = head.find('\n') + 1; at < headEnd_;) {
      const size_t eol = head.find('\n', at);
      std::string_view line = head.substr(at, eol - at);
      at = eol + 1;
      if (line.empty() || line.back() != '\r') continue;
      line.remove_suffix(1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string_view name = line.substr(0, colon);
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      if (value.empty()) continue;  // a header without a value is none
      auto is = [&](std::string_view key) {
        return name.size() == key.size() && ::strncasecmp(name.data(), key.data(), key.size()) == 0;
      };
      if (is("Transfer-Encoding") && encoding.empty()) encoding = value;
      if (is("Content-Length") && !hasLength) {
        hasLength = true;
        length = value;
      }
      if (is("Expect") && expect.empty()) expect = value;
    }
    if (!takesBody) return true;
    if (encoding.size() == 7 && ::strncasecmp(encoding.data(), "chunked", 7) == 0) {
      body_ = Body::Chunked;
      chunkAt_ = headEnd_;
    } else if (hasLength) {
      body_ = Body::Length;
      length_ = std::strtoull(std::string(length).c_str(), nullptr, 10);
    } else {
      body_ = Body::UntilClose;
    }
    continue_ = expect == "100-continue";
    return true;
  }

  // Walks the chunks that are in, from where the last walk stopped. What the library would refuse is whole: it
  // reads no further than that.
  State ScanChunks(const std::string& bytes) {
    for (;;) {
      const size_t eol = bytes.find('\n', chunkAt_);
      if (eol == std::string::npos) return State::Partial;
      const char* start = bytes.data() + chunkAt_;
      char* end = nullptr;
      const unsigned long long size = std::strtoull(start, &end, 16);
      if (end == start || size == ULLONG_MAX) return State::Whole;
      if (size > bodyBound_ - std::min(chunked_, bodyBound_)) return State::BodyTooLarge;
      if (size == 0) return bytes.find('\n', eol + 1) == std::string::npos ? State::Partial : State::Whole;
      const size_t after = eol + 1 + size;
      if (bytes.size() < after + 1) return State::Partial;
      const size_t next = bytes.find('\n', after);
      if (next == std::string::npos) return State::Partial;
      if (next != after + 1 || bytes[after] != '\r') return State::Whole;
      chunkAt_ = next + 1;
      chunked_ += size;
    }
  }

  const size_t bodyBound_;
  size_t searched_ = 0;
  size_t headEnd_ = 0;
  Body body_ = Body::None;
  unsigned long long length_ = 0;
  size_t chunkAt_ = 0;
  size_t chunked_ = 0;  // the bytes of the chunks walked
  bool continue_ = false;
};

// A request whose bytes are in (or that went past a bound, or whose sender closed), for a worker to serve.
struct Arrived {
  socket_t sock;
  Clock::time_point deadline;
  std::string bytes;
  int refusal = 0;  // 413 or 431 when a bound was passed: nothing past `bytes` is read
  bool continued = false;  // the 100 Continue is sent already
  bool closed = false;  // the sender closed its side: nothing is to come that lingering would read
};

// The server's connections: a thread accepts them, another takes their bytes in (epoll) until a request is whole,
// hands it to a worker, and takes the connection back after the answer to linger on it. A connection whose request
// is not in by its deadline is closed unanswered. Every connection held counts against a bound, whether it is
// coming in, served or lingering: what the descriptors allow less one for each that can be served at once (its
// handler's file), so that a flood is shed before the descriptors run out and a file that is there can still be
// opened. Those no worker serves count against a second bound too, when the limits name one. At a bound, what has
// come in is taken first, then the oldest lingering connection makes room for a new one (its answer is out), then
// the oldest unfinished one; when every one held is being served, the new one is answered 503 and closed, as it is
// when the thread has fallen far behind the accepting (kBehind). Should the descriptors run out all the same (the
// process's other work took them), the lingering connections go first, and descriptors kept in reserve are let go
// to refuse the next connection rather than leave it in the listener's queue. It stands in the library's task
// queue, whose jobs (connections the library accepted, when the listener was not taken over) it runs at once, on
// the accepting thread, to take them in.
class Connections final : public httplib::TaskQueue {
 public:
  Connections(PeerLimits limits, socket_t listener, std::chrono::seconds writeTimeout,
              std::function<void(Arrived&)> serve)
      : limits_(limits),
        writeTimeout_(writeTimeout),
        serve_(std::move(serve)),
        cap_(OpenCap()),
        room_(limits.connections > 0 ? std::min(limits.connections, cap_) : cap_),
        listener_(listener) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    Keep();
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = wake_;
    if (epoll_ < 0 || wake_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e) != 0) {
      Release();
      return;
    }
    try {
      thread_ = std::thread([this] { Run(); });
      started_ = true;
      if (listener_ >= 0) acceptor_ = std::thread([this] { Accept(); });
    } catch (const std::system_error&) {
      if (thread_.joinable()) shutdown();
      Release();
    }
  }

  ~Connections() override {
    if (thread_.joinable()) shutdown();
    Release();
  }

  void enqueue(std::function<void()> fn) override { fn(); }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    Wake();
    judged_.notify_all();
    // A listening socket shut down ends the wait on it.
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    if (thread_.joinable()) thread_.join();
    workers_.Shutdown();
  }

  // Takes a connection the library accepted in.
  void Adopt(socket_t sock) {
    ++held_;
    Hand(sock, false);
  }

 private:
  struct Open {
    socket_t sock;
    uint64_t serial;
    Clock::time_point deadline;
    bool lingering;
    std::string bytes;
    Framing framing;
    bool continued = false;
  };
  struct Due {
    Clock::time_point when;
    socket_t sock;
    uint64_t serial;
  };

  // What the descriptors allow the connections: the soft limit less what the process holds already, a few for
  // what it opens meanwhile, and one for each connection that can be served at once (the file its handler
  // opens), as many as there are workers or half what is left.
  static size_t OpenCap() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 20;
    const size_t soft = static_cast<size_t>(limit.rlim_cur);
    size_t open = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
      while (const dirent* entry = ::readdir(fds))
        if (entry->d_name[0] != '.') ++open;
      ::closedir(fds);
    }
    constexpr size_t kSlack = 16;
    if (soft <= open + kSlack + 2) return 1;
    const size_t left = soft - open - kSlack;
    return left - std::min(kMaxWorkers, left / 2);
  }

  void Release() {
    for (int* fd : {&epoll_, &wake_, &listener_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    LetGo();
  }

  // Takes the reserve's descriptors back (those to be had); lets them go, whether any was held.
  void Keep() {
    for (int& fd : reserve_)
      if (fd < 0) fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  bool LetGo() {
    bool held = false;
    for (int& fd : reserve_)
      if (fd >= 0) {
        ::close(fd);
        fd = -1;
        held = true;
      }
    return held;
  }

  // Closes a connection that is not (or no longer) in the thread's table.
  void Drop(socket_t sock) {
    ::close(sock);
    --held_;
  }

  void Wake() {
    if (wake_ < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
  }

  // A connection for the thread to take: a new one, or one back from its worker to linger on.
  // A new connection is refused instead when the thread is this far behind: it would wait behind them all.
  void Hand(socket_t sock, bool linger, size_t behind = SIZE_MAX) {
    bool refused = false;
    {
      std::lock_guard lock(mutex_);
      if (!stopping_ && started_) {
        refused = inbox_.size() >= behind;
        if (!refused) {
          inbox_.push_back({sock, linger});
          if (inbox_.size() == 1) Wake();
          return;
        }
      }
    }
    if (refused)
      Refuse(sock);
    else
      Drop(sock);
  }

  void Run() {
    for (;;) {
      std::vector<std::pair<socket_t, bool>> arrived;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        arrived.swap(inbox_);
        judging_ = !arrived.empty();
      }
      for (auto [sock, linger] : arrived) Take(sock, linger);
      if (!arrived.empty()) {
        std::lock_guard lock(mutex_);
        judging_ = false;
      }
      judged_.notify_all();
      Expire();
      // Out of descriptors: what is answered already goes first.
      if (shed_.exchange(false))
        for (int i = 0; i < 16 && EvictOldest(lingering_); ++i) {
        }
      Poll(WaitMs(), true);
    }
    for (auto& [sock, open] : open_) Drop(sock);
    open_.clear();
    std::lock_guard lock(mutex_);
    for (auto [sock, linger] : inbox_) Drop(sock);
    inbox_.clear();
  }

  // Reads what the connections have sent, waiting up to `ms` for it. The wake is taken only when asked: taken
  // between the inbox's swap and the loop's wait, it would leave a handed connection unseen.
  void Poll(int ms, bool takeWake) {
    const int n = ::epoll_wait(epoll_, events_.data(), static_cast<int>(events_.size()), ms);
    for (int i = 0; i < n; ++i) {
      if (events_[i].data.fd == wake_) {
        uint64_t count;
        if (takeWake) {
          [[maybe_unused]] const ssize_t r = ::read(wake_, &count, sizeof count);
        }
        continue;
      }
      Readable(events_[i].data.fd);
    }
  }

  // The accepting thread's: takes the listener's connections in until the stop. It waits in poll, not in
  // accept: a waiting accept holds a descriptor for the connection to come, which the reserve cannot give back.
  void Accept() {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
      }
      // The stop shuts the listener down, which ends the wait; the slice covers a stop between the check and it.
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const socket_t sock = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (sock >= 0) {
        ++held_;
        // Sending an answer waits no longer than the library would have it.
        const timeval timeout{static_cast<time_t>(writeTimeout_.count()), 0};
        ::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        Hand(sock, false, kBehind);
        // At the bound, room is made or the connection refused before another is accepted: accepted ahead of
        // the connections' thread, connections would hold descriptors past the bound.
        if (held_ > cap_) {
          std::unique_lock lock(mutex_);
          judged_.wait(lock, [this] { return stopping_ || (inbox_.empty() && !judging_); });
        }
        continue;
      }
      const int error = errno;
      if (error == EMFILE || error == ENFILE)
        OutOfDescriptors();
      else if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR && error != ECONNABORTED)
        std::this_thread::sleep_for(kRest);
    }
  }

  // No descriptor for a new connection: the connections' thread is told to let the oldest lingering ones go, and
  // the reserve is let go for as long as it takes to refuse the connection; with no reserve to be had, the
  // accepting waits a moment.
  void OutOfDescriptors() {
    shed_ = true;
    Wake();
    const bool held = LetGo();
    const socket_t sock = held ? ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC) : INVALID_SOCKET;
    if (sock != INVALID_SOCKET) {
      ++held_;
      Refuse(sock);
    }
    Keep();
    if (sock == INVALID_SOCKET) std::this_thread::sleep_for(kRest);
  }

  // A connection there is no room for is told to come again and closed. What it sent by now is read first: a
  // close on unread bytes resets the connection, which could cost the client the answer.
  void Refuse(socket_t sock) {
    char buffer[4096];
    for (int i = 0; i < 16 && ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT) > 0; ++i) {
    }
    ::send(sock, kBusy.data(), kBusy.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(sock, SHUT_WR);
    Drop(sock);
  }

  void Take(socket_t sock, bool linger) {
    // A connection back from its worker is counted already.
    auto full = [this] { return held_ > cap_ || open_.size() >= room_; };
    if (!linger && full()) {
      Poll(0, false);
      while (full() && (EvictOldest(lingering_) || EvictOldest(reading_))) {
      }
      if (held_ > cap_) {
        Refuse(sock);
        return;
      }
    }
    const auto now = Clock::now();
    const uint64_t serial = ++serial_;
    const auto deadline = now + (linger ? kLinger : limits_.request);
    epoll_event e{};
    e.events = EPOLLIN | EPOLLRDHUP;
    e.data.fd = sock;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, sock, &e) != 0) {
      Drop(sock);
      return;
    }
    open_.emplace(sock, Open{sock, serial, deadline, linger, {}, Framing(limits_.body)});
    (linger ? lingering_ : reading_).push_back({deadline, sock, serial});
    // What is in already (a request sent with the connect, a close after the answer) is read now, not after the
    // events of every connection taken before it.
    Readable(sock);
  }

  // The oldest connection of `queue` (still sending its request, or lingering) is closed; false when there is none.
  bool EvictOldest(std::deque<Due>& queue) {
    while (!queue.empty()) {
      const Due due = queue.front();
      queue.pop_front();
      if (Current(due)) {
        Close(due.sock);
        return true;
      }
    }
    return false;
  }

  bool Current(const Due& due) const {
    auto it = open_.find(due.sock);
    return it != open_.end() && it->second.serial == due.serial;
  }

  void Close(socket_t sock) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, sock, nullptr);
    open_.erase(sock);
    Drop(sock);
  }

  void Expire() {
    const auto now = Clock::now();
    for (auto* queue : {&reading_, &lingering_})
      while (!queue->empty() && (queue->front().when <= now || !Current(queue->front()))) {
        const Due due = queue->front();
        queue->pop_front();
        if (Current(due)) Close(due.sock);
      }
  }

  int WaitMs() const {
    auto next = Clock::time_point::max();
    for (const auto* queue : {&reading_, &lingering_})
      if (!queue->empty()) next = std::min(next, queue->front().when);
    if (next == Clock::time_point::max()) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
  }

  void Readable(socket_t sock) {
    auto it = open_.find(sock);
    if (it == open_.end()) return;
    Open& open = it->second;
    char buffer[16384];
    if (open.lingering) {
      for (;;) {
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        Close(sock);
        return;
      }
    }
    // Past the bounds (with room for a chunked body's framing), a request is too large whatever it holds.
    const size_t budget = 2 * kMaxHead + limits_.body + 1;
    bool closed = false;
    while (open.bytes.size() < budget) {
      const ssize_t n =
          ::recv(sock, buffer, std::min(sizeof buffer, budget - open.bytes.size()), MSG_DONTWAIT);
      if (n > 0) {
        open.bytes.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n == 0) {
        closed = true;
        break;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      if (errno == EINTR) continue;
      Close(sock);
      return;
    }
    if (closed && open.bytes.empty()) {  // a connect and a close, nothing asked
      Close(sock);
      return;
    }
    const Framing::State state = open.framing.Scan(open.bytes, closed);
    if (state == Framing::State::Partial) {
      if (open.framing.WantsContinue() && !open.continued) {
        open.continued = true;
        ::send(sock, kContinue.data(), kContinue.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      }
      return;
    }
    // A request past its bound is cut there, so that the library does not serve it however it ends.
    if (state == Framing::State::HeadTooLarge) open.bytes.resize(std::min(open.bytes.size(), kMaxHead));
    if (state == Framing::State::BodyTooLarge)
      open.bytes.resize(std::min(open.bytes.size(), open.framing.HeadEnd() + limits_.body));
    auto request = std::make_shared<Arrived>(Arrived{sock, open.deadline, std::move(open.bytes),
                                                     state == Framing::State::HeadTooLarge   ? 431
                                                     : state == Framing::State::BodyTooLarge ? 413
                                                                                              : 0,
                                                     open.continued, closed});
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, sock, nullptr);
    open_.erase(it);
    workers_.Enqueue([this, request] {
      serve_(*request);
      if (request->closed) {
        Drop(request->sock);
        return;
      }
      ::shutdown(request->sock, SHUT_WR);
      Hand(request->sock, true);
    });
  }

  const PeerLimits limits_;
  const std::chrono::seconds writeTimeout_;
  const std::function<void(Arrived&)> serve_;
  const size_t cap_;   // on the connections held
  const size_t room_;  // on those no worker serves
  socket_t listener_;  // the server's, taken over (or none: the library accepts)
  int epoll_ = -1;
  int wake_ = -1;
  std::thread acceptor_;
  // The accepting thread's: descriptors kept back, to refuse a connection when there is none else; more than the
  // refusal's socket, for what the runtime opens meanwhile (a sanitizer's probe of memory takes two).
  std::array<int, 3> reserve_{-1, -1, -1};
  std::atomic<bool> shed_{false};
  std::atomic<size_t> held_{0};  // the connections open, wherever they are
  std::thread thread_;
  bool started_ = false;
  Workers workers_;

  std::mutex mutex_;
  bool stopping_ = false;
  bool judging_ = false;  // the connections taken from the inbox are being judged
  std::condition_variable judged_;
  std::vector<std::pair<socket_t, bool>> inbox_;

  // The thread's own.
  std::vector<epoll_event> events_ = std::vector<epoll_event>(256);
  std::unordered_map<socket_t, Open> open_;
  std::deque<Due> reading_, lingering_;  // in deadline order, each: their spans are fixed
  uint64_t serial_ = 0;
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

// One connection's request as a worker reads it: the bytes already in, then (should the library want more than
// they hold) the socket, with no read past the deadline and none past the byte budget. A request that passed a
// bound reads nothing past its bytes.
class RequestStream final : public httplib::Stream {
 public:
  RequestStream(Arrived& request, size_t budget, const std::atomic<socket_t>& listener,
                std::chrono::seconds writeTimeout)
      : sock_(request.sock),
        deadline_(request.deadline),
        bytes_(std::move(request.bytes)),
        refusal_(request.refusal),
        continued_(request.continued),
        budget_(budget > bytes_.size() ? budget - bytes_.size() : 0),
        listener_(listener),
        writeTimeout_(writeTimeout) {}

  bool is_readable() const override {
    return next_ < bytes_.size() || (refusal_ == 0 && Ready(sock_, POLLIN, deadline_, listener_));
  }
  bool is_writable() const override { return Ready(sock_, POLLOUT, Clock::now() + writeTimeout_, listener_); }

  ssize_t read(char* ptr, size_t size) override {
    if (next_ < bytes_.size()) {
      const size_t n = std::min(size, bytes_.size() - next_);
      std::memcpy(ptr, bytes_.data() + next_, n);
      next_ += n;
      return static_cast<ssize_t>(n);
    }
    if (refusal_ != 0) {
      overrun_ = true;
      return -1;
    }
    if (budget_ == 0) {
      overrun_ = true;
      refusal_ = 413;
      return -1;
    }
    if (!Ready(sock_, POLLIN, deadline_, listener_)) return -1;
    const ssize_t n = ::recv(sock_, ptr, std::min(size, budget_), 0);
    if (n < 0) return -1;
    budget_ -= static_cast<size_t>(n);
    return n;  // 0 at the sender's close: the end of a body that runs up to it
  }

  ssize_t write(const char* ptr, size_t size) override {
    // The connection's thread told the client to go on already.
    if (continued_ && std::string_view(ptr, size) == kContinue) {
      continued_ = false;
      return static_cast<ssize_t>(size);
    }
    if (!is_writable()) return -1;
    return ::send(sock_, ptr, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  socket_t socket() const override { return sock_; }

  // The status for a request that went on past a bound, once the library ran into it; 0 otherwise.
  int Refusal() const { return overrun_ ? refusal_ : 0; }

 private:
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
  const std::string bytes_;
  int refusal_;
  bool continued_;
  size_t budget_;
  const std::atomic<socket_t>& listener_;
  const std::chrono::seconds writeTimeout_;
  size_t next_ = 0;
  bool overrun_ = false;
};

// The request the calling worker is serving, for the error handler.
thread_local const RequestStream* tServing = nullptr;

// Marks a Range header's name in a request's head, where the library would refuse a unit it does not know (or
// a unit in capitals) before any handler sees it; the handler is given the header back as it came.
constexpr char kHeldRange = '\x01';

void HoldRanges(std::string& bytes) {
  size_t headEnd = bytes.find("\n\r\n");
  if (headEnd == std::string::npos) return;
  for (size_t at = bytes.find('\n') + 1; at < headEnd; at = bytes.find('\n', at) + 1)
    if (::strncasecmp(bytes.data() + at, "range:", 6) == 0) {
      bytes.insert(at, 1, kHeldRange);
      ++headEnd;
    }
}

void GiveRangesBack(httplib::Request& req) {
  std::vector<std::pair<std::string, std::string>> held;
  for (auto it = req.headers.begin(); it != req.headers.end();) {
    if (!it->first.empty() && it->first.front() == kHeldRange) {
      held.emplace_back(it->first.substr(1), std::move(it->second));
      it = req.headers.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& header : held) req.headers.emplace(std::move(header));
}

class PeerServer final : public httplib::Server {
 public:
  explicit PeerServer(PeerLimits limits) : limits_(limits) {
    new_task_queue = [this] {
      connections_ = taken_ ? taken_.release() : NewConnections(INVALID_SOCKET);
      return connections_;
    };
    set_payload_max_length(limits.body);
    // A bound passed where the library sees only a request it could not read (a body without a length, or in
    // chunks; a head too long) is answered for the bound.
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
      if (tServing && tServing->Refusal() != 0 && res.status == 400) res.status = tServing->Refusal();
      return HandlerResponse::Unhandled;
    }));
  }

  // The bound listener is the connections' to accept on, from the bind on, so that they can answer when the
  // descriptors run out (the library's loop would only wait, the connections unanswered in the backlog). The
  // library's loop is left a listener of its own that nothing connects to, which the server's stop closes as
  // before. The library listens with a backlog of 5, which drops a burst of connects (they are retried a second
  // later): a listening socket takes a second listen() as a new backlog.
  bool TakeListener() {
    const socket_t decoy = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (decoy == INVALID_SOCKET || ::bind(decoy, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(decoy, 1) != 0) {
      if (decoy != INVALID_SOCKET) ::close(decoy);
      ::close(svr_sock_.exchange(INVALID_SOCKET));
      return false;
    }
    const socket_t listener = svr_sock_.exchange(decoy);
    // Should it fail, the library's backlog stays: connects are slower in a burst, none is lost.
    ::listen(listener, SOMAXCONN);
    ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
    taken_.reset(NewConnections(listener));
    return true;
  }

 private:
  // Runs on the accepting thread, inside the task queue's enqueue: the connection is taken in, not served yet.
  bool process_and_close_socket(socket_t sock) override {
    connections_->Adopt(sock);
    return true;
  }

  void Serve(Arrived& request) {
    HoldRanges(request.bytes);
    RequestStream stream(request, kMaxHead + limits_.body, svr_sock_, std::chrono::seconds(write_timeout_sec_));
    tServing = &stream;
    bool closed = false;
    // The library would answer the ranges asked for on its own, many of them by building the whole answer in
    // memory, and refuse a unit it does not know: a handler that serves ranges reads the Range header itself.
    process_request(stream, true, closed, GiveRangesBack);
    tServing = nullptr;
  }

  Connections* NewConnections(socket_t listener) {
    return new Connections(limits_, listener, std::chrono::seconds(write_timeout_sec_),
                           [this](Arrived& request) { Serve(request); });
  }

  const PeerLimits limits_;
  Connections* connections_ = nullptr;  // the running listen's, owned by it
  std::unique_ptr<Connections> taken_;  // accepting on the bound listener until the listen takes them
};

}  // namespace

std::unique_ptr<httplib::Server> NewPeerServer(PeerLimits limits) { return std::make_unique<PeerServer>(limits); }

int BindPeerServer(httplib::Server& server, const std::string& host, int port) {
  const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return -1;
  auto* peer = dynamic_cast<PeerServer*>(&server);
  if (peer && !peer->TakeListener()) return -1;
  return bound;
}

}  // namespace varel::tools
