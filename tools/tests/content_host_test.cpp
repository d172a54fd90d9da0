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
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// One span of a file is answered 206 with that span and where it lies; several spans (however many), or one
// that cannot be met, 416 with the file's size; an empty file is answered whole. A unit other than bytes is
// ignored (the whole file), and the unit's case does not count. The log keeps the header as it came.
TEST_F(ContentHostTest, ARangeIsAnsweredOneSpanAtATime) {
  std::ofstream(folder / "empty.txt").flush();
  std::string many = "bytes=0-";
  for (int i = 0; i < 999; ++i) many += ",0-";
  const struct {
    const char* path;
    std::string range;
    int status;
    const char* body;
    const char* where;  // the Content-Range, when it is checked
  } cases[] = {
      {"/plain.txt", "", 200, "plain", ""},
      {"/plain.txt", "bytes=0-", 206, "plain", "bytes 0-4/5"},
      {"/plain.txt", "bytes=1-3", 206, "lai", "bytes 1-3/5"},
      {"/plain.txt", "bytes=3-99", 206, "in", "bytes 3-4/5"},
      {"/plain.txt", "bytes=4-4", 206, "n", "bytes 4-4/5"},
      {"/plain.txt", "bytes=-2", 206, "in", "bytes 3-4/5"},
      {"/plain.txt", "bytes=-99", 206, "plain", "bytes 0-4/5"},
      {"/plain.txt", "bytes=5-", 416, "", "bytes */5"},
      {"/plain.txt", "bytes=-0", 416, "", "bytes */5"},
      {"/plain.txt", "bytes=18446744073709551616-", 416, "", "bytes */5"},
      {"/plain.txt", "bytes=0-0,2-2", 416, "", "bytes */5"},
      {"/plain.txt", many, 416, "", "bytes */5"},
      {"/plain.txt", "bytes=3-1", 416, "", "bytes */5"},
      {"/plain.txt", "bytes=x-1", 416, "", "bytes */5"},
      {"/plain.txt", "bytes=0-1", 206, "pl", "bytes 0-1/5"},
      {"/plain.txt", "BYTES=0-1", 206, "pl", "bytes 0-1/5"},
      {"/plain.txt", "Bytes=-2", 206, "in", "bytes 3-4/5"},
      {"/plain.txt", "items=0-1", 200, "plain", ""},
      {"/plain.txt", "lines=0-1", 200, "plain", ""},
      {"/plain.txt", "bytesx=0-1", 200, "plain", ""},
      {"/plain.txt", "0-1", 200, "plain", ""},
      {"/empty.txt", "bytes=0-", 200, "", ""},
      {"/missing.txt", "bytes=0-", 404, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + (" " + c.range.substr(0, 40)));
    httplib::Client client("127.0.0.1", host->port());
    client.set_read_timeout(2s);
    httplib::Headers headers;
    if (!c.range.empty()) headers.emplace("Range", c.range);
    auto res = client.Get(c.path, headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->body, c.body);
    if (c.where) {
      EXPECT_EQ(res->get_header_value("Content-Range"), c.where);
    }
    if (c.status != 404) {
      EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(res->body.size()));
    }
    ASSERT_FALSE(host->Log().empty());
    EXPECT_EQ(host->Log().back().range, c.range);
  }
}

// A file is streamed from disk, never held whole: one far larger than memory is answered at once (four times
// over), many large answers at once arrive whole and right, and many requests of a thousand ranges each are
// refused at once.
TEST_F(ContentHostTest, LargeFilesAndManyRangesAtOnceAreAnsweredWithinABound) {
  // Sparse: it takes no room on disk.
  const uint64_t huge = uint64_t{64} << 30;
  std::ofstream(folder / "huge.bin").flush();
  fs::resize_file(folder / "huge.bin", huge);
  // Bytes that tell each place from its neighbours, past the streaming's buffer many times.
  const size_t large = size_t{24} << 20;
  {
    std::string bytes(large, '\0');
    for (size_t i = 0; i < large; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    std::ofstream(folder / "large.bin", std::ios::binary) << bytes;
  }
  std::string many = "bytes=0-";
  for (int i = 0; i < 999; ++i) many += ",0-";

  std::atomic<int> hugeStarted{0}, largeWhole{0}, manyRefused{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 4; ++i)
    clients.emplace_back([&] {
      httplib::Client client("127.0.0.1", host->port());
      client.set_read_timeout(5s);
      int status = 0;
      std::string length;
      size_t got = 0;
      client.Get(
          "/huge.bin", {{"Range", "bytes=0-"}},
          [&](const httplib::Response& r) {
            status = r.status;
            length = r.get_header_value("Content-Length");
            return true;
          },
          [&](const char* data, size_t n) {
            for (size_t k = 0; k < n; ++k)
              if (data[k] != 0) return false;
            got += n;
            return got < (size_t{1} << 20);  // enough: the client goes
          });
      if (status == 206 && length == std::to_string(huge) && got >= (size_t{1} << 20)) ++hugeStarted;
    });
  for (int i = 0; i < 8; ++i)
    clients.emplace_back([&] {
      httplib::Client client("127.0.0.1", host->port());
      client.set_read_timeout(10s);
      size_t at = 0;
      bool right = true;
      auto res = client.Get("/large.bin", [&](const char* data, size_t n) {
        for (size_t k = 0; k < n; ++k, ++at)
          right = right && data[k] == static_cast<char>((at * 7 + at / 251) & 0xff);
        return true;
      });
      if (res && res->status == 200 && right && at == large) ++largeWhole;
    });
  for (int i = 0; i < 5; ++i)
    clients.emplace_back([&] {
      httplib::Client client("127.0.0.1", host->port());
      client.set_read_timeout(5s);
      auto res = client.Get("/large.bin", {{"Range", many}});
      if (res && res->status == 416 && res->body.empty()) ++manyRefused;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(hugeStarted, 4);
  EXPECT_EQ(largeWhole, 8);
  EXPECT_EQ(manyRefused, 5);
  // The host serves on.
  auto after = Get("/plain.txt");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->body, "plain");
}

}  // namespace
}  // namespace varel::tools
