#include "tools/standin/web_api.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/crypto/crypto.h"

namespace varel::standin {

namespace {

constexpr const char* kGiftCmd = "100001";

std::string Param(const std::multimap<std::string, std::string>& params, const std::string& name) {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

}  // namespace

WebApiSettings WebApiFromSettingsFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the game settings " + path);
  try {
    const nlohmann::json settings = nlohmann::json::parse(in);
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
  nlohmann::json answer;
  if (Param(params, "key") != expected || Param(params, "randnum").empty()) {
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
  server_ = std::make_unique<httplib::Server>();
  // One request per connection: an idle keep-alive would hold Stop for its time-out.
  server_->set_keep_alive_max_count(1);
  server_->set_keep_alive_timeout(2);
  // The port is ours alone (the library's default would share it with any other listener that asks): a
  // second stand-in on the same port is told so rather than splitting the requests with the first.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  server_->Get("/openapi.php", [this](const httplib::Request& req, httplib::Response& res) {
    std::multimap<std::string, std::string> params(req.params.begin(), req.params.end());
    auto [ret, body] = Answer(params);
    Served served{Param(params, "mod"), Param(params, "op"), Param(params, "cmd"), ret};
    // The signature stays out of the log: with it a reader could send the request again.
    engine::console::Log("web API: " + served.mod + "/" + served.op + " " + served.cmd + ": ret " + ret);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      served_.push_back(std::move(served));
    }
    res.set_content(body, "application/json; charset=utf-8");
  });
  int bound = -1;
  if (port == 0) {
    bound = server_->bind_to_any_port("127.0.0.1");
  } else if (server_->bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  if (bound <= 0) {
    server_.reset();
    throw std::runtime_error(port == 0 ? "the web API found no free port"
                                       : "the web API cannot listen on 127.0.0.1:" + std::to_string(port));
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
  return served_;
}

}  // namespace varel::standin
