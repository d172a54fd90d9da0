#include "tools/content_host.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace varel::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A host serving a folder of the test's own, beside a file of the same folder's parent that it must not show.
class ContentHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "plain.txt") << "plain";
    std::ofstream(root / "secret.txt") << "secret";
    host = std::make_unique<ContentHost>(folder.string());
    host->Start();
  }
  void TearDown() override {
    host.reset();
    fs::remove_all(root);
  }

  httplib::Result Get(const std::string& path) { return Get(*host, path); }
  static httplib::Result Get(const ContentHost& on, const std::string& path) {
    httplib::Client client("127.0.0.1", on.port());
    client.set_connection_timeout(2s);
    client.set_read_timeout(2s);
    return client.Get(path.c_str());
  }
  static httplib::Result Post(const ContentHost& on, const std::string& path, const std::string& body) {
    httplib::Client client("127.0.0.1", on.port());
    client.set_connection_timeout(2s);
    client.set_read_timeout(2s);
    return client.Post(path.c_str(), body, "application/octet-stream");
  }

  // A connection that sends nothing.
  int ConnectIdle() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(host->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  }

  fs::path root = fs::path(::testing::TempDir()) / ("content_host_" + std::to_string(getpid()));
  fs::path folder = root / "served";
  std::unique_ptr<ContentHost> host;
};

TEST_F(ContentHostTest, LinksLeadingOutOfTheFolderAreNotFollowed) {
  fs::create_symlink(root / "secret.txt", folder / "out.txt");
  fs::create_symlink("../secret.txt", folder / "relative.txt");
  fs::create_directory_symlink(root, folder / "up");
  fs::create_symlink("../plain.txt", folder / "sub" / "in.txt");
  const struct {
    const char* path;
    int status;
    const char* body;
  } cases[] = {
      {"/plain.txt", 200, "plain"},  {"/sub/in.txt", 200, "plain"},   {"/out.txt", 404, ""},
      {"/relative.txt", 404, ""},    {"/up/secret.txt", 404, ""},     {"/missing.txt", 404, ""},
  };
  for (const auto& c : cases) {
    auto res = Get(c.path);
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.path;
    if (c.status == 200) {
      EXPECT_EQ(res->body, c.body) << c.path;
    }
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << c.path;
  }
}

TEST_F(ContentHostTest, APathWithAControlByteIsRefused) {
  // The bytes before the control byte name a file: it must not be served for the longer name.
  const struct {
    const char* path;
    int status;
  } cases[] = {
      {"/plain.txt%00.png", 400}, {"/plain.txt%00", 400}, {"/plain.txt%01", 400}, {"/plain.txt%0a", 400},
      {"/plain.txt%0D", 400},     {"/plain.txt%1f", 400}, {"/plain.txt%7f", 400}, {"/sub%00/../plain.txt", 400},
      {"/plain.txt", 200},        {"/plain.txt%20", 404}, {"/plain.txt%80", 404},
  };
  for (const auto& c : cases) {
    auto res = Get(c.path);
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.path;
    EXPECT_EQ(res->body == "plain", c.status == 200) << c.path;
    auto posted = Post(*host, c.path, "upload");
    ASSERT_TRUE(posted) << c.path;
    EXPECT_EQ(posted->status, c.status == 400 ? 400 : 200) << c.path;
  }
}

TEST_F(ContentHostTest, TheLogKeepsTheLatestRequestsAndCountsTheRest) {
  ContentHost few(folder.string(), {3, size_t{1} << 20});
  few.Start();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Get(few, "/plain.txt?n=" + std::to_string(i)));
  auto log = few.Log();
  ASSERT_EQ(log.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(log[i].target, "/plain.txt?n=" + std::to_string(7 + i));
  EXPECT_EQ(few.Dropped(), 7u);
  few.ClearLog();
  EXPECT_TRUE(few.Log().empty());
  EXPECT_EQ(few.Dropped(), 0u);

  // Uploads count by their bytes; one larger than the whole bound is still kept as the newest.
  ContentHost small(folder.string(), {100, 2000});
  small.Start();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(Post(small, "/up", std::string(600, static_cast<char>('a' + i))));
  log = small.Log();
  size_t bytes = 0;
  for (const auto& entry : log) bytes += entry.Size();
  EXPECT_LE(bytes, 2000u);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.back().body, std::string(600, 'f'));
  EXPECT_EQ(log.size() + small.Dropped(), 6u);
  ASSERT_TRUE(Post(small, "/up", std::string(5000, 'z')));
  log = small.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.front().body, std::string(5000, 'z'));
  EXPECT_EQ(small.Dropped(), 6u);
}

TEST_F(ContentHostTest, IdleConnectionsHoldUpNoOtherRequest) {
  // More connections that send nothing than a pool of a thread per core has threads, opened first.
  const int idleCount = 2 * static_cast<int>(std::max(8u, std::thread::hardware_concurrency()));
  std::vector<int> idle;
  for (int i = 0; i < idleCount; ++i) idle.push_back(ConnectIdle());
  const auto start = Clock::now();
  std::atomic<int> served{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 32; ++i)
    clients.emplace_back([&] {
      auto res = Get("/plain.txt");
      if (res && res->status == 200 && res->body == "plain") ++served;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(served, 32);
  EXPECT_LT(Clock::now() - start, 1500ms);
  // An idle connection is let go after a while: its end of the stream arrives.
  pollfd p{idle.front(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 4000), 1);
  char byte;
  EXPECT_EQ(read(idle.front(), &byte, 1), 0);
  for (int fd : idle) close(fd);
}

}  // namespace
}  // namespace varel::tools
