#include "tools/content_host.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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

// The file a safe request path names under `folder`, as resolved on disk; empty when there is none or when a
// link on the way leads out of the folder: the host shows nothing outside it.
std::filesystem::path FileUnder(const std::string& folder, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return {};
  fs::path file = fs::canonical(root / path.substr(1), ec);
  if (ec) return {};
  const auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (r != root.end() || f == file.end()) return {};
  return file;
}

bool ReadFile(const std::filesystem::path& file, std::string& out) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  out = bytes.str();
  return true;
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
    std::string body;
    if (!SafePath(req.path) || !ReadFile(FileUnder(folder_, req.path), body)) {
      res.status = 404;
      return;
    }
    const Fault fault = FaultOf(req.path);
    if (fault == Fault::NotFoundOnHead && req.method == "HEAD") {
      res.status = 404;
      return;
    }
    if (PlayStatusFault(fault, res)) return;
    if (fault == Fault::WrongBytes)
      for (char& c : body) c = static_cast<char>(c ^ 0x5a);
    if (fault == Fault::AbortMidBody && req.method != "HEAD") {
      auto shared = std::make_shared<std::string>(std::move(body));
      res.set_content_provider(shared->size(), "application/octet-stream",
                               [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                 const size_t half = shared->size() / 2;
                                 if (offset >= half) return false;  // closes the connection
                                 sink.write(shared->data() + offset, half - offset);
                                 return true;
                               });
      return;
    }
    res.set_content(std::move(body), "application/octet-stream");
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

}  // namespace varel::tools
