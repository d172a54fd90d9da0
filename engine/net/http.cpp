#include "engine/net/http.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace engine::http {

struct Request::State {
  std::string url;
  double timeout = 0;
  mutable std::mutex mutex;
  mutable std::condition_variable doneCv;
  bool done = false;
  Response response;

  void Finish(Response r) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      response = std::move(r);
      done = true;
    }
    doneCv.notify_all();
  }
};

const std::string& Request::url() const { return state_->url; }

bool Request::isDone() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->done;
}

bool Request::Wait(double seconds) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  if (seconds < 0) seconds = 0;
  return state_->doneCv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return state_->done; });
}

Response Request::result() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->done) return Response{0, {}, "not finished"};
  return state_->response;
}

namespace {

using Clock = std::chrono::steady_clock;

Response Fail(std::string error, int status = 0) { return Response{status, {}, std::move(error)}; }

Response ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot open " + path, 404);
  std::ostringstream out;
  out << in.rdbuf();
  std::string body = out.str();
  if (body.size() > kMaxBodyBytes) return Fail("file too large: " + path);
  return Response{200, std::move(body), {}};
}

struct Url {
  std::string host;
  std::string port = "80";
  std::string path = "/";
};

bool ParseHttpUrl(const std::string& url, Url& out) {
  const std::string rest = url.substr(7);  // after "http://"
  size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  if (slash != std::string::npos) out.path = rest.substr(slash);
  if (authority.empty() || authority.find('@') != std::string::npos) return false;
  size_t colon = authority.rfind(':');
  if (colon != std::string::npos) {
    out.port = authority.substr(colon + 1);
    authority = authority.substr(0, colon);
    if (out.port.empty() || !std::all_of(out.port.begin(), out.port.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
  }
  out.host = authority;
  // A request line cannot carry blanks or line breaks: refuse rather than send a forged request.
  for (char c : out.path)
    if (c == ' ' || c == '\r' || c == '\n') return false;
  return !out.host.empty();
}

int MillisLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

// Connects without blocking past the deadline. Empty on success, else the reason.
std::string Connect(const Url& url, Clock::time_point deadline, Socket& sock) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int rc = ::getaddrinfo(url.host.c_str(), url.port.c_str(), &hints, &found); rc != 0)
    return std::string("cannot resolve ") + url.host + ": " + ::gai_strerror(rc);
  std::string error = "no address for " + url.host;
  for (addrinfo* a = found; a; a = a->ai_next) {
    Socket s;
    s.fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (s.fd < 0) continue;
    int rc = ::connect(s.fd, a->ai_addr, a->ai_addrlen);
    if (rc != 0 && errno != EINPROGRESS) {
      error = std::string("connect: ") + std::strerror(errno);
      continue;
    }
    if (rc != 0) {
      pollfd p{s.fd, POLLOUT, 0};
      int ready = ::poll(&p, 1, MillisLeft(deadline));
      if (ready <= 0) {
        error = "connect timed out";
        continue;
      }
      int soError = 0;
      socklen_t len = sizeof soError;
      ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &soError, &len);
      if (soError != 0) {
        error = std::string("connect: ") + std::strerror(soError);
        continue;
      }
    }
    sock.fd = s.fd;
    s.fd = -1;
    ::freeaddrinfo(found);
    return {};
  }
  ::freeaddrinfo(found);
  return error;
}

bool DecodeChunked(const std::string& in, std::string& out) {
  size_t at = 0;
  for (;;) {
    size_t eol = in.find("\r\n", at);
    if (eol == std::string::npos) return false;
    size_t size = 0;
    try {
      size = std::stoul(in.substr(at, eol - at), nullptr, 16);
    } catch (const std::exception&) {
      return false;
    }
    at = eol + 2;
    if (size == 0) return true;
    if (in.size() < at + size + 2 || out.size() + size > kMaxBodyBytes) return false;
    out.append(in, at, size);
    at += size + 2;
  }
}

Response HttpGet(const std::string& rawUrl, double timeout) {
  Url url;
  if (!ParseHttpUrl(rawUrl, url)) return Fail("malformed url: " + rawUrl);
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
  Socket sock;
  if (std::string error = Connect(url, deadline, sock); !error.empty()) return Fail(error);

  std::string hostHeader = url.host + (url.port == "80" ? "" : ":" + url.port);
  std::string request = "GET " + url.path + " HTTP/1.1\r\nHost: " + hostHeader +
                        "\r\nConnection: close\r\nAccept-Encoding: identity\r\n\r\n";
  for (size_t sent = 0; sent < request.size();) {
    pollfd p{sock.fd, POLLOUT, 0};
    if (::poll(&p, 1, MillisLeft(deadline)) <= 0) return Fail("send timed out");
    ssize_t n = ::send(sock.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return Fail(std::string("send: ") + std::strerror(errno));
    if (n > 0) sent += static_cast<size_t>(n);
  }

  std::string raw;
  char buffer[16384];
  for (;;) {
    pollfd p{sock.fd, POLLIN, 0};
    int ready = ::poll(&p, 1, MillisLeft(deadline));
    if (ready == 0) return Fail("timed out after " + std::to_string(timeout) + " s");
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Fail(std::string("poll: ") + std::strerror(errno));
    }
    ssize_t n = ::recv(sock.fd, buffer, sizeof buffer, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return Fail(std::string("recv: ") + std::strerror(errno));
    }
    raw.append(buffer, static_cast<size_t>(n));
    if (raw.size() > kMaxBodyBytes + 65536) return Fail("answer too large");
  }

  size_t headerEnd = raw.find("\r\n\r\n");
  if (headerEnd == std::string::npos || raw.compare(0, 5, "HTTP/") != 0) return Fail("malformed answer");
  std::string head = raw.substr(0, headerEnd);
  int status = 0;
  {
    size_t sp = head.find(' ');
    if (sp == std::string::npos) return Fail("malformed status line");
    status = std::atoi(head.c_str() + sp + 1);
  }
  std::string lower = head;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string body = raw.substr(headerEnd + 4);
  if (lower.find("\r\ntransfer-encoding: chunked") != std::string::npos) {
    std::string decoded;
    if (!DecodeChunked(body, decoded)) return Fail("malformed chunked body", status);
    body = std::move(decoded);
  } else if (size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos) {
    size_t length = std::strtoull(lower.c_str() + at + 17, nullptr, 10);
    if (body.size() < length) return Fail("answer cut short", status);
    body.resize(length);
  }
  Response r{status, std::move(body), {}};
  if (status < 200 || status >= 300) r.error = "HTTP status " + std::to_string(status);
  return r;
}

}  // namespace

std::shared_ptr<Request> Get(const std::string& url, double timeoutSeconds) {
  auto state = std::make_shared<Request::State>();
  state->url = url;
  state->timeout = timeoutSeconds > 0 ? timeoutSeconds : 0.001;
  auto request = std::make_shared<Request>(state);
  if (url.rfind("file://", 0) == 0) {
    std::string path = url.substr(7);
    std::thread([state, path] { state->Finish(ReadFile(path)); }).detach();
  } else if (url.rfind("http://", 0) == 0) {
    Url parsed;
    if (!ParseHttpUrl(url, parsed)) {
      state->Finish(Fail("malformed url: " + url));
      return request;
    }
    std::thread([state] { state->Finish(HttpGet(state->url, state->timeout)); }).detach();
  } else {
    state->Finish(Fail("unsupported url: " + url));
  }
  return request;
}

}  // namespace engine::http
