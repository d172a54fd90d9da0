#include "tools/content_host.h"

#include <fcntl.h>
#include <httplib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "tools/peer_server.h"

namespace varel::tools {

namespace {

// A control byte in a path, once percent-decoded, is refused as a malformed request: a NUL would otherwise end the
// name where the file system reads it, serving a file for a path that does not name it.
bool HasControlByte(const std::string& path) {
  return std::any_of(path.begin(), path.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// A request path names a file under the folder only without "..", "." or empty segments.
bool SafePath(const std::string& path) {
  if (path.size() < 2 || path[0] != '/' || path.find('\\') != std::string::npos) return false;
  std::stringstream parts(path.substr(1));
  for (std::string part; std::getline(parts, part, '/');)
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

// Whether an error in reaching a file says it is not there (nor could be: a loop of links, a name too long);
// anything else (no descriptor to be had, no leave to read) is the host's trouble, not the file's absence.
bool Absent(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

// A served file, open while an answer streams it: an answer holds a read buffer, never the file.
struct OpenFile {
  int fd = -1;
  uint64_t size = 0;
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// The regular file a safe request path names under `folder`, or null with the status that answers its lack: 404
// when there is none (or it is not a regular file: a FIFO or a device in the folder is not waited on, or a link
// on the way leads out of the folder: the host shows nothing outside it), 503 when it could not be reached.
std::shared_ptr<OpenFile> OpenServed(const std::string& folder, const std::string& path, int& status) {
  namespace fs = std::filesystem;
  status = 404;
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec) {
    if (!Absent(ec.value())) status = 503;
    return nullptr;
  }
  const fs::path file = fs::canonical(root / path.substr(1), ec);
  if (ec) {
    if (!Absent(ec.value())) status = 503;
    return nullptr;
  }
  const auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (r != root.end() || f == file.end()) return nullptr;
  auto open = std::make_shared<OpenFile>();
  open->fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (open->fd < 0) {
    if (!Absent(errno)) status = 503;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(open->fd, &st) != 0) {
    status = 503;
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) return nullptr;
  open->size = static_cast<uint64_t>(st.st_size);
  return open;
}

struct Span {
  uint64_t first, last;
};

// What a Range header asks of a file of `size` bytes (more than none): the whole file when its unit is not
// bytes (a unit the host does not know is ignored, as HTTP has it; the unit's case does not count), one span,
// or nothing that can be met. Several spans are refused (each would be answered from the file anew, a thousand
// of them a thousand files' worth), as is one that starts past the end or a set that does not parse.
struct RangeAsked {
  enum { Whole, OneSpan, Unmet } kind;
  Span span{};
};

RangeAsked RangeOf(const std::string& header, uint64_t size) {
  constexpr std::string_view kUnit = "bytes";
  std::string_view spec(header);
  const size_t equals = spec.find('=');
  const std::string_view unit = spec.substr(0, equals);
  if (equals == std::string_view::npos || unit.size() != kUnit.size() ||
      ::strncasecmp(unit.data(), kUnit.data(), kUnit.size()) != 0)
    return {RangeAsked::Whole};
  spec.remove_prefix(equals + 1);
  while (!spec.empty() && spec.front() == ' ') spec.remove_prefix(1);
  while (!spec.empty() && spec.back() == ' ') spec.remove_suffix(1);
  const RangeAsked unmet{RangeAsked::Unmet};
  const size_t dash = spec.find('-');
  if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos) return unmet;
  auto number = [](std::string_view text, uint64_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
  };
  const std::string_view from = spec.substr(0, dash), to = spec.substr(dash + 1);
  uint64_t first = 0, last = 0;
  if (from.empty()) {  // the last `to` bytes
    if (!number(to, last) || last == 0) return unmet;
    return {RangeAsked::OneSpan, {size - std::min(last, size), size - 1}};
  }
  if (!number(from, first) || first >= size) return unmet;
  if (to.empty()) return {RangeAsked::OneSpan, {first, size - 1}};
  if (!number(to, last) || last < first) return unmet;
  return {RangeAsked::OneSpan, {first, std::min(last, size - 1)}};
}

}  // namespace

ContentHost::~ContentHost() { Stop(); }

ContentHost::ContentHost(std::string folder) : ContentHost(std::move(folder), LogBound{}) {}

ContentHost::ContentHost(std::string folder, LogBound bound) : folder_(std::move(folder)), bound_(bound) {}

size_t ContentHost::Logged::Size() const {
  size_t size = method.size() + path.size() + range.size() + body.size() + target.size();
  for (const auto& [name, value] : headers) size += name.size() + value.size();
  return size;
}

void ContentHost::Record(const httplib::Request& req) {
  Logged entry{req.method, req.path, req.get_header_value("Range"), {}, req.body, req.target};
  for (const auto& [name, value] : req.headers) entry.headers.emplace_back(name, value);
  std::lock_guard<std::mutex> lock(mutex_);
  logBytes_ += entry.Size();
  log_.push_back(std::move(entry));
  // The newest entry stays whatever its size.
  while (log_.size() > 1 && (log_.size() > bound_.entries || logBytes_ > bound_.bytes)) {
    logBytes_ -= log_.front().Size();
    log_.pop_front();
    ++dropped_;
  }
}

bool ContentHost::PlayStatusFault(Fault fault, httplib::Response& res) {
  if (fault == Fault::ServerError) {
    res.status = 500;
    return true;
  }
  if (fault == Fault::Stall) {
    std::unique_lock<std::mutex> lock(mutex_);
    stopped_.wait(lock, [this] { return stopping_; });
    res.status = 503;
    return true;
  }
  return false;
}

std::string ContentHost::Logged::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(), [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); }))
      return value;
  return {};
}

ContentHost::Fault ContentHost::FaultOf(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = faults_.find(path);
  return it == faults_.end() ? Fault::None : it->second;
}

int ContentHost::Start() {
  if (server_) return port_;
  // A request not in within 2 s is dropped, so that it holds a worker (and Stop) no longer; the bodies are the
  // tests' uploads.
  server_ = NewPeerServer({std::chrono::milliseconds(2000), size_t{64} << 20});
  stopping_ = false;
  // A POST's body is read only after routing: it is logged by its handler.
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const bool malformed = HasControlByte(req.path);
    if (req.method != "POST" || malformed) Record(req);
    if (!malformed) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 400;
    return httplib::Server::HandlerResponse::Handled;
  });
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    int status = 404;
    std::shared_ptr<OpenFile> file;
    if (!SafePath(req.path) || !(file = OpenServed(folder_, req.path, status))) {
      res.status = status;
      // A host out of descriptors (or otherwise kept from the file) is busy: the client is to come again.
      if (status == 503) res.set_header("Retry-After", "1");
      return;
    }
    const Fault fault = FaultOf(req.path);
    if (fault == Fault::NotFoundOnHead && req.method == "HEAD") {
      res.status = 404;
      return;
    }
    if (PlayStatusFault(fault, res)) return;
    uint64_t first = 0, length = file->size;
    res.status = 200;
    // An empty file has no range to give: it is answered whole.
    if (req.has_header("Range") && file->size > 0) {
      const RangeAsked asked = RangeOf(req.get_header_value("Range"), file->size);
      if (asked.kind == RangeAsked::Unmet) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(file->size));
        return;
      }
      if (asked.kind == RangeAsked::OneSpan) {
        const Span span = asked.span;
        first = span.first;
        length = span.last - span.first + 1;
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(span.first) + "-" + std::to_string(span.last) +
                                            "/" + std::to_string(file->size));
      }
    }
    if (length == 0) {
      res.set_content("", "application/octet-stream");
      return;
    }
    const bool wrong = fault == Fault::WrongBytes;
    // Half the body, then the connection closes.
    const uint64_t end = fault == Fault::AbortMidBody && req.method != "HEAD" ? length / 2 : length;
    res.set_content_provider(length, "application/octet-stream",
                             [file, first, end, wrong](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset >= end) return false;
                               char buffer[64 * 1024];
                               const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buffer, end - offset));
                               const ssize_t n = ::pread(file->fd, buffer, want, static_cast<off_t>(first + offset));
                               // A file cut short meanwhile ends the answer short: the client sees it broken.
                               if (n <= 0) return false;
                               if (wrong)
                                 for (ssize_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(buffer[i] ^ 0x5a);
                               return sink.write(buffer, static_cast<size_t>(n));
                             });
  });
  server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
    Record(req);
    if (!SafePath(req.path)) {
      res.status = 404;
      return;
    }
    if (PlayStatusFault(FaultOf(req.path), res)) return;
    res.status = 200;
  });
  port_ = BindPeerServer(*server_, "127.0.0.1");
  if (port_ <= 0) {
    server_.reset();
    throw std::runtime_error("the content host found no free port");
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Stop must find the server running, or it would not end the accept loop.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void ContentHost::Stop() {
  if (!server_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
  port_ = 0;
}

std::string ContentHost::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void ContentHost::SetFault(const std::string& path, Fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fault == Fault::None)
    faults_.erase(path);
  else
    faults_[path] = fault;
}

std::vector<ContentHost::Logged> ContentHost::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {log_.begin(), log_.end()};
}

size_t ContentHost::Dropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

void ContentHost::ClearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
  logBytes_ = 0;
  dropped_ = 0;
}

std::string WriteAddressFile(const std::string& file, const std::string& line) {
  // Without O_NONBLOCK, opening a FIFO waits for a reader, and no signal ends that wait.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  struct stat st {};
  if (fd < 0) {
    const int err = errno;
    // ENXIO: a FIFO nobody reads, or a socket.
    if (err != ENXIO || ::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::strerror(err);
  } else if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return std::strerror(err);
  }
  if (!S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    const char* kind = S_ISFIFO(st.st_mode)  ? "a FIFO"
                       : S_ISCHR(st.st_mode) ? "a character device"
                       : S_ISBLK(st.st_mode) ? "a block device"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "no regular file";
    return std::string("it is ") + kind + ", not a regular file";
  }
  const std::string text = line + "\n";
  int err = ::ftruncate(fd, 0) == 0 ? 0 : errno;
  for (size_t done = 0; err == 0 && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) err = n < 0 ? errno : EIO;
    else done += size_t(n);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  return err == 0 ? std::string() : std::strerror(err);
}

}  // namespace varel::tools
