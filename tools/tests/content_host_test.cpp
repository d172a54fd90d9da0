#include "tools/content_host.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/tests/dial.h"
#include "tools/waits.h"

namespace varel::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

httplib::Result Get(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(varel::testing::kMustCome);
  client.set_read_timeout(varel::testing::kMustCome);
  return client.Get(path.c_str());
}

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

  httplib::Result Get(const std::string& path) { return tools::Get(host->port(), path); }
  static httplib::Result Get(const ContentHost& on, const std::string& path) { return tools::Get(on.port(), path); }
  static httplib::Result Post(const ContentHost& on, const std::string& path, const std::string& body) {
    httplib::Client client("127.0.0.1", on.port());
    client.set_connection_timeout(varel::testing::kMustCome);
    client.set_read_timeout(varel::testing::kMustCome);
    return client.Post(path.c_str(), body, "application/octet-stream");
  }

  // A connection that sends nothing.
  int ConnectIdle() {
    const int fd = Dial(host->port());
    EXPECT_GE(fd, 0);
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
  std::atomic<int> served{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 32; ++i)
    clients.emplace_back([&] {
      auto res = Get("/plain.txt");
      if (res && res->status == 200 && res->body == "plain") ++served;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(served, 32);
  // Served while the idle ones are held: none of them has been let go yet (their deadline is seconds away).
  size_t held = 0;
  for (int fd : idle) {
    pollfd q{fd, POLLIN, 0};
    if (poll(&q, 1, 0) == 0) ++held;
  }
  EXPECT_EQ(held, idle.size()) << "the requests waited for the idle ones to be let go";
  // An idle connection is let go after a while: its end of the stream arrives.
  pollfd p{idle.front(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, static_cast<int>(std::chrono::milliseconds(varel::testing::kMustCome).count())), 1);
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
    client.set_read_timeout(varel::testing::kMustCome);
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
      client.set_read_timeout(varel::testing::kMustCome);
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
      client.set_read_timeout(varel::testing::kMustCome);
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
      client.set_read_timeout(varel::testing::kMustCome);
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

// A content host in a process of its own, whose descriptors are bounded at `spare` past the few it holds before
// it starts: the test's own connections do not count against them.
struct ChildOptions {
  int spare = 96;
  // Every descriptor the host leaves free is taken, as though the process's other work held them, until Release.
  bool fill = false;
  // A path whose answer never comes.
  std::string stall;
  // The host runs as no one in particular (root reads any file); its port is -1 unless it reaches the folder
  // and cannot read Copyright.txt.
  bool unprivileged = false;
};

class HostInChild {
 public:
  HostInChild(const fs::path& folder, const ChildOptions& options) {
    int down[2], up[2];
    if (pipe2(down, O_CLOEXEC) != 0 || pipe2(up, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Only the pipes stay, at 3 and 4.
      dup2(down[0], 100);
      dup2(up[1], 101);
      dup2(100, 3);
      dup2(101, 4);
      close_range(5, ~0U, 0);
      _exit(Child(folder, options));
    }
    close(down[0]);
    close(up[1]);
    down_ = down[1];
    up_ = up[0];
    if (pid_ < 0 || read(up_, &port_, sizeof port_) != sizeof port_) port_ = 0;
  }
  ~HostInChild() {
    if (down_ >= 0) close(down_);
    if (up_ >= 0) close(up_);
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  HostInChild(const HostInChild&) = delete;
  HostInChild& operator=(const HostInChild&) = delete;

  // The port, 0 when the host did not start, -1 when it runs with more rights than asked.
  int port() const { return port_; }
  // The taken descriptors are let go.
  bool Release() {
    char ack = 0;
    return write(down_, "r", 1) == 1 && read(up_, &ack, 1) == 1;
  }

 private:
  static int Child(const fs::path& folder, const ChildOptions& options) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(5 + options.spare);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
    if (options.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 1;
    int port = 0;
    {
      ContentHost host(folder.string());
      if (!options.stall.empty()) host.SetFault(options.stall, ContentHost::Fault::Stall);
      try {
        port = host.Start();
      } catch (const std::exception&) {
      }
      // The case wants a folder the host reaches and a file in it that it cannot read.
      if (options.unprivileged) {
        const int fd = open((folder / "Copyright.txt").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) close(fd);
        if (fd >= 0 || access(folder.c_str(), R_OK | X_OK) != 0) port = -1;
      }
      std::vector<int> taken;
      // Again until a pass finds none: the host's threads, starting, may hold some a moment.
      if (options.fill)
        for (size_t found = 1; found > 0; std::this_thread::sleep_for(20ms)) {
          found = 0;
          for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0; ++found) taken.push_back(fd);
        }
      if (write(4, &port, sizeof port) != sizeof port) return 1;
      for (char command; read(3, &command, 1) == 1;) {
        for (int fd : taken) close(fd);
        taken.clear();
        if (write(4, "k", 1) != 1) return 1;
      }
      for (int fd : taken) close(fd);
    }
    return 0;
  }

  pid_t pid_ = -1;
  int down_ = -1, up_ = -1;
  int port_ = 0;
};

// No host runs in the test's own process: a child is forked from it, which wants no other thread about.
class ContentHostUnderLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(folder);
    // A host that runs as no one in particular reaches the folder whatever the umask.
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    for (const auto& dir : {root, folder}) fs::permissions(dir, open);
    std::ofstream(folder / "Copyright.txt") << "copyright";
  }
  void TearDown() override { fs::remove_all(root); }

  // Whether an answer is the file's, or a busy host's that says when to come again.
  static ::testing::AssertionResult FileOrBusy(const httplib::Result& res) {
    if (!res) return ::testing::AssertionFailure() << "no answer: " << httplib::to_string(res.error());
    if (res->status == 200 && res->body == "copyright") return ::testing::AssertionSuccess();
    if (res->status == 503 && res->get_header_value("Retry-After") == "1") return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << res->status << " " << res->body;
  }

  fs::path root = fs::path(::testing::TempDir()) / ("content_host_load_" + std::to_string(getpid()));
  fs::path folder = root / "served";
};

// A file that is there but cannot be opened is not missing: 503 with when to come again, never 404. A file
// that is not there is 404, and the file is served once it can be opened.
TEST_F(ContentHostUnderLoadTest, AFileThatCannotBeOpenedIsBusyNotMissing) {
  fs::permissions(folder / "Copyright.txt", fs::perms::none);
  ChildOptions options;
  options.unprivileged = true;
  HostInChild child(folder, options);
  if (child.port() < 0) GTEST_SKIP() << "no host here reaches the folder and is kept from one of its files";
  ASSERT_GT(child.port(), 0);
  auto res = Get(child.port(), "/Copyright.txt");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 503);
  EXPECT_EQ(res->get_header_value("Retry-After"), "1");
  res = Get(child.port(), "/missing.txt");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 404);
  fs::permissions(folder / "Copyright.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  res = Get(child.port(), "/Copyright.txt");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "copyright");
}

// With no descriptor left to the process, a connection is still answered (busy) at once rather than left in
// the listener's queue, and served once descriptors are free again.
TEST_F(ContentHostUnderLoadTest, AConnectionIsAnsweredWhenNoDescriptorIsLeft) {
  ChildOptions options;
  options.fill = true;
  HostInChild child(folder, options);
  ASSERT_GT(child.port(), 0);
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    auto res = Get(child.port(), "/Copyright.txt");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(res->get_header_value("Retry-After"), "1");
    EXPECT_LT(Clock::now() - start, varel::testing::kMustCome) << "left in the listener's queue";
  }
  ASSERT_TRUE(child.Release());
  auto res = Get(child.port(), "/Copyright.txt");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "copyright");
}

// Requests whose answers do not come hold every connection the host has room for: a new one is told at once to
// come again, not left to wait in the listener's queue while the descriptors run out.
TEST_F(ContentHostUnderLoadTest, ANewConnectionIsToldToComeAgainWhenEveryOneHeldIsServed) {
  std::ofstream(folder / "stall.txt") << "stall";
  ChildOptions options;
  options.stall = "/stall.txt";
  HostInChild child(folder, options);
  ASSERT_GT(child.port(), 0);
  std::vector<int> stalled;
  for (int i = 0; i < 96; ++i) {
    const int fd = Dial(child.port());
    ASSERT_GE(fd, 0);
    const std::string request = "GET /stall.txt HTTP/1.1\r\n\r\n";
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    stalled.push_back(fd);
  }
  // Those past the room are told so at once; the rest wait on.
  int told = 0;
  for (const auto until = Clock::now() + varel::testing::kMustCome; told == 0 && Clock::now() < until;) {
    std::this_thread::sleep_for(100ms);
    for (int fd : stalled) {
      char answer[64] = {};
      if (recv(fd, answer, sizeof answer - 1, MSG_DONTWAIT) > 0 &&
          std::string(answer).rfind("HTTP/1.1 503", 0) == 0)
        ++told;
    }
  }
  EXPECT_GT(told, 0);
  EXPECT_LT(told, 96);
  const auto start = Clock::now();
  EXPECT_TRUE(FileOrBusy(Get(child.port(), "/Copyright.txt")));
  EXPECT_LT(Clock::now() - start, varel::testing::kMustCome) << "left in the listener's queue";
  for (int fd : stalled) close(fd);
}

// Whole requests whose senders go at once and requests that never end, from more connections than the host has
// descriptors: the host sheds them before it runs out, so that a sound request gets the file or a 503, never a
// 404 or no answer, most get the file, and it serves on after the flood.
TEST_F(ContentHostUnderLoadTest, AFloodGetsTheFileOrBusyNeverMissing) {
  ChildOptions options;
  options.spare = 48;
  HostInChild child(folder, options);
  ASSERT_GT(child.port(), 0);
  const int port = child.port();
  std::atomic<bool> flooding{true};
  std::vector<std::thread> flood;
  for (int t = 0; t < 3; ++t)
    flood.emplace_back([&] {
      // Paced at what the host takes in: past that, connects wait in the listener's queue whatever it does.
      for (auto next = Clock::now(); flooding; next += 4ms) {
        std::this_thread::sleep_until(next);
        const int fd = Dial(port);
        if (fd < 0) continue;
        const std::string request = "GET /Copyright.txt HTTP/1.1\r\n\r\n";
        [[maybe_unused]] const ssize_t n = send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        close(fd);
      }
    });
  flood.emplace_back([&] {
    std::deque<int> held;
    while (flooding) {
      const int fd = Dial(port);
      if (fd < 0) continue;
      const std::string partial = "GET /Copyright.txt HTTP/1.1\r\nX-Slow: ";
      [[maybe_unused]] const ssize_t n = send(fd, partial.data(), partial.size(), MSG_NOSIGNAL);
      held.push_back(fd);
      if (held.size() > 64) {
        close(held.front());
        held.pop_front();
      }
      std::this_thread::sleep_for(1ms);
    }
    for (int fd : held) close(fd);
  });
  std::this_thread::sleep_for(100ms);
  int asked = 0, served = 0;
  for (; asked < 100; ++asked) {
    auto res = Get(port, "/Copyright.txt");
    EXPECT_TRUE(FileOrBusy(res)) << "request " << asked;
    served += res && res->status == 200;
    std::this_thread::sleep_for(10ms);
  }
  flooding = false;
  for (auto& t : flood) t.join();
  // Room is kept for the files: a host whose descriptors ran out would only say it is busy.
  EXPECT_GE(served * 4, asked * 3) << served << " of " << asked << " served";
  // What the flood left in the host's hands goes within a while.
  auto res = Get(port, "/Copyright.txt");
  for (const auto until = Clock::now() + varel::testing::kMustCome;
       res && res->status == 503 && Clock::now() < until;) {
    std::this_thread::sleep_for(10ms);
    res = Get(port, "/Copyright.txt");
  }
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "copyright");
}

// The address is written only to a regular file (through a link to one too), and whatever else is in its place
// (a FIFO with or without a reader, a socket, a device, a folder) is refused at once, naming it.
TEST(AddressFile, OnlyARegularFileIsWrittenAndNothingWaits) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("address_file_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const fs::path fifo = dir / "fifo", read_fifo = dir / "read-fifo", socket = dir / "socket";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(read_fifo.c_str(), 0600), 0);
  const int reader = ::open(read_fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::ofstream(dir / "old") << "an older and longer address\n";
  fs::create_symlink(dir / "old", dir / "link");
  fs::create_symlink(fifo, dir / "link-to-fifo");
  const struct {
    fs::path file;
    std::string why;  // empty: written
  } cases[] = {
      {dir / "new", ""},
      {dir / "old", ""},
      {dir / "link", ""},
      {fifo, "it is a FIFO, not a regular file"},
      {read_fifo, "it is a FIFO, not a regular file"},
      {dir / "link-to-fifo", "it is a FIFO, not a regular file"},
      {socket, "it is a socket, not a regular file"},
      {"/dev/null", "it is a character device, not a regular file"},
      {dir, "Is a directory"},
      {dir / "none" / "url", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(WriteAddressFile(c.file, "http://127.0.0.1:1"), c.why);
    if (c.why.empty()) EXPECT_EQ(read(c.file), "http://127.0.0.1:1\n");
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing reached the FIFO's reader";
  ::close(reader);
  ::close(sock);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace varel::tools
