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

  httplib::Result Get(const std::string& path) {
    httplib::Client client("127.0.0.1", host->port());
    client.set_connection_timeout(2s);
    client.set_read_timeout(2s);
    return client.Get(path.c_str());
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
