/*
 * Wraps POSIX stream sockets in move-only owners whose blocking calls another thread can end. An
 * atomic flag marks a socket as shut while its descriptor stays open, and the loops test it to
 * tell a local shutdown from the peer's close or a system error. Connecting and accepting poll in
 * short slices against one deadline; reads and writes block in the kernel until shutdown wakes
 * them. Failures throw SocketError, while a listener's time-out gives an empty socket.
 */
#include "engine/sys/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/sys/thread.h"

namespace engine::sys {

namespace {

using Clock = std::chrono::steady_clock;
// Waits are cut into slices this long so that a stop flag or a close from another thread is seen.
constexpr std::chrono::milliseconds kSlice(20);

std::string Reason(int error) { return std::strerror(error); }

[[noreturn]] void Fail(const std::string& what, int error) { throw SocketError(what + ": " + Reason(error)); }

void SetBlocking(int fd, bool blocking) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) Fail("fcntl", errno);
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  if (fcntl(fd, F_SETFL, flags) < 0) Fail("fcntl", errno);
}

// Milliseconds for the next poll: 50 left gives 20, 5 left gives 5, and a deadline already past
// gives 0 rather than a negative value, which poll would take as no limit.
int WaitMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds(0), kSlice).count());
}

// One address: true when connected; false with `error` set when this address failed.
bool ConnectOne(int fd, const addrinfo* address, Clock::time_point deadline, const StopFlag* stop, int& error) {
  // Non-blocking only for the attempt, so that the wait can be cut short; on success the
  // descriptor goes back to blocking, which the reads and writes rely on.
  SetBlocking(fd, false);
  if (connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
    SetBlocking(fd, true);
    return true;
  }
  if (errno != EINPROGRESS) {
    error = errno;
    return false;
  }
  for (;;) {
    // A stop throws rather than returning false, so Connect does not go on to the next address.
    if (stop && stop->Stopped()) throw SocketError("connect stopped");
    if (Clock::now() >= deadline) {
      error = ETIMEDOUT;
      return false;
    }
    pollfd p{fd, POLLOUT, 0};
    int n = poll(&p, 1, WaitMs(deadline));
    if (n < 0 && errno != EINTR) {
      error = errno;
      return false;
    }
    if (n > 0) break;
  }
  // Writable means only that the attempt is over; SO_ERROR says whether it succeeded.
  int soError = 0;
  socklen_t len = sizeof soError;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) < 0) soError = errno;
  if (soError != 0) {
    error = soError;
    return false;
  }
  SetBlocking(fd, true);
  return true;
}

}  // namespace

TcpSocket::~TcpSocket() { Close(); }

// The shut flag moves with the descriptor, leaving the source like a default-constructed socket.
TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), shut_(other.shut_.exchange(false)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    shut_ = other.shut_.exchange(false);
  }
  return *this;
}

TcpSocket TcpSocket::Connect(const std::string& host, uint16_t port, std::chrono::milliseconds timeout,
                             const StopFlag* stop) {
  const auto deadline = Clock::now() + timeout;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    throw SocketError("cannot resolve " + host + ": " + gai_strerror(rc));
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
  int error = EHOSTUNREACH;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    // Owns the descriptor from here, so a failed address or a thrown stop closes it.
    TcpSocket candidate(fd);
    if (ConnectOne(fd, a, deadline, stop, error)) return candidate;
  }
  throw SocketError("cannot connect to " + host + ":" + service + ": " + Reason(error));
}

// Collects partial reads: for 8 bytes arriving as 3 and 5, the second pass writes at offset 3.
// When it throws, the bytes read so far are already gone from the stream.
void TcpSocket::ReadExact(void* buffer, size_t length) {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < length) {
    size_t n = ReadSome(out + done, length - done);
    if (n == 0) throw PeerClosedError("connection closed by the peer");
    done += n;
  }
}

size_t TcpSocket::ReadSome(void* buffer, size_t length) {
  if (length == 0) return 0;
  for (;;) {
    if (!IsOpen()) throw SocketError("socket closed");
    ssize_t n = recv(fd_, buffer, length, 0);
    if (n > 0) return static_cast<size_t>(n);
    // A shutdown from our side also reads as the stream's end; it is not the peer's doing.
    if (shut_) throw SocketError("socket closed");
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    Fail("read", errno);
  }
}

void TcpSocket::WriteAll(const void* data, size_t length) {
  const auto* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < length) {
    if (!IsOpen()) throw SocketError("socket closed");
    // send may take only part: of 1000 bytes it may accept 600, and the next pass sends the other
    // 400 from offset 600.
    ssize_t n = send(fd_, in + done, length - done, MSG_NOSIGNAL);
    if (n >= 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (shut_) throw SocketError("socket closed");
    Fail("write", errno);
  }
}

bool TcpSocket::DataAvailable(std::chrono::milliseconds wait) const {
  if (!IsOpen()) return false;
  pollfd p{fd_, POLLIN, 0};
  int n;
  do {
    // poll also reports a hang-up or an error without being asked, so n is positive for those too.
    n = poll(&p, 1, static_cast<int>(wait.count()));
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

void TcpSocket::Shutdown() {
  // The exchange lets only the first caller through to shutdown; fd_ is left for Close.
  if (fd_ >= 0 && !shut_.exchange(true)) shutdown(fd_, SHUT_RDWR);
}

void TcpSocket::Close() {
  Shutdown();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void TcpSocket::SetNoDelay(bool on) {
  int value = on ? 1 : 0;
  if (fd_ >= 0 && setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) < 0) Fail("setsockopt", errno);
}

uint16_t TcpSocket::LocalPort() const {
  sockaddr_storage address{};
  socklen_t len = sizeof address;
  if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &len) < 0) return 0;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return 0;
}

// Close only marks the listener and wakes a waiter; the descriptor is released here, so no Accept
// may still be running on another thread.
TcpListener::~TcpListener() {
  Close();
  if (fd_ >= 0) ::close(fd_);
}

TcpListener::TcpListener(TcpListener&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), port_(other.port_), closed_(other.closed_.exchange(false)) {}

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept {
  if (this != &other) {
    Close();
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    port_ = other.port_;
    closed_ = other.closed_.exchange(false);
  }
  return *this;
}

TcpListener TcpListener::Loopback(uint16_t port) {
  // A throw below destroys this listener, which releases the descriptor.
  TcpListener listener;
  listener.fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener.fd_ < 0) Fail("socket", errno);
  int reuse = 1;
  setsockopt(listener.fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (bind(listener.fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
    Fail("cannot listen on 127.0.0.1:" + std::to_string(port), errno);
  }
  if (listen(listener.fd_, 16) < 0) Fail("listen", errno);
  socklen_t len = sizeof address;
  // Reads the bound address back, since port 0 lets the system choose the number.
  if (getsockname(listener.fd_, reinterpret_cast<sockaddr*>(&address), &len) < 0) Fail("getsockname", errno);
  listener.port_ = ntohs(address.sin_port);
  return listener;
}

// Polls at least once even with a zero wait, because the deadline is tested at the end of a pass.
// The closed flag is tested at the start of each.
TcpSocket TcpListener::Accept(std::chrono::milliseconds wait) {
  const auto deadline = Clock::now() + wait;
  for (;;) {
    if (!IsOpen()) return {};
    pollfd p{fd_, POLLIN, 0};
    int n = poll(&p, 1, WaitMs(deadline));
    if (n > 0 && !closed_) {
      int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) return TcpSocket(fd);
      // An aborted connection or an interrupted call is no failure of the listener; the wait goes
      // on until the deadline.
      if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN) Fail("accept", errno);
    } else if (n < 0 && errno != EINTR) {
      Fail("poll", errno);
    }
    if (Clock::now() >= deadline) return {};
  }
}

void TcpListener::Close() {
  if (fd_ >= 0 && !closed_.exchange(true)) shutdown(fd_, SHUT_RDWR);
}

}  // namespace engine::sys
