/*
 * Checks threads with stop flags, loopback TCP sockets and GUID texts against the real operating
 * system. Blocking calls are ended from a helper thread after a short sleep, and the time taken is
 * compared with a bound. That bound, kMustCome, is half of kCutShort, so a wait that ran its full
 * length would fail the check. Helper threads are joined before the locals they refer to go.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>

#include "engine/base/log.h"
#include "engine/sys/guid.h"
#include "engine/sys/socket.h"
#include "engine/sys/thread.h"
#include "tools/waits.h"

namespace engine::sys {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using varel::testing::kMustCome;
// A wait that something cuts short: far longer than the wait for what must come, which bounds it.
constexpr auto kCutShort = 2 * kMustCome;

TEST(SysThread, MadeThenStartedUnderItsNameAndStoppedFromOutside) {
  std::promise<std::string> seenName;
  std::atomic<int> passes{0};
  Thread t("updateThread", [&](StopFlag& stop) {
    // Linux thread names hold at most 15 characters and a terminating zero, so the name used here
    // fits.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    seenName.set_value(name);
    while (stop.SleepFor(1ms)) ++passes;
  });
  EXPECT_FALSE(t.Started());
  EXPECT_FALSE(t.Running());
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(passes, 0) << "a made thread runs nothing before Start";
  t.Start();
  // Blocks until the body has run its first lines, so the Running check below cannot come too
  // early.
  EXPECT_EQ(seenName.get_future().get(), "updateThread");
  EXPECT_TRUE(t.Running());
  // The body loops until its flag is set, so Join without this request would not return.
  t.RequestStop();
  t.Join();
  EXPECT_FALSE(t.Running());
  EXPECT_TRUE(t.StopRequested());
}

TEST(SysThread, StopCutsALongSleepShort) {
  StopFlag flag;
  // True means the whole time was slept and false means stopped, which lets thread bodies use the
  // call as their loop condition.
  EXPECT_TRUE(flag.SleepFor(1ms));
  std::thread stopper([&] {
    std::this_thread::sleep_for(20ms);
    flag.Stop();
  });
  auto start = Clock::now();
  EXPECT_FALSE(flag.SleepFor(kCutShort));
  // An uninterrupted sleep would take twice this bound.
  EXPECT_LT(Clock::now() - start, kMustCome);
  stopper.join();
  EXPECT_FALSE(flag.SleepFor(kCutShort)) << "a stopped flag does not sleep at all";
}

TEST(SysThread, DestroyingARunningThreadStopsAndJoinsIt) {
  std::atomic<bool> ended{false};
  {
    Thread t("readThread", [&](StopFlag& stop) {
      while (stop.SleepFor(1ms)) {
      }
      // Set after the loop. Seeing it true right after the scope shows that the destructor both
      // stopped the body and waited for it to finish.
      ended = true;
    });
    t.Start();
  }
  EXPECT_TRUE(ended);
}

TEST(SysThread, AbandonedThreadRunsOutOnItsOwnWithItsStateAlive) {
  // The body holds its own references to both promises, so they last as long as the abandoned
  // thread needs them.
  auto release = std::make_shared<std::promise<void>>();
  auto done = std::make_shared<std::promise<bool>>();
  Thread t("networkThread", [release, done, gate = release->get_future().share()](StopFlag& stop) {
    gate.wait();  // stands for a blocking connect that the abandon cannot cut short
    done->set_value(stop.Stopped());
  });
  t.Start();
  // Taken before Abandon, so that the flag can still be read once the thread object has let go.
  auto flag = t.Flag();
  t.Abandon();
  EXPECT_FALSE(t.Started());
  EXPECT_TRUE(flag->Stopped());
  auto result = done->get_future();
  // Only now can the body go on, long after the stop was set, and report what it sees.
  release->set_value();
  EXPECT_TRUE(result.get()) << "the abandoned body sees its stop flag once it gets going again";
}

TEST(SysThread, AnEscapingExceptionIsLoggedAndEndsTheThread) {
  LogCapture log;
  // An exception that leaves a thread's entry function would end the whole process, so it has to
  // be caught inside the thread and logged.
  Thread t("writeThread", [](StopFlag&) { throw std::runtime_error("boom"); });
  t.Start();
  t.Join();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "writeThread"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

// A connected pair over the loopback listener.
struct Pair {
  TcpListener listener = TcpListener::Loopback();
  TcpSocket client;
  TcpSocket server;
  Pair() {
    // One thread can do both ends: the system completes the handshake and queues the connection
    // before Accept is called.
    client = TcpSocket::Connect("127.0.0.1", listener.Port(), kMustCome);
    server = listener.Accept(kMustCome);
  }
};

TEST(SysSocket, ListenerTakesAFreeLoopbackPortAndConnectsByName) {
  TcpListener listener = TcpListener::Loopback();
  ASSERT_NE(listener.Port(), 0);
  TcpSocket client = TcpSocket::Connect("localhost", listener.Port(), kMustCome);
  TcpSocket server = listener.Accept(kMustCome);
  ASSERT_TRUE(server.IsOpen());
  EXPECT_TRUE(client.IsOpen());
  // Running out of time gives a closed socket and not an exception.
  EXPECT_FALSE(listener.Accept(10ms).IsOpen()) << "no second connection: the wait runs out";
}

TEST(SysSocket, ExactReadsAndWholeWritesCarryLargeBuffersIntact) {
  Pair p;
  std::vector<uint8_t> sent(1 << 20);
  // The bytes start 7, 38, 69 and run through all 256 values before they repeat, so a lost or
  // shifted byte shows up in the comparison.
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 31 + 7);
  // Larger than the socket buffers, so the write finishes only as the reader takes its share.
  std::thread writer([&] { p.client.WriteAll(sent.data(), sent.size()); });
  std::vector<uint8_t> got(sent.size());
  // Split like a short header and its body: the second read must go on exactly where the first
  // ended.
  p.server.ReadExact(got.data(), 4);
  p.server.ReadExact(got.data() + 4, got.size() - 4);
  writer.join();
  EXPECT_EQ(got, sent);
}

TEST(SysSocket, DataAvailableSeesBytesAndThePeersClose) {
  Pair p;
  EXPECT_FALSE(p.server.DataAvailable());
  p.client.WriteAll("ab", 2);
  EXPECT_TRUE(p.server.DataAvailable(kMustCome));
  char two[2];
  p.server.ReadExact(two, 2);
  EXPECT_FALSE(p.server.DataAvailable());
  p.client.Close();
  // True means that a read would not block, so it also covers the end of the stream, where no byte
  // is left.
  EXPECT_TRUE(p.server.DataAvailable(kMustCome)) << "the end of the stream must reach the reader";
  EXPECT_THROW(p.server.ReadExact(two, 1), PeerClosedError);
}

TEST(SysSocket, PeerClosingInTheMiddleOfAReadFailsItAtOnce) {
  Pair p;
  // Three of the ten bytes wanted, so the reader gets part of its data and then blocks until the
  // close.
  p.client.WriteAll("abc", 3);
  std::thread closer([&] {
    std::this_thread::sleep_for(20ms);
    p.client.Close();
  });
  char buffer[10];
  auto start = Clock::now();
  EXPECT_THROW(p.server.ReadExact(buffer, sizeof buffer), PeerClosedError);
  EXPECT_LT(Clock::now() - start, kMustCome);
  closer.join();
}

TEST(SysSocket, ShutdownFromAnotherThreadEndsABlockedRead) {
  Pair p;
  std::promise<std::string> outcome;
  std::thread reader([&] {
    char buffer[4];
    try {
      p.server.ReadExact(buffer, sizeof buffer);
      outcome.set_value("returned");
    } catch (const PeerClosedError&) {
      outcome.set_value("peer closed");
    } catch (const SocketError&) {
      outcome.set_value("socket error");
    }
  });
  // Gives the reader time to block in its read before the socket is shut down under it.
  std::this_thread::sleep_for(20ms);
  p.server.Shutdown();
  auto result = outcome.get_future();
  // Waits with a limit, so a read that stays blocked fails the test here instead of hanging in
  // get().
  ASSERT_EQ(result.wait_for(kMustCome), std::future_status::ready);
  EXPECT_EQ(result.get(), "socket error") << "our own close is not the peer's";
  reader.join();
  EXPECT_FALSE(p.server.IsOpen());
  EXPECT_THROW(p.server.WriteAll("x", 1), SocketError);
}

TEST(SysSocket, WritingToAClosedPeerFailsWithoutASignal) {
  Pair p;
  p.server.Close();
  std::vector<char> chunk(64 * 1024, 'x');
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) p.client.WriteAll(chunk.data(), chunk.size());
      },
      SocketError);
}

TEST(SysSocket, ConnectFailures) {
  // A port nobody listens on: refused at once.
  uint16_t port;
  {
    TcpListener gone = TcpListener::Loopback();
    // The listener closes at the end of this scope, which leaves a port number that was free a
    // moment ago.
    port = gone.Port();
  }
  auto start = Clock::now();
  EXPECT_THROW(TcpSocket::Connect("127.0.0.1", port, kCutShort), SocketError);
  EXPECT_LT(Clock::now() - start, kMustCome) << "not its time-out";
  EXPECT_THROW(TcpSocket::Connect("no such host.invalid", 80, kMustCome), SocketError);

  // A listener whose accept queue is full drops further handshakes, so the connect runs into its time-out,
  // or ends early when its stop flag is set.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at 0, so the system picks a free one; getsockname reads it back below.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(fd, 0), 0);
  socklen_t len = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &len);
  const uint16_t full = ntohs(address.sin_port);
  // Keeps the connections that got through open, so that they go on filling the queue nobody
  // accepts from.
  std::vector<TcpSocket> fillers;
  // How many connections fit is up to the system, so failures to connect are expected here and
  // ignored.
  for (int i = 0; i < 4; ++i) {
    try {
      fillers.push_back(TcpSocket::Connect("127.0.0.1", full, 100ms));
    } catch (const SocketError&) {
    }
  }
  start = Clock::now();
  EXPECT_THROW(TcpSocket::Connect("127.0.0.1", full, 150ms), SocketError);
  auto took = Clock::now() - start;
  // Slightly under the 150 ms asked for, to leave room for timer rounding.
  EXPECT_GE(took, 140ms);
  EXPECT_LT(took, kMustCome);

  StopFlag stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(30ms);
    stop.Stop();
  });
  start = Clock::now();
  try {
    TcpSocket::Connect("127.0.0.1", full, kCutShort, &stop);
    ADD_FAILURE() << "connected to a full listener";
  } catch (const SocketError& e) {
    // The text tells a stop apart from a time-out, which throws the same type.
    EXPECT_STREQ(e.what(), "connect stopped");
  }
  EXPECT_LT(Clock::now() - start, kMustCome);
  stopper.join();
  close(fd);
}

TEST(SysSocket, ClosingTheListenerWakesAWaitingAccept) {
  TcpListener listener = TcpListener::Loopback();
  std::thread closer([&] {
    std::this_thread::sleep_for(20ms);
    listener.Close();
  });
  auto start = Clock::now();
  // Being closed under the wait ends Accept with a closed socket, as a time-out does.
  EXPECT_FALSE(listener.Accept(kCutShort).IsOpen());
  EXPECT_LT(Clock::now() - start, kMustCome);
  closer.join();
  EXPECT_FALSE(listener.IsOpen());
}

TEST(SysGuid, LowerCaseVersionFourTextsThatDoNotRepeat) {
  // 8-4-4-4-12 lower-case hex digits, version digit 4, variant digit 8 to b.
  auto wellFormed = [](const std::string& g) {
    for (size_t i = 0; i < g.size(); ++i) {
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      const char c = g[i];
      // Rejects a missing dash at the four places as well as a dash anywhere else.
      if (dash != (c == '-')) return false;
      if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return g[14] == '4' && std::string_view("89ab").find(g[19]) != std::string_view::npos;
  };
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string g = NewGuid();
    // Must come first, because the check below indexes up to position 23 without looking at the
    // length.
    ASSERT_EQ(g.size(), 36u);
    ASSERT_TRUE(wellFormed(g)) << g;
    seen.insert(g);
  }
  // The set drops duplicates, so a single repeat would make it smaller.
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace engine::sys
