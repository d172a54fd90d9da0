/*
 * Drives the HTTP client against small loopback servers, local files and a zip package, and checks
 * results, error texts, the transfer cap and the body cap. One server sends a fixed answer and
 * closes, another holds its connections until a test answers them, which makes queueing and
 * aborting observable. The HttpTransfers tests run frames to move requests on, while the plain
 * Http tests block in Wait. Server threads share their state with the test thread, so its locking
 * and the shutdown order matter.
 */
#include "engine/net/http.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/loop/loop.h"
#include "engine/runtime/runtime.h"
#include "tests/support/endless_peer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback.h"
#include "tools/waits.h"

namespace engine::http {
namespace {

// A loopback server that answers the next connection with one fixed text, or never answers.
class OneShotServer {
 public:
  // With `silent` no thread starts, so a request to this server can only end by its own deadline.
  explicit OneShotServer(std::string answer, bool silent = false) : answer_(std::move(answer)) {
    if (!silent) thread_ = std::thread([this] { Serve(); });
  }
  ~OneShotServer() {
    // Closing comes first so that a thread still waiting in Accept gets a negative descriptor and
    // returns; joining first could wait for a client that never comes.
    listener_.Close();
    if (thread_.joinable()) thread_.join();
  }
  std::string Url(const std::string& path) const { return listener_.Url(path); }
  // Stored before the answer is sent, so a test may read it once its request has received that
  // answer.
  std::string request;

 private:
  void Serve() {
    int client = listener_.Accept();
    if (client < 0) return;
    // One read is taken as the whole request, so a test's request has to fit in 4096 bytes.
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

// A loopback server that takes every connection, reads its request line and holds it until told to answer.
class HoldingServer {
 public:
  HoldingServer() : thread_([this] { Serve(); }) {}
  ~HoldingServer() {
    // The order matters: closing the listener ends the loop in Serve, and after the join nothing
    // else touches clients_, so it can be walked without the lock.
    listener_.Close();
    thread_.join();
    for (auto& [path, fd] : clients_) ::close(fd);
  }
  std::string Url(const std::string& path) const { return listener_.Url(path); }
  // Counts every connection accepted so far, ended ones included, because entries are never
  // removed.
  size_t Connections() const {
    std::lock_guard<std::mutex> lock(mu_);
    return clients_.size();
  }
  bool Connected(const std::string& path) const { return Client(path) >= 0; }
  // Call it only once Connected(path) holds. Only the sending side is shut down; the descriptor
  // stays in clients_ until the destructor, so ClosedByPeer can still watch it.
  void Answer(const std::string& path, const std::string& body) {
    // Closed after the answer, so that the next request connects anew instead of reusing it.
    std::string text = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\n\r\n" + body;
    ::send(Client(path), text.data(), text.size(), MSG_NOSIGNAL);
    ::shutdown(Client(path), SHUT_WR);
  }
  // True once the peer has closed the connection of `path` (waits up to `seconds`).
  bool ClosedByPeer(const std::string& path, double seconds) const {
    // An unknown path gives -1, which skips the loop and returns false at once.
    const int fd = Client(path);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (fd >= 0 && std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      // Polling in slices of 20 ms lets the loop check its end time even when the peer stays
      // quiet.
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      // Zero bytes mean an orderly close, and an error such as a reset counts as closed too.
      // Received data is thrown away and the watch goes on.
      if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
    }
    return false;
  }

 private:
  // Returns the first connection made for the path, or -1 if there is none.
  int Client(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& [p, fd] : clients_)
      if (p == path) return fd;
    return -1;
  }
  void Serve() {
    for (;;) {
      int fd = listener_.Accept();
      if (fd < 0) return;
      char buf[4096];
      // The request is read before the client is listed, so Connected means that the request has
      // arrived and not just the connection. Clients are read one after another, and a slow one
      // holds up the next Accept.
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      // For "GET /late HTTP/1.1" the path starts at 4 and the next space is at 9, so 5 characters
      // are taken: "/late". A failed or empty read leaves the path empty.
      std::string line = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
      // "GET /path HTTP/1.1"
      std::string path = line.size() > 4 ? line.substr(4, line.find(' ', 4) - 4) : std::string();
      std::lock_guard<std::mutex> lock(mu_);
      clients_.emplace_back(path, fd);
    }
  }
  varel::testing::LoopbackListener listener_;
  // Guards clients_, which the serving thread appends to while the test thread searches it.
  mutable std::mutex mu_;
  std::vector<std::pair<std::string, int>> clients_;
  // Declared last because it starts in the initializer list: the listener, the mutex and the list
  // must exist before Serve uses them.
  std::thread thread_;
};

// A request's deadline and its wait for what must come, in the seconds the transfers take.
constexpr double kMustComeSeconds = std::chrono::duration<double>(varel::testing::kMustCome).count();

// Runs frames for a while (the Input phase moves the transfers on) without waiting for any one request.
void Pump(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // The frame is told that 0.01 s passed, whatever the real time was; the end of the loop is
    // judged by the steady clock alone.
    loop::RunFrame(0.01f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Runs frames until `condition` holds or `wait` passes.
template <class F>
bool PumpUntil(F condition, std::chrono::seconds wait = varel::testing::kMustCome) {
  const auto end = std::chrono::steady_clock::now() + wait;
  // The condition is tested before the first frame and ahead of the deadline, so one that already
  // holds succeeds without running a frame.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    loop::RunFrame(0.01f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class HttpTransfers : public varel::testing::EngineTest {};

TEST_F(HttpTransfers, AtMostTheCapRunAtOnceAndTheRestQueueInOrder) {
  EXPECT_EQ(MaxTransfers(), kDefaultMaxTransfers);
  // Set before any request is sent, so that the limit applies to the first one as well.
  MaxTransfers(2);
  HoldingServer server;
  std::vector<std::shared_ptr<Request>> r;
  // Two of these take the slots and three wait in line.
  for (int i = 0; i < 5; ++i) r.push_back(Get(server.Url("/" + std::to_string(i)), kMustComeSeconds));
  // Queued behind the others, it ends by its own deadline without ever connecting.
  auto impatient = Get(server.Url("/late"), 0.3);
  ASSERT_TRUE(PumpUntil([&] { return server.Connected("/0") && server.Connected("/1"); }));
  // These extra frames give a third connection the chance to appear; without them the count of 2
  // would prove little.
  Pump(0.1);
  EXPECT_EQ(server.Connections(), 2u) << "the cap holds";

  server.Answer("/0", "zero");
  ASSERT_TRUE(PumpUntil([&] { return r[0]->isDone(); }));
  EXPECT_EQ(r[0]->result().body, "zero");
  ASSERT_TRUE(PumpUntil([&] { return server.Connected("/2"); })) << "the freed slot goes to the next in line";
  ASSERT_TRUE(PumpUntil([&] { return impatient->isDone(); }));
  EXPECT_NE(impatient->result().error.find("timed out"), std::string::npos);
  // The server has seen /0, /1 and /2. /late timed out in the queue and never reached it.
  EXPECT_EQ(server.Connections(), 3u);

  // Aborting a running request closes its connection and frees its slot; a queued one never connects.
  r[1]->Abort();
  // Abort ends the request within the call; no frame runs between the two lines.
  EXPECT_TRUE(r[1]->isDone());
  EXPECT_EQ(r[1]->result().error, "aborted");
  EXPECT_TRUE(server.ClosedByPeer("/1", 2));
  // Aborted while it waits. The slot freed by /1 goes to /3, and the next free one must not wake
  // /4.
  r[4]->Abort();
  EXPECT_EQ(r[4]->result().error, "aborted");
  ASSERT_TRUE(PumpUntil([&] { return server.Connected("/3"); }));
  Pump(0.1);
  // Paths /0 to /3 make four connections in total.
  EXPECT_EQ(server.Connections(), 4u);
  EXPECT_FALSE(server.Connected("/4"));
  // An ended request keeps its outcome.
  r[0]->Abort();
  EXPECT_EQ(r[0]->result().body, "zero");
}

TEST_F(HttpTransfers, StoppingTheEngineEndsEveryTransfer) {
  // A cap of one makes sure that the second request is still queued when the engine stops.
  MaxTransfers(1);
  HoldingServer server;
  auto running = Get(server.Url("/a"), kMustComeSeconds);
  auto queued = Get(server.Url("/b"), kMustComeSeconds);
  ASSERT_TRUE(PumpUntil([&] { return server.Connected("/a"); }));
  StopEngine();
  // Both are done as soon as StopEngine returns, without another frame.
  EXPECT_TRUE(running->isDone());
  EXPECT_TRUE(queued->isDone());
  EXPECT_FALSE(running->result().ok());
  EXPECT_NE(queued->result().error.find("stopped"), std::string::npos);
  EXPECT_TRUE(server.ClosedByPeer("/a", 2));
  EXPECT_EQ(MaxTransfers(), kDefaultMaxTransfers) << "the cap goes back to its default";
  // Frames run again after the stop, to show that the old queue is not picked up by them.
  Pump(0.1);
  EXPECT_FALSE(server.Connected("/b")) << "the queued request never connects";
}

TEST(Http, GetReadsBodiesByLengthOrInChunks) {
  {
    // More bytes follow than the header states; only the first 5, "hello", belong to the body.
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more");
    auto request = Get(server.Url("/NetAssets/Copyright.txt"), kMustComeSeconds);
    ASSERT_TRUE(request->Wait(kMustComeSeconds));
    EXPECT_TRUE(request->result().ok());
    EXPECT_EQ(request->result().body, "hello");
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(server.request.rfind("GET /NetAssets/Copyright.txt HTTP/1.1\r\n", 0), 0u);
  }
  {
    // Chunks of 3 and 2 bytes give "abc" and "de", and the chunk of length 0 ends the body. The
    // sizes and line ends must not show up in the result.
    OneShotServer server("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
    auto request = Get(server.Url("/x"), kMustComeSeconds);
    ASSERT_TRUE(request->Wait(kMustComeSeconds));
    EXPECT_EQ(request->result().body, "abcde");
  }
}

TEST(Http, FailuresEndTheRequestWithAReason) {
  OneShotServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  auto notFound = Get(missing.Url("/none"), kMustComeSeconds);
  ASSERT_TRUE(notFound->Wait(kMustComeSeconds));
  EXPECT_FALSE(notFound->result().ok());
  // A complete answer with an error status is not ok, but its status stays readable.
  EXPECT_EQ(notFound->result().status, 404);

  // An unsupported scheme, a missing host and a space in the path. These are done before any Wait,
  // so no transfer is started for them.
  for (const char* url : {"ftp://host/x", "http://", "http://host/a b"}) {
    SCOPED_TRACE(url);
    auto request = Get(url, kMustComeSeconds);
    EXPECT_TRUE(request->isDone()) << "refused at once";
    EXPECT_FALSE(request->result().error.empty());
  }
  auto file = Get("file:///nonexistent/varel/file.txt", kMustComeSeconds);
  ASSERT_TRUE(file->Wait(kMustComeSeconds));
  EXPECT_FALSE(file->result().ok());
}

TEST(Http, LoggedUrlsShowNoSecrets) {
  // Each pair is a url and its masked form. Parameter names match whole and in any letter case, so
  // "monkey" and "keys" stay as they are while "PASSWORD" is masked. An empty value is left alone,
  // text after '#' is not treated as a parameter, and an '@' inside the path does not mark a user
  // name.
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/openapi.php?key=abc123&mod=gift&cmd=1", "http://h/openapi.php?key=***&mod=gift&cmd=1"},
      {"https://h/t?q=x&appid=7&salt=9&sign=f00d", "https://h/t?q=x&appid=7&salt=9&sign=***"},
      {"http://h/location/ip?ak=k3y&coor=bd09ll", "http://h/location/ip?ak=***&coor=bd09ll"},
      {"http://h/a?Token=t&PASSWORD=p&access_token=a&secret=s&signature=g",
       "http://h/a?Token=***&PASSWORD=***&access_token=***&secret=***&signature=***"},
      {"http://me:pw@h:8/p?key=1#key=frag", "http://me:***@h:8/p?key=***#key=frag"},
      {"http://me@h/p?monkey=1&keys=2&key=", "http://me@h/p?monkey=1&keys=2&key="},
      {"http://h/p?key", "http://h/p?key"},
      {"http://h/p?&&key=1&", "http://h/p?&&key=***&"},
      {"http://h/p@x?key=1", "http://h/p@x?key=***"},
      {"file:///a/b.txt", "file:///a/b.txt"},
      {"", ""},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(MaskedUrl(url), shown) << url;

  // The error texts of a request show its url masked, whichever way it failed: refused at once, no server,
  // a server that never answers.
  OneShotServer silent("", true);
  for (const auto& [url, timeout] : {std::pair<std::string, double>{"ftp://h/x?key=s3cr3t", 1},
                                     {"http://h/a b?key=s3cr3t", 1},
                                     {"http://127.0.0.1:1/x?key=s3cr3t", 5},
                                     {silent.Url("/x?key=s3cr3t"), 0.2}}) {
    auto request = Get(url, timeout);
    ASSERT_TRUE(request->Wait(kMustComeSeconds)) << url;
    const std::string error = request->result().error;
    EXPECT_EQ(error.find("s3cr3t"), std::string::npos) << error;
    // The mask itself must be present, so an error text that merely leaves out the url does not
    // pass.
    EXPECT_NE(error.find("key=***"), std::string::npos) << error;
  }
}

TEST(Http, ASilentHostEndsTheRequestAtItsDeadline) {
  OneShotServer silent("", true);
  auto began = std::chrono::steady_clock::now();
  auto request = Get(silent.Url("/x"), 0.3);
  // A Wait that runs out returns false and leaves the request going; the next Wait still gets its
  // result.
  EXPECT_FALSE(request->Wait(0.05));
  ASSERT_TRUE(request->Wait(kMustComeSeconds));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // The lower bound shows that the request was not given up early; 0.25 leaves some slack below
  // the deadline of 0.3.
  EXPECT_GE(took, 0.25);
  EXPECT_LT(took, kMustComeSeconds) << "not ended at its deadline";
  EXPECT_NE(request->result().error.find("timed out"), std::string::npos);
}

TEST(Http, FileUrlsReadTheFileWhole) {
  auto path = std::filesystem::temp_directory_path() / ("varel-http-" + std::to_string(::getpid()) + ".bin");
  // The length 3 is needed because the zero byte would otherwise end the string after "a". The
  // temporary stream closes at the end of the statement, so the file is complete before it is
  // requested.
  std::ofstream(path, std::ios::binary) << std::string("a\0b", 3);
  auto request = Get("file://" + path.string(), kMustComeSeconds);
  ASSERT_TRUE(request->Wait(kMustComeSeconds));
  EXPECT_EQ(request->result().body, std::string("a\0b", 3));
  std::filesystem::remove(path);
}


// Collects what a download handler is given, refusing from a chosen chunk on.
struct Collector : DownloadHandler {
  // Tests set refuseFrom before sending and read the other fields only after Wait has returned,
  // when the transfer is over.
  uint64_t announced = 0;
  std::string body;
  size_t biggestChunk = 0;
  // The number of chunks to accept before refusing: 0 refuses the first one, 2 would take two, and
  // -1 never refuses.
  int refuseFrom = -1;
  int chunks = 0;
  bool completed = false;
  void ReceiveContentLength(uint64_t length) override { announced = length; }
  bool ReceiveData(const uint8_t* data, size_t length) override {
    if (refuseFrom >= 0 && chunks >= refuseFrom) return false;
    ++chunks;
    biggestChunk = std::max(biggestChunk, length);
    body.append(reinterpret_cast<const char*>(data), length);
    return true;
  }
  void CompleteContent() override { completed = true; }
};

TEST(Http, HeadPostHeadersAndTheAnswersHeaders) {
  {
    // The answer states 7 bytes but carries none. A HEAD request has to finish without waiting for
    // them.
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 7\r\nX-Kind: list\r\n\r\n");
    Options head;
    head.method = Method::Head;
    auto request = Send(server.Url("/a.json"), head, kMustComeSeconds);
    ASSERT_TRUE(request->Wait(kMustComeSeconds));
    EXPECT_TRUE(request->result().ok()) << request->result().error;
    EXPECT_EQ(server.request.rfind("HEAD /a.json HTTP/1.1\r\n", 0), 0u);
    // Header names are looked up in any letter case, and a missing header reads as an empty
    // string.
    EXPECT_EQ(request->result().Header("content-length"), "7");
    EXPECT_EQ(request->result().Header("X-KIND"), "list");
    EXPECT_EQ(request->result().Header("missing"), "");
  }
  {
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    Options post;
    post.method = Method::Post;
    post.body = std::string("a\0b", 3);
    post.headers = {{"Content-Type", "application/octet-stream"}, {"Range", "bytes=0-"}};
    auto request = Send(server.Url("/api"), post, kMustComeSeconds);
    ASSERT_TRUE(request->Wait(kMustComeSeconds));
    EXPECT_EQ(request->result().body, "ok");
    EXPECT_EQ(server.request.rfind("POST /api HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(server.request.find("Range: bytes=0-\r\n"), std::string::npos);
    EXPECT_NE(server.request.find("Content-Type: application/octet-stream\r\n"), std::string::npos);
    // The last three bytes include the zero, so the body was sent by its length and not as a C
    // string.
    EXPECT_EQ(server.request.substr(server.request.size() - 3), std::string("a\0b", 3));
  }
}

TEST(Http, AHandlerTakesTheBodyInChunksAndItsRefusalAbortsTheTransfer) {
  const std::string big(200000, 'z');
  {
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" + big);
    auto collector = std::make_shared<Collector>();
    Options options;
    options.handler = collector;
    auto request = Send(server.Url("/big"), options, kMustComeSeconds);
    ASSERT_TRUE(request->Wait(kMustComeSeconds));
    EXPECT_TRUE(request->result().ok());
    EXPECT_EQ(collector->announced, 200000u);
    EXPECT_EQ(collector->body, big);
    // The body may arrive in any number of calls, but no single call may exceed the buffer size.
    EXPECT_LE(collector->biggestChunk, DownloadHandler::kBufferSize);
    EXPECT_TRUE(collector->completed);
    EXPECT_TRUE(request->result().body.empty()) << "not buffered as well";
    EXPECT_EQ(request->downloadedBytes(), 200000u);
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
  }
  {
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" + big);
    auto collector = std::make_shared<Collector>();
    // Refuses the very first chunk, so the transfer has to fail with its own error and
    // CompleteContent must not be called.
    collector->refuseFrom = 0;
    Options options;
    options.handler = collector;
    auto request = Send(server.Url("/big"), options, kMustComeSeconds);
    ASSERT_TRUE(request->Wait(kMustComeSeconds));
    EXPECT_FALSE(request->result().ok());
    EXPECT_NE(request->result().error.find("refused"), std::string::npos);
    EXPECT_FALSE(collector->completed);
  }
  {
    // The handler gets nothing from an answer with an error status, and the status still reaches
    // the result.
    OneShotServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
    auto collector = std::make_shared<Collector>();
    Options options;
    options.handler = collector;
    auto request = Send(server.Url("/none"), options, kMustComeSeconds);
    ASSERT_TRUE(request->Wait(kMustComeSeconds));
    EXPECT_EQ(request->result().status, 404);
    EXPECT_TRUE(collector->body.empty()) << "an error page is no part of the file";
    EXPECT_FALSE(collector->completed);
  }
}

TEST(Http, FileAndPackageReadsAnswerGetHeadAndHandlers) {
  const std::string folder = std::filesystem::temp_directory_path() / ("varel_http_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/a.txt") << "file text";
  const std::string package = folder + "/app.package";
  int code = 0;
  zip_t* zip = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  static const char kEntry[] = "packaged text";
  // zip_source_buffer does not copy the data, and the last argument 0 leaves ownership with the
  // caller, so the array must live until zip_close; being static, it does. The size minus 1 drops
  // the terminating zero, which leaves 13 bytes.
  zip_file_add(zip, "assets/Config/Base.json", zip_source_buffer(zip, kEntry, sizeof kEntry - 1, 0), 0);
  // zip_close is what writes the archive, so the package can be read only after this line.
  ASSERT_EQ(zip_close(zip), 0);

  auto file = Get("file://" + folder + "/a.txt", kMustComeSeconds);
  ASSERT_TRUE(file->Wait(kMustComeSeconds));
  EXPECT_EQ(file->result().body, "file text");
  // The part before "!/" names the archive, the part after it the entry inside.
  auto jar = Get("jar:file://" + package + "!/assets/Config/Base.json", kMustComeSeconds);
  ASSERT_TRUE(jar->Wait(kMustComeSeconds));
  EXPECT_EQ(jar->result().body, "packaged text");
  Options head;
  head.method = Method::Head;
  auto probe = Send("jar:file://" + package + "!/assets/Config/Base.json", head, kMustComeSeconds);
  ASSERT_TRUE(probe->Wait(kMustComeSeconds));
  // "packaged text" is 13 bytes long. HEAD reports the size of the entry without delivering its
  // content.
  EXPECT_EQ(probe->result().Header("Content-Length"), "13");
  EXPECT_TRUE(probe->result().body.empty());
  auto collector = std::make_shared<Collector>();
  Options handled;
  handled.handler = collector;
  auto streamed = Send("file://" + folder + "/a.txt", handled, kMustComeSeconds);
  ASSERT_TRUE(streamed->Wait(kMustComeSeconds));
  EXPECT_EQ(collector->body, "file text");
  EXPECT_TRUE(collector->completed);
  // In turn: an entry that the package lacks, a package that does not exist, and a url without the
  // "!/" separator.
  for (const std::string& url : {"jar:file://" + package + "!/assets/none", "jar:file://" + folder + "/none!/x",
                                 "jar:file://" + package}) {
    auto missing = Get(url, kMustComeSeconds);
    ASSERT_TRUE(missing->Wait(kMustComeSeconds));
    EXPECT_FALSE(missing->result().ok()) << url;
  }
  std::filesystem::remove_all(folder);
}

// What an answer may carry is bounded whether it states a length or not: past the request's cap it fails as a
// broken transfer does (no status, "answer too large"), a handler is fed no more than the cap and never told
// the body is complete, and an endless body ends at once rather than at the deadline.
TEST(Http, AnAnswerPastItsCapFailsStatedLengthOrNot) {
  varel::testing::EndlessPeer endless;
  const std::string stated = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 's');
  std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // 3e8 is hexadecimal for 1000, so three chunks make 3000 bytes. With a cap of 2048 the first two
  // fit, at 2000, and the third goes past it.
  for (int i = 0; i < 3; ++i) chunked += "3e8\r\n" + std::string(1000, 'c') + "\r\n";
  chunked += "0\r\n\r\n";
  const struct {
    const char* name;
    std::string answer;  // empty: the endless peer
    bool handler;
    // The cap is inclusive: 5000 bytes under a cap of 5000 and 3000 under 3000 both succeed.
    uint64_t cap;
    bool ok;
  } cases[] = {
      {"a stated length past the cap, buffered", stated, false, 4096, false},
      {"a stated length past the cap, to a handler", stated, true, 4096, false},
      {"chunks past the cap, buffered", chunked, false, 2048, false},
      {"chunks past the cap, to a handler", chunked, true, 2048, false},
      {"an endless chunked body, buffered", "", false, 1 << 20, false},
      {"an endless chunked body, to a handler", "", true, 1 << 20, false},
      {"a stated length right at the cap", stated, true, 5000, true},
      {"chunks right at the cap", chunked, false, 3000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OneShotServer> server;
    // An empty answer starts no server, and the url then points to the endless peer.
    if (!c.answer.empty()) server = std::make_unique<OneShotServer>(c.answer);
    const std::string url = server ? server->Url("/NetAssets/x.json") : endless.Url("/NetAssets/x.json");
    auto collector = std::make_shared<Collector>();
    Options options;
    options.maxBodyBytes = c.cap;
    if (c.handler) options.handler = collector;
    const auto began = std::chrono::steady_clock::now();
    // The deadline is twice the time allowed below, so a request that ends by its deadline fails
    // the time check.
    auto request = Send(url, options, 2 * kMustComeSeconds);
    ASSERT_TRUE(request->Wait(2 * kMustComeSeconds));
    const Response r = request->result();
    EXPECT_EQ(r.ok(), c.ok) << r.error;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), kMustComeSeconds)
        << "ended by the cap, not by the deadline";
    // A body goes either to the handler or into the result, so the amount taken is read from
    // whichever one this case uses.
    const size_t taken = c.handler ? collector->body.size() : r.body.size();
    EXPECT_LE(taken, c.cap);
    if (c.ok) {
      EXPECT_EQ(taken, c.cap);
      continue;
    }
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("answer too large"), std::string::npos) << r.error;
    EXPECT_FALSE(collector->completed);
  }
}

// A file read is held to the same cap, and a pipe put in the file's place is refused rather than waited on.
TEST(Http, FileReadsAreCappedAndNeverBlock) {
  const std::string folder = std::filesystem::temp_directory_path() / ("varel_http_cap_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The destructor removes the folder even when a failed ASSERT returns from the test early.
  struct Cleanup {
    std::string folder;
    ~Cleanup() { std::filesystem::remove_all(folder); }
  } cleanup{folder};
  const std::string sparse = folder + "/ResUpdate.v1.0.1.json", fifo = folder + "/GameSetting.json";
  { std::ofstream(sparse) << "{}"; }
  // Extending the file writes no data. The cast to off_t matters because 6 << 30 does not fit in a
  // 32-bit int.
  ASSERT_EQ(::truncate(sparse.c_str(), off_t{6} << 30), 0);  // 6 GB that take no disk
  // Opening a pipe for reading normally blocks until a writer appears, and here none ever does.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const struct {
    // The sparse file is tried under two caps, the second of 1 MiB, and is larger than either.
    std::string path;
    uint64_t cap;
  } cases[] = {{sparse, kMaxBodyBytes}, {sparse, 1 << 20}, {fifo, kMaxBodyBytes}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.cap));
    for (const bool handled : {false, true}) {
      Options options;
      options.maxBodyBytes = c.cap;
      auto collector = std::make_shared<Collector>();
      if (handled) options.handler = collector;
      auto request = Send("file://" + c.path, options, kMustComeSeconds);
      ASSERT_TRUE(request->Wait(kMustComeSeconds));
      EXPECT_FALSE(request->result().ok());
      // With the handler attached this shows that the read is refused before the first chunk, not
      // cut off at the cap.
      EXPECT_TRUE(collector->body.empty());
    }
  }
}

}  // namespace
}  // namespace engine::http
