#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "engine/platform/testing.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The preferences file's inode: a save writes a new file and renames it over the old one.
ino_t Inode() {
  struct stat st {};
  return ::stat(Prefs::FilePath().c_str(), &st) == 0 ? st.st_ino : 0;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { console::Reset(); }
  void TearDown() override { app::Reset(); }
  TempDataFolder data_;
};

TEST_F(PrefsTest, ValuesAndTypesSurviveAReload) {
  Prefs::SetInt("level", -42);
  Prefs::SetInt("max", std::numeric_limits<int>::max());
  Prefs::SetFloat("volume", 0.1f);
  Prefs::SetFloat("whole", 2.0f);
  Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Prefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
  Prefs::SetString("name", "Ärin \"quoted\"\n");
  Prefs::SetString("empty", "");
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();

  EXPECT_EQ(Prefs::GetInt("level"), -42);
  EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(Prefs::GetFloat("whole"), 2.0f);
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
  EXPECT_EQ(Prefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(Prefs::GetString("name"), "Ärin \"quoted\"\n");
  EXPECT_TRUE(Prefs::HasKey("empty"));

  // A key keeps its type: read as another type it gives the default.
  EXPECT_EQ(Prefs::GetFloat("level", 7.5f), 7.5f);
  EXPECT_EQ(Prefs::GetInt("whole", 9), 9);
  EXPECT_EQ(Prefs::GetString("level", "d"), "d");
  EXPECT_EQ(Prefs::GetInt("missing", 3), 3);
}

TEST_F(PrefsTest, ReloadDropsUnsavedChangesAndQuitSavesThem) {
  Prefs::SetInt("a", 1);
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("a"));

  Prefs::SetInt("a", 2);
  Prefs::SetString("b", "x");
  app::RaiseQuit();
  Prefs::DeleteKey("b");
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 2);
  EXPECT_EQ(Prefs::GetString("b"), "x");

  Prefs::DeleteAll();
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("a"));
}

TEST_F(PrefsTest, EachDataFolderHasItsOwnPrefs) {
  Prefs::SetInt("outer", 1);  // not saved: changing folders must not lose it
  {
    TempDataFolder inner;
    EXPECT_FALSE(Prefs::HasKey("outer"));
    Prefs::SetInt("inner", 2);
  }
  EXPECT_EQ(Prefs::GetInt("outer"), 1);
  EXPECT_FALSE(Prefs::HasKey("inner"));
}

TEST_F(PrefsTest, CorruptFileReadsAsEmptyWithAnError) {
  LogCapture log;
  WriteText(Prefs::FilePath(), "{\"a\": {\"int\": 1}, trailing garbage");
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "corrupt"));

  // Nothing set: the broken file stays as it is.
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(FilesIn(app::PersistentDataPath()), std::vector<std::string>{"prefs.json"});

  // The next save replaces the broken file, kept aside first so the player's values can be recovered.
  Prefs::SetInt("b", 5);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadText(Prefs::FilePath() + ".corrupt"), "{\"a\": {\"int\": 1}, trailing garbage");
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("b"), 5);

  // Another broken file never replaces an earlier copy; nested too deep to walk counts as broken.
  std::string deep(1000, '[');
  WriteText(Prefs::FilePath(), deep);
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("b"));
  Prefs::SetInt("c", 1);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadText(Prefs::FilePath() + ".corrupt.2"), deep);
  EXPECT_EQ(FilesIn(app::PersistentDataPath()),
            (std::vector<std::string>{"prefs.json", "prefs.json.corrupt", "prefs.json.corrupt.2"}));
}

// Something other than a file in its place (a FIFO would hang the read, /dev/zero would never end it, a link
// to nothing is no missing file) reads as empty with the reason, and the next save keeps it aside, as it was,
// and puts a file there.
TEST_F(PrefsTest, SomethingOtherThanAFileReadsAsEmptyWithTheReason) {
  const struct {
    std::function<void(const std::string&)> plant;
    std::string reason;
    fs::file_type kept;
  } cases[] = {
      {[](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is a FIFO, not a regular file",
       fs::file_type::fifo},
      {[](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       "it is a character device, not a regular file", fs::file_type::symlink},
      {[](const std::string& p) { fs::create_symlink(p + ".gone", p); }, "No such file or directory",
       fs::file_type::symlink},
      {[](const std::string& p) { fs::create_directory(p); }, "Is a directory", fs::file_type::directory},
      {[](const std::string& p) { WriteText(p, "{\"a\": {\"string\": \"" + std::string(16 << 20, 'x') + "\"}}"); },
       "it is larger than 16777216 bytes", fs::file_type::regular},
  };
  for (const auto& c : cases) {
    for (const auto& e : fs::directory_iterator(app::PersistentDataPath())) fs::remove_all(e.path());
    c.plant(Prefs::FilePath());
    LogCapture log;
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "(" + c.reason + "); starting with no preferences")) << c.reason;
    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Prefs::FilePath()))) << c.reason;
    EXPECT_EQ(fs::symlink_status(Prefs::FilePath() + ".corrupt").type(), c.kept) << c.reason;
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
  }
}

TEST_F(PrefsTest, ValuesSetBackToWhatTheFileHoldsWriteNothing) {
  Prefs::SetInt("volume", 60);
  Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Prefs::SetString("name", "x");
  ASSERT_TRUE(Prefs::Save());
  const ino_t written = Inode();
  ASSERT_NE(written, 0u);

  // A start-up that sets every value back as it was, then saves: the file is not rewritten.
  Prefs::Reload();
  Prefs::SetInt("volume", 60);
  Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Prefs::SetString("name", "x");
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(Inode(), written);
  // Changed and changed back before the save: the file holds it already.
  Prefs::SetInt("volume", 20);
  Prefs::SetInt("volume", 60);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(Inode(), written);
  // A value of another type is a change.
  Prefs::SetFloat("volume", 60.0f);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_NE(Inode(), written);
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetFloat("volume"), 60.0f);
}

// A value stored as another type reads as absent, so the caller's default applies.
TEST_F(PrefsTest, AValueOfAnotherTypeGivesTheCallersDefault) {
  WriteText(Prefs::FilePath(), R"({"BG_Sound_Volume": {"string": "loud"}})");
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("BG_Sound_Volume", 60), 60);
  EXPECT_EQ(Prefs::GetFloat("BG_Sound_Volume", 0.5f), 0.5f);
  EXPECT_EQ(Prefs::GetString("BG_Sound_Volume"), "loud");
}

TEST_F(PrefsTest, UnreadableEntriesAreDroppedOthersKept) {
  LogCapture log;
  WriteText(Prefs::FilePath(),
            R"({"ok": {"int": 4}, "big": {"int": 99999999999}, "odd": {"bool": true}, "bare": 3,
                "f": {"float": "nope"}, "s": {"string": 12}, "top": {"int": 18446744073709551615}})");
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("ok"), 4);
  for (const char* key : {"big", "odd", "bare", "f", "s", "top"}) EXPECT_FALSE(Prefs::HasKey(key)) << key;
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "dropped 6 unreadable entries, the first 'bare'"));

  // However many there are, they make one line.
  std::string many = R"({"ok": {"int": 7})";
  for (int i = 0; i < 20000; ++i) many += fmt::format(R"(, "k{}": {{"bool": true}})", i);
  WriteText(Prefs::FilePath(), many + "}");
  log.Clear();
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("ok"), 7);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "dropped 20000 unreadable entries"));
  // A file that lost entries is kept aside before it is replaced, as an unreadable one is.
  Prefs::SetInt("ok", 8);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadText(Prefs::FilePath() + ".corrupt"), many + "}");
}

TEST_F(PrefsTest, SaveLeavesNoTempFileEvenWhenItFails) {
  std::string folder = app::PersistentDataPath();
  Prefs::SetInt("a", 1);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"prefs.json"});

  // A write the disk refuses (past the process's file-size limit) fails the save.
  Prefs::SetInt("a", 2);
  {
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the process
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    LogCapture log;
    const bool ok = Prefs::Save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preferences not saved"));
  }
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"prefs.json"});

  // The change was kept in memory and goes out once the way is clear.
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 2);

  // A folder in the file's place no longer stops the rename: kept aside, and the save goes on.
  fs::remove(Prefs::FilePath());
  fs::create_directory(Prefs::FilePath());
  Prefs::SetInt("a", 3);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"prefs.json", "prefs.json.corrupt"}));
  EXPECT_TRUE(fs::is_directory(Prefs::FilePath() + ".corrupt"));
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 3);
}

// A prefs.json with a second name (a hard link from outside the data folder, a backup made with cp -al) is
// replaced all the same: the rename takes only this name, the other keeps the old file as it was, and the
// replacement is said once, as information, since the new file has one name.
TEST_F(PrefsTest, AFileWithASecondNameIsReplacedAndTheOtherNameKeepsTheOldFile) {
  Prefs::SetInt("a", 1);
  ASSERT_TRUE(Prefs::Save());
  const std::string outside = app::PersistentDataPath() + "/../outside.json";
  const std::string before = ReadText(Prefs::FilePath());
  ASSERT_EQ(::link(Prefs::FilePath().c_str(), outside.c_str()), 0);
  {
    LogCapture log;
    for (int value : {2, 3}) {
      Prefs::SetInt("a", value);
      EXPECT_TRUE(Prefs::Save());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "replaced " + Prefs::FilePath() + ", which had another name (a hard link)"));
  }
  EXPECT_EQ(ReadText(outside), before) << "the other name is left as it was";
  EXPECT_FALSE(fs::equivalent(outside, Prefs::FilePath()));
  fs::remove(outside);
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 3);
}

}  // namespace
}  // namespace engine
