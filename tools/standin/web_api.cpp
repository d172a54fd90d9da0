#include "tools/standin/web_api.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/crypto/crypto.h"
#include "engine/platform/files.h"
#include "tools/peer_server.h"

namespace varel::standin {

namespace {

constexpr const char* kGiftCmd = "100001";

std::string Param(const std::multimap<std::string, std::string>& params, const std::string& name) {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

// A field as the record and the log keep it: an oversized one by its size alone.
std::string Shown(const std::string& field) {
  return field.size() <= WebApi::kMaxField ? field : "<" + std::to_string(field.size()) + " bytes>";
}

// The process listening on `port` of this machine, "process <pid> (<name>)", from /proc; one of another user
// shows its socket but not its handles. Empty when no socket listens there.
std::string ListenerOn(uint16_t port) {
  namespace fs = std::filesystem;
  std::set<std::string> sockets;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      const size_t colon = local.rfind(':');
      constexpr const char* kListening = "0A";
      if (!fields || state != kListening || colon == std::string::npos) continue;
      if (std::strtoul(local.c_str() + colon + 1, nullptr, 16) == port) sockets.insert("socket:[" + inode + "]");
    }
  }
  if (sockets.empty()) return {};
  std::error_code ec;
  for (const auto& process : fs::directory_iterator("/proc", ec)) {
    const std::string pid = process.path().filename().string();
    if (!std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
    std::error_code unreadable;
    for (const auto& handle : fs::directory_iterator(process.path() / "fd", unreadable)) {
      std::error_code gone;
      if (!sockets.count(fs::read_symlink(handle.path(), gone).string())) continue;
      std::string name;
      std::getline(std::ifstream(process.path() / "comm"), name);
      return "process " + pid + " (" + name + ")";
    }
  }
  return "a process of another user";
}

}  // namespace

std::string GameSettingsText(const std::string& path) {
  std::string why;
  std::optional<std::string> text = engine::platform_files::ReadAll(path, &why, engine::platform_files::kSmallFileCap);
  if (!text) throw std::runtime_error("cannot read the game settings " + path + ": " + why);
  return std::move(*text);
}

WebApiSettings WebApiFromSettingsFile(const std::string& path) {
  const std::string text = GameSettingsText(path);
  try {
    const nlohmann::json settings = nlohmann::json::parse(text);
    const std::string address = settings.at("openApiHostVarelOversea").get<std::string>();
    WebApiSettings out;
    out.secret = settings.at("openApiKey").get<std::string>();
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) throw std::runtime_error("no host:port in '" + address + "'");
    out.host = address.substr(0, colon);
    const int port = std::stoi(address.substr(colon + 1));
    if (port < 1 || port > 65535 || std::to_string(port) != address.substr(colon + 1))
      throw std::runtime_error("no port in '" + address + "'");
    out.port = static_cast<uint16_t>(port);
    if (out.secret.empty()) throw std::runtime_error("an empty openApiKey");
    return out;
  } catch (const std::exception& e) {
    throw std::runtime_error("no web API in the game settings " + path + ": " + e.what());
  }
}

WebApi::WebApi(std::string secret) : secret_(std::move(secret)) {}

WebApi::~WebApi() { Stop(); }

std::pair<std::string, std::string> WebApi::Answer(const std::multimap<std::string, std::string>& params) const {
  const std::string mod = Param(params, "mod"), op = Param(params, "op"), cmd = Param(params, "cmd");
  const std::string card = Param(params, "card");
  // The client's signature: MD5 over the command, the shared secret, the gift code (gift requests only) and
  // the random number it sends.
  const std::string expected =
      engine::crypto::Md5Hex(cmd + secret_ + (cmd == kGiftCmd ? card : std::string()) + Param(params, "randnum"));
  const bool oversized = std::any_of(params.begin(), params.end(), [](const auto& p) {
    return p.first.size() > kMaxField || p.second.size() > kMaxField;
  });
  nlohmann::json answer;
  if (oversized || Param(params, "key") != expected || Param(params, "randnum").empty()) {
    answer["ret"] = kRefused;
  } else if (mod == "bulletinboard" && op == "bulletinboard" && cmd == "101002") {
    answer = {{"ret", "0"}, {"data", {{"title", kAnnouncementTitle}, {"content", kAnnouncementContent}}}};
  } else if (mod == "mobilesync" && op == "loginRecord" && cmd == "105005") {
    answer["ret"] = "0";
  } else if (mod == "gift" && op == "checkcdkey" && cmd == kGiftCmd) {
    answer["ret"] = card == kSampleGiftCode ? "0" : kUnknownCode;
  } else {
    answer["ret"] = kRefused;
  }
  return {answer["ret"].get<std::string>(), answer.dump()};
}

uint16_t WebApi::Start(uint16_t port) {
  if (server_) return port_;
  server_ = tools::NewPeerServer({std::chrono::milliseconds(2000), kMaxBody});
  // The port is ours alone (the library's default would share it with any other listener that asks): a
  // second stand-in on the same port is told so rather than splitting the requests with the first.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  server_->Get("/openapi.php", [this](const httplib::Request& req, httplib::Response& res) {
    std::multimap<std::string, std::string> params(req.params.begin(), req.params.end());
    auto [ret, body] = Answer(params);
    Served served{Shown(Param(params, "mod")), Shown(Param(params, "op")), Shown(Param(params, "cmd")), ret};
    // The signature stays out of the log: with it a reader could send the request again.
    const std::string line = "web API: " + served.mod + "/" + served.op + " " + served.cmd + ": ret " + ret;
    uint64_t answered;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      answered = ++answered_;
      served_.push_back(std::move(served));
      if (served_.size() > kKeptRequests) served_.pop_front();
    }
    if (answered <= kKeptRequests)
      engine::console::Log(line);
    else if (answered % 1000 == 0)
      engine::console::Log("web API: " + std::to_string(answered) + " requests answered (past the first " +
                           std::to_string(kKeptRequests) + ", a line every thousand)");
    res.set_content(body, "application/json; charset=utf-8");
  });
  const int bound = tools::BindPeerServer(*server_, "127.0.0.1", port);
  if (bound <= 0) {
    server_.reset();
    if (port == 0) throw std::runtime_error("the web API found no free port");
    const std::string holder = ListenerOn(port);
    throw std::runtime_error("the web API cannot listen on 127.0.0.1:" + std::to_string(port) +
                             (holder.empty() ? " (in use?)" : ": " + holder + " listens there"));
  }
  port_ = static_cast<uint16_t>(bound);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Stop must find the server running, or it would not end the accept loop.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void WebApi::Stop() {
  if (!server_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
  port_ = 0;
}

std::vector<WebApi::Served> WebApi::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {served_.begin(), served_.end()};
}

}  // namespace varel::standin
