/*
 * Runs a WebApi on the loopback address and judges it by its answers, its record of requests and
 * its log. The fixture starts a server of its own for each test and keeps the port it got; Query
 * builds a signed target, Get fetches one and parses the answer, and Connect gives a bare socket
 * for traffic an ordinary HTTP client would not send. The record and the log are read only after
 * the answers they describe have come back. The settings test at the end needs no server: it
 * writes a file and reads it back through WebApiFromSettingsFile.
 */
#include "tools/standin/web_api.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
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
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/crypto/crypto.h"
#include "tools/waits.h"

namespace varel::standin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

// A request as the client builds it: signed over the command, the secret, the gift code (gift requests only)
// and the random number.
std::string Query(const std::string& mod, const std::string& op, const std::string& cmd, const std::string& extra,
                  const std::string& signedCode = "", const std::string& secret = kSecret) {
  // Fixed, so that a test can work out a request's signature again and look for it in the log.
  const std::string random = "1234567";
  const std::string key = engine::crypto::Md5Hex(cmd + secret + signedCode + random);
  // What extra holds is appended as it stands, neither signed nor escaped, so its values must
  // already be fit for a URL.
  return "/openapi.php?key=" + key + "&mod=" + mod + "&op=" + op + "&cmd=" + cmd + "&randnum=" + random + extra;
}

class WebApiTest : public ::testing::Test {
 protected:
  void SetUp() override { port = api.Start(); }
  nlohmann::json Get(const std::string& target) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(testing::kMustCome);
    auto res = client.Get(target);
    // No answer, or any status but 200, comes back as a null JSON value. Taking ["ret"] of that
    // unnamed result gives null, so the comparison fails without a crash.
    if (!res || res->status != 200) return nullptr;
    // With exceptions off, a body that is not JSON gives a discarded value, which is_object()
    // tells apart from an answer.
    return nlohmann::json::parse(res->body, nullptr, false);
  }
  // A connection of the test's own, sending what it is told to.
  int Connect() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The caller
    // owns the descriptor and closes it.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  }
  // GoogleTest builds a new fixture for each test, so the record starts empty and the tests can
  // compare exact counts.
  WebApi api{kSecret};
  uint16_t port = 0;
};

TEST_F(WebApiTest, SignedRequestsGetTheirAnswersAndOthersAreRefused) {
  engine::LogCapture log;
  const nlohmann::json announcement = Get(Query("bulletinboard", "bulletinboard", "101002", "&pf=213&zoneid=1"));
  EXPECT_EQ(announcement["ret"], "0");
  EXPECT_EQ(announcement["data"]["title"], WebApi::kAnnouncementTitle);
  EXPECT_EQ(announcement["data"]["content"], WebApi::kAnnouncementContent);

  struct Case {
    const char* name;
    std::string target;
    const char* ret;
  };
  const std::string code = WebApi::kSampleGiftCode;
  // The unknown code is signed correctly over itself, so it gets past the signature check and
  // earns kUnknownCode; the row after it sends a good code under a signature made without it and
  // gets kRefused.
  const Case cases[] = {
      {"device step", Query("mobilesync", "loginRecord", "105005", "&step=1&pf=213&device=d&time=1&devicemodel=m"),
       "0"},
      {"the sample gift code", Query("gift", "checkcdkey", "100001", "&card=" + code, code), "0"},
      {"an unknown gift code", Query("gift", "checkcdkey", "100001", "&card=NOPE", "NOPE"), WebApi::kUnknownCode},
      {"a gift signature that leaves out the code", Query("gift", "checkcdkey", "100001", "&card=" + code),
       WebApi::kRefused},
      {"another secret", Query("bulletinboard", "bulletinboard", "101002", "", "", "another"), WebApi::kRefused},
      {"no signature", "/openapi.php?mod=bulletinboard&op=bulletinboard&cmd=101002&randnum=1", WebApi::kRefused},
      {"an unknown request", Query("shop", "buy", "101002", ""), WebApi::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json answer = Get(c.target);
    // Must hold before the lookups below: operator[] on a const JSON value needs an object that
    // has the key.
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["ret"], c.ret);
    EXPECT_FALSE(answer.contains("data"));
  }

  const auto served = api.Requests();
  // Refused requests are recorded too: one announcement and seven cases make eight. ASSERT,
  // because the lines below index into the record.
  ASSERT_EQ(served.size(), 1 + std::size(cases));
  EXPECT_EQ(served[0].mod, "bulletinboard");
  EXPECT_EQ(served[0].cmd, "101002");
  EXPECT_EQ(served[0].ret, "0");
  // Every request is logged, none with its signature.
  const std::string signature = engine::crypto::Md5Hex(std::string("101002") + kSecret + "1234567");
  EXPECT_TRUE(log.Contains("web API: bulletinboard/bulletinboard 101002: ret 0"));
  EXPECT_FALSE(log.Contains(signature));
  EXPECT_FALSE(log.Contains(kSecret));
}

TEST_F(WebApiTest, APortInUseIsRefusedNamingItsHolder) {
  WebApi second{kSecret};
  std::string comm;
  // The name the kernel has for this process. Both servers live in it, so the holder named in the
  // error must be the test's own pid and name.
  std::getline(std::ifstream("/proc/self/comm"), comm);
  try {
    second.Start(port);
    ADD_FAILURE() << "started on a port in use";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("127.0.0.1:" + std::to_string(port) + ": process " +
                                               std::to_string(getpid()) + " (" + comm + ") listens there"));
  }
  EXPECT_EQ(second.Port(), 0);
  EXPECT_EQ(Get(Query("mobilesync", "loginRecord", "105005", ""))["ret"], "0") << "the first still answers";
}

// Bodies past the bound are answered 413 and not kept, however they come: with their length, in chunks, or up
// to the close; the web API goes on answering.
TEST_F(WebApiTest, BodiesOverTheBoundAreRefused) {
  const std::string big(1 << 20, 'b');
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(testing::kMustCome);
  auto declared = client.Post("/openapi.php", big, "text/plain");
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->status, 413);
  // A content provider without a length makes the client send the body in chunks, so no header
  // tells the server its size beforehand.
  auto chunked = client.Post(
      "/openapi.php",
      [&](size_t offset, httplib::DataSink& sink) {
        if (offset >= big.size()) {
          sink.done();
          return true;
        }
        // At most 64 KiB a call: the 1 MiB body goes out in 16 pieces, then the offset reaches its
        // size and done() ends the stream.
        return sink.write(big.data() + offset, std::min<size_t>(64 * 1024, big.size() - offset));
      },
      "text/plain");
  ASSERT_TRUE(chunked);
  EXPECT_EQ(chunked->status, 413);

  const int fd = Connect();
  // Neither a Content-Length nor a Transfer-Encoding, so only the end of the stream could end this
  // body.
  const std::string head = "POST /openapi.php HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
  for (size_t sent = 0; sent < big.size();) {
    const ssize_t n = send(fd, big.data() + sent, big.size() - sent, MSG_NOSIGNAL);
    // The server may answer and close before it has taken everything. A failed send therefore only
    // ends the loop, and MSG_NOSIGNAL keeps it from raising SIGPIPE.
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  // Closes the sending half alone: the server sees the body end, and its answer can still be read.
  shutdown(fd, SHUT_WR);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(fd);
  EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 80);

  EXPECT_EQ(Get(Query("mobilesync", "loginRecord", "105005", ""))["ret"], "0");
}

// Connections that send their request a byte at a time, more of them than a pool of a thread per core holds,
// keep no other request waiting, and each is cut once its deadline has passed.
TEST_F(WebApiTest, SlowRequestsHoldUpNoOtherAndAreCutAtTheirDeadline) {
  // hardware_concurrency() may return 0, so 8 is the floor: 4 cores give 16 connections, 16 cores
  // give 32.
  const int slowCount = 2 * static_cast<int>(std::max(8u, std::thread::hardware_concurrency()));
  std::vector<int> slow;
  for (int i = 0; i < slowCount; ++i) slow.push_back(Connect());
  std::atomic<bool> done{false};
  // Up to the join below the test uses EXPECT only: an ASSERT that returned early would destroy a
  // running thread, which terminates the process.
  std::thread trickle([&] {
    // A header that never ends, well within the bounds of a header's length.
    const std::string request = "GET /openapi.php HTTP/1.1\r\nX-Slow: ";
    for (size_t at = 0; !done; ++at) {
      // One byte to each connection a round. The 35 bytes of the request last about 10.5 seconds,
      // then the header's value grows by an "a" at a time. Sends to a connection already cut fail
      // and are ignored.
      for (int fd : slow) send(fd, at < request.size() ? &request[at] : "a", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(300ms);
    }
  });
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 8; ++i)
    clients.emplace_back([&] {
      if (Get(Query("mobilesync", "loginRecord", "105005", ""))["ret"] == "0") ++answered;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(answered, 8);
  // Answered while the slow ones are held: none of them has been cut yet (their deadline is seconds away).
  size_t held = 0;
  for (int fd : slow) {
    pollfd p{fd, POLLIN, 0};
    // A timeout of 0 only looks: a connection that was cut would be readable, with its end of
    // stream waiting.
    if (poll(&p, 1, 0) == 0) ++held;
  }
  EXPECT_EQ(held, slow.size()) << "the requests waited for the slow ones' cut";
  // Every slow request is cut: its end of the stream arrives, though it still sends.
  const auto until = Clock::now() + testing::kMustCome;
  size_t cut = 0;
  for (int fd : slow) {
    // One deadline is shared by all the connections, so the wait does not add up over them.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    char byte;
    // The time left is held at 0 or more, since a negative timeout makes poll wait for ever. Only
    // a read of 0 counts as a cut; a byte of an answer or a reset does not.
    if (poll(&p, 1, static_cast<int>(std::max<long long>(0, left))) == 1 && read(fd, &byte, 1) == 0) ++cut;
  }
  EXPECT_EQ(cut, slow.size());
  // The sockets are closed only after the thread has ended, or it could send to a descriptor
  // number already given to something else.
  done = true;
  trickle.join();
  for (int fd : slow) close(fd);
}

// A field past its bound refuses the request, and the record keeps it by its size alone; the record holds the
// last requests only, and the log names the first ones one by one, then counts.
TEST_F(WebApiTest, FieldsTheRecordAndTheLogAreBounded) {
  engine::LogCapture log;
  // 6 * 1024 is the 6144 that the record and the log show in place of the field.
  const std::string field(6 * 1024, 'f');
  EXPECT_EQ(Get(Query("mobilesync", "loginRecord", "105005", "&device=" + field))["ret"], WebApi::kRefused);
  EXPECT_EQ(Get(Query(field, "loginRecord", "105005", ""))["ret"], WebApi::kRefused);
  auto served = api.Requests();
  ASSERT_EQ(served.size(), 2u);
  EXPECT_EQ(served[1].mod, "<6144 bytes>");
  EXPECT_TRUE(log.Contains("web API: <6144 bytes>/loginRecord 105005: ret " + std::string(WebApi::kRefused)));

  // With the two refused above, kKeptRequests + 22 requests arrive, so 22 must fall out of the
  // record: those two and the first 20 of these.
  const size_t more = WebApi::kKeptRequests + 20;
  for (size_t i = 0; i < more; ++i)
    ASSERT_EQ(Get(Query("bulletinboard", "bulletinboard", "101002", "&pf=" + std::to_string(i)))["ret"], "0") << i;
  served = api.Requests();
  ASSERT_EQ(served.size(), WebApi::kKeptRequests);
  EXPECT_TRUE(std::all_of(served.begin(), served.end(), [](const auto& s) { return s.mod == "bulletinboard"; }))
      << "the oldest went first";
  size_t lines = 0;
  for (const auto& entry : log.Entries()) {
    // Counts the lines that name a single request; there must be kKeptRequests of them, though 22
    // more requests came.
    if (entry.text.rfind("web API: ", 0) == 0) ++lines;
    EXPECT_LT(entry.text.size(), 2 * WebApi::kMaxField) << entry.text.substr(0, 80);
  }
  EXPECT_EQ(lines, WebApi::kKeptRequests);
}

TEST(WebApiSettingsTest, TheHostAndTheSecretComeFromTheGameSettings) {
  namespace fs = std::filesystem;
  // The pid in the name keeps test processes running at the same time off each other's file.
  const fs::path file = fs::temp_directory_path() / ("varel_web_api_settings_" + std::to_string(::getpid()));
  auto with = [&](const nlohmann::json& settings) {
    // The unnamed stream is closed at the end of this statement, so the settings are on disk
    // before the path is returned. Each call overwrites the last file.
    std::ofstream(file) << settings.dump();
    return file.string();
  };
  const WebApiSettings read =
      WebApiFromSettingsFile(with({{"openApiHostVarelOversea", "127.0.0.1:8650"}, {"openApiKey", kSecret}}));
  EXPECT_EQ(read.host, "127.0.0.1");
  EXPECT_EQ(read.port, 8650);
  EXPECT_EQ(read.secret, kSecret);
  // Each row spoils one setting. "86x" shows that the whole port must be a number: a parse that
  // stops at the first other character would take it as 86.
  for (const nlohmann::json& bad : {nlohmann::json{{"openApiHostVarelOversea", "127.0.0.1"}, {"openApiKey", kSecret}},
                                    nlohmann::json{{"openApiHostVarelOversea", "127.0.0.1:86x"}, {"openApiKey", kSecret}},
                                    nlohmann::json{{"openApiHostVarelOversea", "127.0.0.1:0"}, {"openApiKey", kSecret}},
                                    nlohmann::json{{"openApiHostVarelOversea", "127.0.0.1:8650"}, {"openApiKey", ""}},
                                    nlohmann::json{{"openApiKey", kSecret}}}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_THROW(WebApiFromSettingsFile(with(bad)), std::runtime_error);
  }
  fs::remove(file);
  // The file is gone by now, and a missing one must throw the same type as a bad one.
  EXPECT_THROW(WebApiFromSettingsFile(file.string()), std::runtime_error);
}

}  // namespace
}  // namespace varel::standin
