#include "tools/peer_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "tools/tests/dial.h"
#include "tools/waits.h"

namespace varel::tools {
namespace {

using namespace std::chrono_literals;
using PeerClock = std::chrono::steady_clock;

constexpr size_t kBodyBound = 4096;

// A peer server with a small body bound: GET /sound answers "sound", POST /echo its body.
class PeerServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Thousands of connections have both their ends in this process.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < limit.rlim_max && limit.rlim_cur < 16384) {
      limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 16384);
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    getrlimit(RLIMIT_NOFILE, &limit);
    descriptors = limit.rlim_cur;
    Serve({2000ms, kBodyBound});
  }
  void TearDown() override { StopServing(); }

  void Serve(PeerLimits limits) {
    server = NewPeerServer(limits);
    server->Get("/sound", [](const httplib::Request&, httplib::Response& res) { res.set_content("sound", "text/plain"); });
    server->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
    port = BindPeerServer(*server, "127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(1ms);
  }
  void StopServing() {
    server->stop();
    if (thread.joinable()) thread.join();
  }

  int Dial() const { return tools::Dial(port); }

  static bool SendAll(int fd, const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // What arrives on `fd` until its end, or until `until` ends the wait.
  static std::string ReadToEnd(int fd, PeerClock::time_point until, const std::string& stopAt = "") {
    std::string answer;
    char buffer[4096];
    while (stopAt.empty() || answer.find(stopAt) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - PeerClock::now()).count();
      pollfd p{fd, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1) break;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      answer.append(buffer, static_cast<size_t>(n));
    }
    return answer;
  }

  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  rlim_t descriptors = 0;
};

std::string Chunked(const std::string& body, size_t piece) {
  std::string out;
  char size[32];
  for (size_t at = 0; at < body.size(); at += piece) {
    const std::string part = body.substr(at, piece);
    snprintf(size, sizeof size, "%zx\r\n", part.size());
    out += size + part + "\r\n";
  }
  return out + "0\r\n\r\n";
}

// The server takes a request in as its bytes come, in whatever pieces, and serves it once it is whole: by its
// length, in chunks or up to the sender's close; a request past a bound is refused for the bound.
TEST_F(PeerServerTest, RequestsAreTakenInAsTheyArriveAndBoundsAreKept) {
  const std::string big(kBodyBound + 1, 'b');
  std::string longHead = "GET /sound HTTP/1.1\r\nHost: x\r\n";
  while (longHead.size() <= 64 * 1024) longHead += "X-Filler: " + std::string(1000, 'f') + "\r\n";
  longHead += "\r\n";
  const struct {
    const char* name;
    std::string request;
    bool close;  // the sender closes its side once the request is sent
    const char* status;
    std::string body;
  } cases[] = {
      {"a GET", "GET /sound HTTP/1.1\r\nHost: x\r\n\r\n", false, "200", "sound"},
      {"a body by its length", "POST /echo HTTP/1.1\r\nHost: x\r\ncontent-length: 5\r\n\r\nhello", false, "200",
       "hello"},
      {"a body in chunks", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked("hello world", 3),
       false, "200", "hello world"},
      {"a body up to the close", "POST /echo HTTP/1.1\r\nHost: x\r\n\r\nup to the close", true, "200",
       "up to the close"},
      {"a length past the bound", "POST /echo HTTP/1.1\r\nContent-Length: 4097\r\n\r\n" + big, false, "413", ""},
      {"chunks past the bound", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(big, 1000),
       false, "413", ""},
      {"a chunk past the bound", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nffffff\r\nbbb", false,
       "413", ""},
      {"a close past the bound", "POST /echo HTTP/1.1\r\n\r\n" + big, true, "413", ""},
      {"a head past 64 KiB", longHead, false, "431", ""},
  };
  for (const auto& c : cases) {
    const int fd = Dial();
    ASSERT_GE(fd, 0) << c.name;
    // In three pieces, the second cutting the head.
    const size_t cuts[] = {0, std::min<size_t>(20, c.request.size()), c.request.size() / 2 + 10, c.request.size()};
    bool sent = true;
    for (int i = 0; i < 3 && sent; ++i) {
      if (cuts[i + 1] > cuts[i]) sent = SendAll(fd, c.request.substr(cuts[i], cuts[i + 1] - cuts[i]));
      std::this_thread::sleep_for(20ms);
    }
    if (c.close) shutdown(fd, SHUT_WR);
    const std::string answer = ReadToEnd(fd, PeerClock::now() + varel::testing::kMustCome);
    close(fd);
    EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.name << ": " << answer.substr(0, 60);
    if (!c.body.empty()) {
      EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), c.body) << c.name;
    }
  }
}

// A client that asks to be told to go on before its body hears so once, and is answered once the body is in.
TEST_F(PeerServerTest, ABodyAwaitingLeaveToGoOnIsToldOnce) {
  const int fd = Dial();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, "POST /echo HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n"));
  const std::string interim = ReadToEnd(fd, PeerClock::now() + varel::testing::kMustCome, "\r\n\r\n");
  EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(SendAll(fd, "hello"));
  const std::string answer = ReadToEnd(fd, PeerClock::now() + varel::testing::kMustCome);
  close(fd);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 60);
  EXPECT_EQ(answer.find("100 Continue"), std::string::npos);
  EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "hello");
}

// Thousands of connections that are slow to send (nothing, part of a head, part of a body) or slow to go (a
// whole request whose answer is never read) hold no worker while they wait: sound requests are answered at
// once, the slow ones are cut at their deadline, and the whole one has its answer.
TEST_F(PeerServerTest, SoundRequestsAreAnsweredWhileThousandsOfConnectionsAreSlow) {
  const int count = static_cast<int>(std::min<rlim_t>(2000, descriptors > 400 ? (descriptors - 200) / 2 : 100));
  const std::string partial[] = {
      "",
      "GET /sound HTTP/1.1\r\nX-Slow: ",
      "POST /echo HTTP/1.1\r\nContent-Length: 100\r\n\r\nten bytes.",
      "GET /sound HTTP/1.1\r\n\r\n",
  };
  std::vector<int> slow;
  const auto opened = PeerClock::now();
  for (int i = 0; i < count; ++i) {
    const int fd = Dial();
    ASSERT_GE(fd, 0) << "connection " << i;
    slow.push_back(fd);
    ASSERT_TRUE(SendAll(fd, partial[i % 4]));
  }

  // A worker held by a slow connection would leave them waiting for its cut, batch after batch of thousands:
  // past the wait for what must come.
  std::atomic<int> served{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 8; ++i)
    clients.emplace_back([&] {
      for (int j = 0; j < 4; ++j) {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(varel::testing::kMustCome);
        client.set_read_timeout(varel::testing::kMustCome);
        auto res = client.Get("/sound");
        if (res && res->status == 200 && res->body == "sound") ++served;
      }
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(served, 32) << "beside " << count << " slow connections";

  // Cut at their deadline (2 s from their start), unanswered; the whole request answered.
  for (int i = 0; i < 4; ++i) {
    const std::string answer =
        ReadToEnd(slow[static_cast<size_t>(i)], PeerClock::now() + varel::testing::kMustCome);
    if (i == 3) {
      EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 60);
    } else {
      EXPECT_EQ(answer, "") << "connection " << i;
      EXPECT_LT(PeerClock::now() - opened, varel::testing::kMustCome) << "connection " << i << " was not cut";
    }
  }
  for (int fd : slow) close(fd);
}

// Connections that come and go by the thousand, and answered ones that stay open unread, fill the room for
// connections again and again: the lingering ones make room before a request still coming in is cut, and what
// has come in is taken first, so that every sound request is answered through the flood.
TEST_F(PeerServerTest, SoundRequestsAreAnsweredThroughAConnectionFlood) {
  StopServing();
  Serve({2000ms, kBodyBound, 64});
  std::atomic<bool> flooding{true};
  std::atomic<long> opened{0};
  std::vector<std::thread> flood;
  for (int t = 0; t < 4; ++t)
    flood.emplace_back([&, t] {
      std::deque<int> held;
      // Paced at what this build takes in: past that, connects wait in the listener's queue whatever the server
      // does with those it took.
      auto next = PeerClock::now();
      for (int n = 0; flooding && n < 20000; ++n, next += 1ms) {
        std::this_thread::sleep_until(next);
        const int fd = Dial();
        if (fd < 0) continue;
        ++opened;
        if (t % 2 == 0) {  // opened and dropped
          close(fd);
          continue;
        }
        // A whole request whose answer is never read: its connection lingers after the answer.
        SendAll(fd, "GET /sound HTTP/1.1\r\n\r\n");
        held.push_back(fd);
        if (held.size() > 200) {
          close(held.front());
          held.pop_front();
        }
      }
      for (int fd : held) close(fd);
    });
  std::this_thread::sleep_for(200ms);
  int asked = 0, served = 0;
  // Asked through the flood's first thousands of connections, however long they take to come.
  for (const auto until = PeerClock::now() + varel::testing::kMustCome;
       (asked < 50 || opened.load() <= 2000) && PeerClock::now() < until; ++asked) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(varel::testing::kMustCome);
    client.set_read_timeout(varel::testing::kMustCome);
    auto res = client.Get("/sound");
    if (res && res->status == 200 && res->body == "sound") ++served;
    std::this_thread::sleep_for(20ms);
  }
  flooding = false;
  for (auto& t : flood) t.join();
  EXPECT_EQ(served, asked) << "beside " << opened << " connections of the flood";
  EXPECT_GT(opened.load(), 2000);
}

}  // namespace
}  // namespace varel::tools
