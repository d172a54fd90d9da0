// What the stand-in keeps of its files and of what its clients send: the journal is a plain file in its place
// or the start fails naming it, one stand-in at a time holds an accounts file, and frames are not kept once
// answered unless a test asks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "net/srp6.h"
#include "proto/logic.pb.h"
#include "tools/standin/raw_client.h"
#include "tools/standin/servers.h"

namespace varel::standin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

game::Srp6Group ClientGroup() {
  return GroupFromSettingsFile(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/ScriptableObjects/GameSetting.asset");
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of the test's own, gone when it ends.
class StandInFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  const fs::path dir = fs::path(::testing::TempDir()) /
                       ("standin_files_" + std::to_string(getpid()) + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// The journal opens without following a link and without waiting on a FIFO: anything but a plain file (or a
// place for one) in its place ends the start, naming the file and why, and what a link leads to is untouched.
TEST_F(StandInFiles, TheJournalIsAPlainFileInItsPlaceOrTheStartFails) {
  const fs::path outside = dir / "outside.txt";
  int reader = -1;
  const struct {
    const char* what;
    std::function<std::string(const fs::path&)> make;  // what is put in the journal's place; the path to use
    const char* reason;                                // empty: the stand-in starts
  } cases[] = {
      {"no file yet", [](const fs::path& p) { return p.string(); }, ""},
      {"a file of an earlier run",
       [](const fs::path& p) {
         std::ofstream(p) << "{\"earlier\": 1}\n";
         return p.string();
       },
       ""},
      {"a link to a file outside",
       [&](const fs::path& p) {
         fs::create_symlink(outside, p);
         return p.string();
       },
       "it is a link"},
      {"a link to nowhere",
       [&](const fs::path& p) {
         fs::create_symlink(dir / "nowhere", p);
         return p.string();
       },
       "it is a link"},
      {"a FIFO nobody reads",
       [](const fs::path& p) {
         EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
         return p.string();
       },
       "it is not a plain file"},
      {"a FIFO somebody reads",
       [&](const fs::path& p) {
         EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
         reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         EXPECT_GE(reader, 0);
         return p.string();
       },
       "it is not a plain file"},
      {"a device", [](const fs::path&) { return std::string("/dev/null"); }, "it is not a plain file"},
      {"a folder",
       [](const fs::path& p) {
         fs::create_directory(p);
         return p.string();
       },
       "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path place = dir / "journal.jsonl";
    fs::remove_all(place);
    std::ofstream(outside) << "outside\n";
    const std::string path = c.make(place);
    const std::string before = fs::is_regular_file(path) ? Contents(path) : "";
    const auto start = Clock::now();
    try {
      StandIn s("", ClientGroup(), "", path);
      s.Start();
      s.Stop();
      EXPECT_TRUE(std::string(c.reason).empty()) << "started";
      const std::string kept = Contents(path);
      EXPECT_EQ(kept.rfind(before, 0), 0u) << "appended to what was there";
      EXPECT_NE(kept.find("\"started\"", before.size()), std::string::npos) << kept;
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      if (before.empty()) {
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "made owner-only";
      }
    } catch (const AccountFileError& e) {
      EXPECT_FALSE(std::string(c.reason).empty()) << e.what();
      EXPECT_NE(std::string(e.what()).find("the journal " + path + ": " + c.reason), std::string::npos) << e.what();
    }
    EXPECT_LT(Clock::now() - start, 2s) << "waited on it";
    EXPECT_EQ(Contents(outside), "outside\n") << "written through a link";
    EXPECT_FALSE(fs::exists(dir / "nowhere")) << "created through a link";
    if (reader >= 0) ::close(reader);
    reader = -1;
  }
}

// One stand-in at a time on an accounts file: the second stops at its start naming the file (two processes:
// tools/tests/peer_programs.sh). The lock outlives the file's rewrites (each replaces it), goes with its holder, and one left
// by a holder that ended without removing it is taken over.
TEST_F(StandInFiles, OneStandInAtATimeHoldsAnAccountsFile) {
  const std::string file = (dir / "accounts.json").string();
  const std::string lock = file + ".lock";
  auto refused = [&](const std::string& why) {
    try {
      AccountStore second(file);
      ADD_FAILURE() << why << ": a second store started";
    } catch (const AccountFileError& e) {
      EXPECT_NE(std::string(e.what()).find("the accounts file " + file + " is in use by another stand-in"),
                std::string::npos)
          << why << ": " << e.what();
    }
  };
  {
    AccountStore first(file);
    EXPECT_TRUE(fs::is_regular_file(lock));
    refused("with the file not written yet");
    ASSERT_TRUE(first.Add("eve", game::BigInt(1), game::BigInt(2)));
    ASSERT_TRUE(first.Add("ann", game::BigInt(3), game::BigInt(4)));
    refused("after the file was replaced by its rewrites");
    EXPECT_THROW(StandIn(file, ClientGroup(), ""), AccountFileError) << "a stand-in on it";
    EXPECT_EQ(first.Size(), 2u);
  }
  EXPECT_FALSE(fs::exists(lock)) << "removed as its holder ended";
  {
    AccountStore again(file);
    EXPECT_EQ(again.Size(), 2u) << "the accounts the first kept";
  }
  // Left by a holder that was killed: a plain file nobody locks.
  std::ofstream(lock) << "";
  EXPECT_EQ(AccountStore(file).Size(), 2u);
  // A link in the lock's place is not followed.
  fs::create_symlink(dir / "elsewhere", lock);
  try {
    AccountStore linked(file);
    ADD_FAILURE() << "locked through a link";
  } catch (const AccountFileError& e) {
    EXPECT_NE(std::string(e.what()).find("it is a link"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  fs::remove(lock);
  // An accounts file in a folder not made yet: the folder is made for the file and its lock.
  EXPECT_EQ(AccountStore((dir / "new" / "accounts.json").string()).Size(), 0u);
  EXPECT_TRUE(fs::is_directory(dir / "new"));
}

// Frames a connection sent are forgotten once dispatched: a flood of heartbeats and of large requests leaves
// nothing kept, on the connection or after it. A test that reads what came keeps them through the seam.
TEST_F(StandInFiles, FramesAreNotKeptOnceAnsweredUnlessATestAsks) {
  StandIn s("", ClientGroup(), "");
  s.Start();
  constexpr int kRequests = 300, kHeartbeats = 10 * kRequests;
  const std::string large(3000, 'x');
  // Each round a large request (refused before the logon) and ten heartbeats; the last echo tells that every
  // frame before it was dispatched.
  auto flood = [&] {
    RawClient c(s.logic.Port());
    c.Expect(LOGIC_MSG_L2C_LOGON_ASK);
    for (int round = 0; round < kRequests; ++round) {
      c.Send(59999, large, "op");
      for (int i = 0; i < 10; ++i) c.SendRaw("");
    }
    for (int echoes = 0; echoes < kHeartbeats;) {
      auto f = c.Read();
      ASSERT_TRUE(f) << echoes << " echoes";
      echoes += f->heartbeat;
    }
  };
  auto kept = [&] {
    size_t bytes = 0;
    const auto frames = s.logic.Received();
    for (const auto& f : frames) bytes += f.envelope.msg.size() + f.envelope.opId.size();
    return std::make_pair(frames.size(), bytes);
  };
  flood();
  EXPECT_EQ(kept(), std::make_pair(size_t{0}, size_t{0})) << "kept without the seam";

  s.logic.KeepReceived(true);
  flood();
  const auto [frames, bytes] = kept();
  EXPECT_EQ(frames, size_t{kHeartbeats + kRequests}) << "the seam keeps every frame, after its connection too";
  EXPECT_EQ(bytes, size_t{kRequests} * (large.size() + 2));
  EXPECT_TRUE(s.logic.WaitForReceived(59999, kRequests, 0ms));
  s.logic.ClearReceived();
  EXPECT_EQ(kept().first, 0u);
  s.logic.KeepReceived(false);
  flood();
  EXPECT_EQ(kept().first, 0u) << "the seam off again";
  s.Stop();
}

}  // namespace
}  // namespace varel::standin
