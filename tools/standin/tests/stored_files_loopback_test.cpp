// What the stand-in keeps of its files and of what its clients send: the journal is a plain file in its place
// or the start fails naming it, stays within its bound under a flood and tells of a write failure once, one
// stand-in at a time holds an accounts file whatever it is named (a file of two names refused), takes a lock
// found gone back only over the file it wrote last, and frames are not kept once answered unless
// a test asks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "net/srp6.h"
#include "proto/logic.pb.h"
#include "tools/standin/play_check.h"
#include "tools/standin/raw_client.h"
#include "tools/standin/servers.h"
#include "tools/standin/tests/account_on_file.h"
#include "tools/waits.h"

namespace varel::standin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using loopback::ClientGroup;
using loopback::Contents;

// A folder of the test's own, gone when it ends.
class StandInFiles : public ::testing::Test {
 protected:
  const loopback::OwnFolder own;
  const fs::path& dir = own.path;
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
    EXPECT_LT(Clock::now() - start, testing::kMustCome) << "waited on it";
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

// A logic connection of a new account `name`, logged on, past l2c_ready.
std::unique_ptr<RawClient> LoggedOn(StandIn& s, const std::string& name) {
  EXPECT_TRUE(s.accounts.Add(name, game::BigInt(1), game::BigInt(2)));
  const uint32_t id = s.accounts.Find(name)->id;
  const game::Bytes key(40, 7);
  s.sessions.Put(id, {name, key});
  return loopback::LogicLogon(s.logic.Port(), id, name, key);
}

// Sends a request and reads up to its answer's `pages` of `reply` (the pushes before them passed over).
void Ask(RawClient& c, int id, const std::string& body, int reply, int pages = 1) {
  c.Send(id, body, "op");
  for (auto f = c.Read(); ; f = c.Read()) {
    ASSERT_TRUE(f) << "no answer " << reply << " to " << id;
    if (f->envelope.id == reply && --pages == 0) return;
  }
}

std::string Options(OptionsType type, const std::string& value) {
  c2l_options_modify m;
  m.set_type(type);
  m.set_value(value);
  return m.SerializeAsString();
}

uintmax_t SizeOf(const fs::path& path) { return fs::exists(path) ? fs::file_size(path) : 0; }

// The journal keeps its bound: identical requests answered alike are counted rather than written, and a file
// that would pass its limit moves to "<file>.1", which the play-through's check reads first, so that a run
// whose part was split between the two still bears out its facts (a rename in the older part, the one after
// it and its "from" in the newer). Requests that all differ rotate it again and again, never past the bound.
TEST_F(StandInFiles, TheJournalStaysWithinItsBoundAndKeepsARunsFacts) {
  const fs::path journal = dir / "journal.jsonl", older = dir / "journal.jsonl.1";
  constexpr uintmax_t kLimit = 32 * 1024;
  const nlohmann::json table = nlohmann::json::parse(R"({"walks": [{"walk": "rename", "facts": [
    {"fact": "the first name is kept",
     "request": {"message": "c2l_options_modify", "where": {"value": "Annie"}},
     "reply": {"message": "l2c_options_modify", "where": {"isResult": true}},
     "changes": [{"path": "initialize.name", "equals": "Annie"}]},
    {"fact": "the mail list is answered",
     "request": {"message": "c2l_mail_init"}, "reply": {"message": "l2c_mail_init"}},
    {"fact": "the second name replaces the first",
     "request": {"message": "c2l_options_modify", "where": {"value": "Bonnie"}},
     "changes": [{"path": "initialize.name", "equals": "Bonnie", "from": "Annie"}]}]}]})");
  const std::vector<std::string> played = {"rename"};
  StandIn s("", ClientGroup(), DefaultFixturesDirectory(), journal.string());
  s.journal.SetLimit(kLimit);
  s.Start();
  auto c = LoggedOn(s, "ann");
  Ask(*c, LOGIC_MSG_C2L_OPTIONS_MODIFY, Options(OPTIONS_NAME, "Annie"), LOGIC_MSG_L2C_OPTIONS_MODIFY);
  constexpr int kSame = 300;
  for (int i = 0; i < kSame; ++i) Ask(*c, LOGIC_MSG_C2L_MAIL_INIT, "", LOGIC_MSG_L2C_MAIL_INIT, 2);
  // No request of the protocol: refused before it is journaled as one, its answers alone repeat.
  for (int i = 0; i < kSame; ++i) Ask(*c, 59999, "", 60000);  // l2c_error
  s.journal.Flush();
  const std::string flooded = Contents(journal);
  EXPECT_LT(flooded.size(), 16u * 1024) << "the same request written again and again";
  EXPECT_FALSE(fs::exists(older));
  // The first list takes the mails into the account; the second is written as the first after a change.
  EXPECT_NE(flooded.find("\"repeated\":\"request\",\"seq\":"), std::string::npos) << flooded;
  EXPECT_NE(flooded.find("\"times\":" + std::to_string(kSame - 2)), std::string::npos) << flooded;
  EXPECT_NE(flooded.find("\"repeated\":\"answer\",\"seq\":"), std::string::npos) << flooded;
  EXPECT_NE(flooded.find("\"times\":" + std::to_string(kSame - 1)), std::string::npos) << flooded;

  // Requests that differ (backgrounds not held, refused) until the file moves aside, then the second name.
  int background = 0;
  while (!fs::exists(older) && background < 10000)
    Ask(*c, LOGIC_MSG_C2L_OPTIONS_MODIFY, Options(OPTIONS_BACKGROUND, std::to_string(++background)),
        LOGIC_MSG_L2C_OPTIONS_MODIFY);
  ASSERT_TRUE(fs::exists(older));
  Ask(*c, LOGIC_MSG_C2L_OPTIONS_MODIFY, Options(OPTIONS_NAME, "Bonnie"), LOGIC_MSG_L2C_OPTIONS_MODIFY);
  s.journal.Flush();
  EXPECT_EQ(CheckPlay(table, ReadJournal(journal.string()), played), std::vector<std::string>());
  fs::copy_file(journal, dir / "newer.jsonl");
  EXPECT_FALSE(CheckPlay(table, ReadJournal((dir / "newer.jsonl").string()), played).empty())
      << "the newer part alone bears the run out";

  // A flood of requests that all differ: many times the bound, and the two files stay within it.
  uintmax_t largest = 0;
  for (int i = 0; i < 4 * background; ++i) {
    Ask(*c, LOGIC_MSG_C2L_OPTIONS_MODIFY, Options(OPTIONS_BACKGROUND, std::to_string(20000 + i)),
        LOGIC_MSG_L2C_OPTIONS_MODIFY);
    largest = std::max(largest, SizeOf(journal));
  }
  s.Stop();
  EXPECT_LE(largest, kLimit);
  EXPECT_LE(SizeOf(older), kLimit);
  EXPECT_FALSE(fs::exists(older.string() + ".1"));
  EXPECT_FALSE(fs::exists(dir / "journal.jsonl.2"));
}

// What counts as a repeat: the account's request again with the same answer and no change between, within one
// run's part; anything else is written. Each journal below is shown one letter an entry as the file holds it
// (R request, A answer, C change, S start, N count of repeats).
TEST_F(StandInFiles, OnlyARequestRepeatedAlikeIsCounted) {
  const nlohmann::json request = {{"account", 1}, {"request", 5}, {"message", "c2l_x"}, {"fields", {{"a", 1}}}},
                       other = {{"account", 1}, {"request", 5}, {"message", "c2l_x"}, {"fields", {{"a", 2}}}},
                       answer = {{"account", 1}, {"answer", 5}, {"refused", false}, {"replies", nlohmann::json::array()}},
                       refused = {{"account", 1}, {"answer", 5}, {"refused", true}, {"replies", nlohmann::json::array()}},
                       change = {{"account", 1}, {"change", {{"k", 1}}}, {"before", {{"k", nullptr}}}},
                       start = {{"started", 1}},
                       elsewhere = {{"account", 2}, {"request", 5}, {"message", "c2l_x"}, {"fields", {{"a", 1}}}};
  const struct {
    const char* what;
    std::vector<nlohmann::json> written;
    const char* kept;
  } cases[] = {
      {"answered alike", {request, answer, request, answer, request, answer}, "RAN"},
      {"answered otherwise", {request, answer, request, refused}, "RARA"},
      {"another request between", {request, answer, other, answer, request, answer}, "RARARA"},
      {"a change between", {request, answer, change, request, answer}, "RACRA"},
      {"a change in the repeat", {request, answer, request, change, answer}, "RARCA"},
      {"another account's between", {request, answer, elsewhere, request, answer}, "RAN"},
      {"a new run between", {request, answer, start, request, answer}, "RASRA"},
      {"a send with no answer", {request, request, request}, "RN"},
      {"the answer alone", {answer, answer, answer}, "AN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir / "journal.jsonl";
    fs::remove(path);
    std::string kept;
    {
      Journal journal(path.string());
      for (const auto& entry : c.written) journal.Write(entry);
    }
    std::ifstream in(path);
    uint64_t seq = 0;
    for (std::string line; std::getline(in, line);) {
      const auto entry = nlohmann::json::parse(line);
      EXPECT_EQ(entry["seq"].get<uint64_t>(), ++seq);
      if (entry.value("account", 1) != 1) continue;
      kept += entry.contains("repeated") ? 'N' : entry.contains("request") ? 'R' : entry.contains("answer") ? 'A'
              : entry.contains("change")  ? 'C' : 'S';
    }
    EXPECT_EQ(kept, c.kept);
  }
}

// A journal that cannot be written (a folder put in its place) is said once, however many requests come, and
// once more when it can be written again; the entries after that are kept.
TEST_F(StandInFiles, AJournalThatCannotBeWrittenIsReportedOnceAndItsRecoveryOnce) {
  const fs::path journal = dir / "journal.jsonl";
  engine::LogCapture log;
  StandIn s("", ClientGroup(), DefaultFixturesDirectory(), journal.string());
  s.Start();
  auto c = LoggedOn(s, "ann");
  auto ask = [&](int background) {
    Ask(*c, LOGIC_MSG_C2L_OPTIONS_MODIFY, Options(OPTIONS_BACKGROUND, std::to_string(background)),
        LOGIC_MSG_L2C_OPTIONS_MODIFY);
  };
  ask(1);
  fs::remove(journal);
  fs::create_directory(journal);
  for (int i = 0; i < 50; ++i) ask(100 + i);
  auto about = [&](engine::LogLevel level) {
    size_t lines = 0;
    for (const auto& e : log.Entries()) lines += e.level == level && e.text.find(journal.string()) != std::string::npos;
    return lines;
  };
  EXPECT_EQ(about(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot write the journal " + journal.string() + ": "));
  fs::remove(journal);
  for (int i = 0; i < 5; ++i) ask(200 + i);
  s.Stop();
  EXPECT_EQ(about(engine::LogLevel::Error), 1u);
  EXPECT_EQ(about(engine::LogLevel::Info), 1u) << "its recovery";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "the journal " + journal.string() + " is written again"));
  const std::string kept = Contents(journal);
  EXPECT_NE(kept.find("\"value\":\"204\""), std::string::npos) << kept;
  EXPECT_EQ(kept.find("\"value\":\"149\""), std::string::npos) << "kept while it could not be written";
}

// An accounts file is one file whatever names it: a link to it, or to its folder, is refused while a stand-in
// holds it, and a stand-in started on a link locks and rewrites the file it leads to, the link left a link. A
// link to nothing is refused (its first write would replace the link).
TEST_F(StandInFiles, AnAccountsFileIsOneFileUnderEveryName) {
  const fs::path real = dir / "real", file = real / "accounts.json", link = dir / "accounts.json";
  fs::create_directory(real);
  fs::create_symlink(file, link);
  fs::create_directory_symlink(real, dir / "folder");
  {
    AccountStore first(file.string());
    ASSERT_TRUE(first.Add("eve", game::BigInt(1), game::BigInt(2)));
    for (const fs::path& other : {link, dir / "folder" / "accounts.json"}) {
      try {
        AccountStore second(other.string());
        ADD_FAILURE() << other << ": a second store started";
      } catch (const AccountFileError& e) {
        EXPECT_NE(std::string(e.what()).find("is in use by another stand-in (it holds " + file.string() + ".lock)"),
                  std::string::npos)
            << e.what();
      }
    }
  }
  {
    AccountStore linked(link.string());
    EXPECT_EQ(linked.Size(), 1u);
    EXPECT_EQ(linked.Path(), file.string());
    ASSERT_TRUE(linked.Add("ann", game::BigInt(3), game::BigInt(4)));
    EXPECT_TRUE(fs::is_regular_file(file.string() + ".lock"));
    EXPECT_FALSE(fs::exists(link.string() + ".lock"));
  }
  EXPECT_TRUE(fs::is_symlink(link)) << "replaced by the write";
  EXPECT_EQ(AccountStore(file.string()).Size(), 2u);
  fs::create_symlink(dir / "nowhere.json", dir / "dangling.json");
  try {
    AccountStore dangling((dir / "dangling.json").string());
    ADD_FAILURE() << "a store on a link to nothing";
  } catch (const AccountFileError& e) {
    EXPECT_NE(std::string(e.what()).find("is a link to nothing there"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir / "nowhere.json"));
}

// The lock is checked before each write. Removed while held, it is taken again at the next write, so that a
// second stand-in is still refused; removed and taken by a second stand-in meanwhile, the first writes no
// more (its registration refused, not acknowledged) and leaves the second's lock file in place. Every
// registration acknowledged is in the file.
TEST_F(StandInFiles, ALockFileRemovedIsTakenAgainOrTheWritesStop) {
  const std::string file = (dir / "accounts.json").string(), lock = file + ".lock";
  std::vector<std::string> acknowledged;
  auto add = [&](AccountStore& store, const std::string& name) {
    try {
      if (store.Add(name, game::BigInt(1), game::BigInt(2))) acknowledged.push_back(name);
    } catch (const AccountFileError&) {
    }
  };
  std::optional<AccountStore> first(std::in_place, file);
  add(*first, "eve");
  {
    engine::LogCapture log;
    fs::remove(lock);
    add(*first, "ann");
    EXPECT_TRUE(fs::is_regular_file(lock)) << "taken again";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the lock file " + lock));
  }
  EXPECT_THROW(AccountStore{file}, AccountFileError) << "a second stand-in after the lock was taken again";
  add(*first, "bob");

  fs::remove(lock);
  std::optional<AccountStore> second(std::in_place, file);
  EXPECT_EQ(second->Size(), 3u);
  {
    engine::LogCapture log;
    add(*first, "cid");
    EXPECT_TRUE(first->Lost());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "was taken by another stand-in"));
  }
  add(*second, "dan");
  add(*first, "fay");
  first.reset();
  EXPECT_TRUE(fs::is_regular_file(lock)) << "the second's lock file removed by the first";
  EXPECT_THROW(AccountStore{file}, AccountFileError) << "a third beside the second";
  add(*second, "gus");
  second.reset();
  EXPECT_EQ(acknowledged, (std::vector<std::string>{"eve", "ann", "bob", "dan", "gus"}));
  AccountStore kept(file);
  for (const auto& name : acknowledged) EXPECT_TRUE(kept.Find(name)) << name;
  EXPECT_EQ(kept.Size(), acknowledged.size());
}

// The account names in the accounts file `path` as it is now (none when it is not there).
std::vector<std::string> NamesOnFile(const fs::path& path) {
  std::vector<std::string> names;
  if (!fs::exists(path)) return names;
  const nlohmann::json doc = nlohmann::json::parse(Contents(path));
  for (const auto& account : doc.at("accounts")) names.push_back(account.at("name").get<std::string>());
  return names;
}

// A lock found removed or replaced is taken back only over the accounts file this stand-in wrote (or read)
// last, or still missing when it never wrote one: anything else stops its writes, said with what was found,
// and no write acknowledged by either stand-in is lost. Each row: stand-in A on the file, its lock file gone
// and whatever happened meanwhile, then A's next change of an account's state and its next registration.
TEST_F(StandInFiles, ALockFoundGoneIsTakenBackOnlyOverTheFileThisStandInWroteLast) {
  // Another stand-in B on the file once A's lock is gone: it registers three and ends, or is killed -9 (its
  // lock file left in place, locked by nobody).
  auto registers = [](const std::string& file) {
    AccountStore b(file);
    for (const char* name : {"bob", "cid", "dan"}) ASSERT_TRUE(b.Add(name, game::BigInt(5), game::BigInt(6)));
  };
  auto killedAfterRegistering = [](const std::string& file) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        AccountStore b(file);
        for (const char* name : {"bob", "cid", "dan"})
          if (!b.Add(name, game::BigInt(5), game::BigInt(6))) ::_exit(3);
        ::raise(SIGKILL);  // with the store still open: nothing of its end runs
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "B ended with " << status;
  };
  const struct Row {
    const char* what;
    bool written;  // A registered eve before its lock went
    std::function<void(const std::string& file, const std::string& lock)> meanwhile;
    std::string reason;               // in A's loss, {lock} and {file} filled in; empty: taken back
    std::vector<std::string> onFile;  // after A's change
  } rows[] = {
      {"removed, nobody came", true, [](auto&, auto& lock) { fs::remove(lock); }, "", {"ann", "eve"}},
      {"removed, nobody came, no file written yet", false, [](auto&, auto& lock) { fs::remove(lock); }, "", {"ann"}},
      {"removed, B registered and stopped", true,
       [&](auto& file, auto& lock) {
         fs::remove(lock);
         registers(file);
       },
       "was rewritten by another writer while its lock file {lock} was removed", {"bob", "cid", "dan", "eve"}},
      {"removed, B registered and was killed", true,
       [&](auto& file, auto& lock) {
         fs::remove(lock);
         killedAfterRegistering(file);
       },
       "was rewritten by another writer while its lock file {lock} was replaced", {"bob", "cid", "dan", "eve"}},
      {"removed, B registered and stopped on a file A never wrote", false,
       [&](auto& file, auto& lock) {
         fs::remove(lock);
         registers(file);
       },
       "was written by another writer while its lock file {lock} was removed", {"bob", "cid", "dan"}},
      {"removed, the accounts file edited in place", true,
       [](auto& file, auto& lock) {
         fs::remove(lock);
         auto doc = nlohmann::json::parse(Contents(file));
         auto zed = doc["accounts"][0];
         zed["name"] = "zed";
         zed["id"] = 20001;
         doc["accounts"].push_back(zed);
         std::ofstream(file, std::ios::trunc) << doc.dump(2);  // the same file, its content another's
       },
       "was rewritten by another writer while its lock file {lock} was removed", {"eve", "zed"}},
      {"removed, the accounts file removed", true,
       [](auto& file, auto& lock) {
         fs::remove(lock);
         fs::remove(file);
       },
       "was removed while its lock file {lock} was removed", {}},
      {"replaced by a link to nothing", true,
       [](auto&, auto& lock) {
         fs::remove(lock);
         fs::create_symlink(lock + ".nowhere", lock);
       },
       "lock file {lock} of the accounts file {file} was replaced by a link to nothing ({lock}.nowhere)", {"eve"}},
      {"replaced by a folder", true,
       [](auto&, auto& lock) {
         fs::remove(lock);
         fs::create_directory(lock);
       },
       "lock file {lock} of the accounts file {file} was replaced by a folder", {"eve"}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path folder = dir / std::to_string(n++);
    fs::create_directory(folder);
    const std::string file = (folder / "accounts.json").string(), lock = file + ".lock";
    std::string reason = row.reason;
    for (const auto& [name, value] : {std::pair{"{lock}", lock}, std::pair{"{file}", file}})
      for (size_t at; (at = reason.find(name)) != std::string::npos;) reason.replace(at, std::string(name).size(), value);

    std::optional<AccountStore> a(std::in_place, file);
    if (row.written) {
      ASSERT_TRUE(a->Add("eve", game::BigInt(1), game::BigInt(2)));
    }
    row.meanwhile(file, lock);
    const std::string before = fs::is_regular_file(file) ? Contents(file) : "";
    engine::LogCapture log;
    const Kept kept = row.written ? a->Update(a->Find("eve")->id, [](nlohmann::json& player) {
      player["coins"] = 5;
      return true;
    })
                                  : Kept::Unchanged;
    bool registered = false;
    try {
      registered = a->Add("ann", game::BigInt(3), game::BigInt(4));
    } catch (const AccountFileError& e) {
      EXPECT_FALSE(reason.empty()) << e.what();
    }
    EXPECT_EQ(NamesOnFile(file), row.onFile);
    if (reason.empty()) {
      EXPECT_EQ(kept, row.written ? Kept::Changed : Kept::Unchanged);
      EXPECT_TRUE(registered);
      EXPECT_FALSE(a->Lost());
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the lock file " + lock));
      EXPECT_THROW(AccountStore{file}, AccountFileError) << "a second stand-in beside the lock taken back";
      if (row.written) {
        EXPECT_EQ(nlohmann::json::parse(Contents(file))["accounts"][1]["player"]["coins"], 5);
      }
    } else {
      if (row.written) {
        EXPECT_EQ(kept, Kept::Lost);
      }
      EXPECT_FALSE(registered);
      EXPECT_TRUE(a->Lost());
      EXPECT_NE(a->LostWhy().find(reason), std::string::npos) << a->LostWhy();
      EXPECT_EQ(a->LostWhy().find("another stand-in"), std::string::npos) << a->LostWhy();
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, reason));
      EXPECT_EQ(fs::is_regular_file(file) ? Contents(file) : "", before) << "written over";
    }
    a.reset();
    EXPECT_EQ(NamesOnFile(file), row.onFile) << "as A ended";
    if (!reason.empty() && fs::is_regular_file(file)) {
      EXPECT_EQ(Contents(file), before) << "as A ended";
    }
  }
}

// A file of two names is two places for a lock: a store on either name is refused at its start, the file left
// as it is, and a holder whose file is given a second name while it runs writes nothing until it has one
// again (its rename would leave the other name the old accounts).
TEST_F(StandInFiles, AnAccountsFileOfMoreThanOneNameIsRefused) {
  const fs::path file = dir / "accounts.json", other = dir / "other.json";
  auto refused = [&](const fs::path& path) {
    try {
      AccountStore store(path.string());
      ADD_FAILURE() << path << ": started";
    } catch (const AccountFileError& e) {
      EXPECT_NE(std::string(e.what()).find("it has another name (a hard link)"), std::string::npos) << e.what();
    }
  };
  {
    AccountStore first(file.string());
    ASSERT_TRUE(first.Add("eve", game::BigInt(1), game::BigInt(2)));
    const uint32_t eve = first.Find("eve")->id;
    fs::create_hard_link(file, other);
    refused(other);
    refused(file);
    const std::string before = Contents(file);
    EXPECT_THROW((void)first.Add("ann", game::BigInt(3), game::BigInt(4)), AccountFileError);
    EXPECT_EQ(first.Update(eve, [](nlohmann::json& player) { return player.emplace("coins", 5).second; }), Kept::Lost);
    EXPECT_EQ(Contents(file), before);
    EXPECT_EQ(fs::hard_link_count(file), 2u);
    EXPECT_FALSE(first.Lost()) << "its lock is its own still";
    EXPECT_FALSE(first.Find("ann"));
    fs::remove(other);
    EXPECT_TRUE(first.Add("ann", game::BigInt(3), game::BigInt(4))) << "one name again";
  }
  fs::create_hard_link(file, other);
  const std::string before = Contents(file);
  refused(file);
  refused(other);
  EXPECT_EQ(Contents(file), before);
  EXPECT_EQ(NamesOnFile(file), (std::vector<std::string>{"ann", "eve"}));
  EXPECT_FALSE(fs::exists(file.string() + ".lock"));
  EXPECT_FALSE(fs::exists(other.string() + ".lock"));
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
