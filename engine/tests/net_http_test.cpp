#include "engine/net/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/loopback.h"

namespace engine::http {
namespace {

// A loopback server that answers the next connection with one fixed text, or never answers.
class OneShotServer {
 public:
  explicit OneShotServer(std::string answer, bool silent = false) : answer_(std::move(answer)) {
    if (!silent) thread_ = std::thread([this] { Serve(); });
  }
  ~OneShotServer() {
    listener_.Close();
    if (thread_.joinable()) thread_.join();
  }
  std::string Url(const std::string& path) const { return listener_.Url(path); }
  std::string request;

 private:
  void Serve() {
    int client = listener_.Accept();
    if (client < 0) return;
    char buf[4096];
    ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n > 0) request.assign(buf, static_cast<size_t>(n));
    ::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    ::close(client);
  }
  varel::testing::LoopbackListener listener_;
  std::string answer_;
  std::thread thread_;
};

TEST(Http, GetReadsBodiesByLengthOrInChunks) {
  {
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more");
    auto request = Get(server.Url("/NetAssets/Copyright.txt"), 5);
    ASSERT_TRUE(request->Wait(5));
    EXPECT_TRUE(request->result().ok());
    EXPECT_EQ(request->result().body, "hello");
    EXPECT_EQ(server.request.rfind("GET /NetAssets/Copyright.txt HTTP/1.1\r\n", 0), 0u);
  }
  {
    OneShotServer server("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
    auto request = Get(server.Url("/x"), 5);
    ASSERT_TRUE(request->Wait(5));
    EXPECT_EQ(request->result().body, "abcde");
  }
}

TEST(Http, FailuresEndTheRequestWithAReason) {
  OneShotServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  auto notFound = Get(missing.Url("/none"), 5);
  ASSERT_TRUE(notFound->Wait(5));
  EXPECT_FALSE(notFound->result().ok());
  EXPECT_EQ(notFound->result().status, 404);

  for (const char* url : {"https://127.0.0.1/x", "ftp://host/x", "http://", "http://host/a b"}) {
    SCOPED_TRACE(url);
    auto request = Get(url, 1);
    EXPECT_TRUE(request->isDone()) << "refused at once";
    EXPECT_FALSE(request->result().error.empty());
  }
  auto file = Get("file:///nonexistent/varel/file.txt", 1);
  ASSERT_TRUE(file->Wait(5));
  EXPECT_FALSE(file->result().ok());
}

TEST(Http, ASilentHostEndsTheRequestAtItsDeadline) {
  OneShotServer silent("", true);
  auto began = std::chrono::steady_clock::now();
  auto request = Get(silent.Url("/x"), 0.3);
  EXPECT_FALSE(request->Wait(0.05));
  ASSERT_TRUE(request->Wait(3));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_GE(took, 0.25);
  EXPECT_LT(took, 2.0);
  EXPECT_NE(request->result().error.find("timed out"), std::string::npos);
}

TEST(Http, FileUrlsReadTheFileWhole) {
  auto path = std::filesystem::temp_directory_path() / ("varel-http-" + std::to_string(::getpid()) + ".bin");
  std::ofstream(path, std::ios::binary) << std::string("a\0b", 3);
  auto request = Get("file://" + path.string(), 5);
  ASSERT_TRUE(request->Wait(5));
  EXPECT_EQ(request->result().body, std::string("a\0b", 3));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine::http
