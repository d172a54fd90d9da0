/*
 * Tests the logger's console and file output, and the LogHelper queue and stack text. Empty marker
 * files in the persistent data folder choose the outputs, and Logger::Init reads them, so a test
 * plants its markers first and then calls Init. The console is observed through the fixture's log,
 * the file by reading it back with ReadFile and Lines. Several tests put something unsuitable at
 * the log path, or a nearly full file, to pin down how failures are reported and how rotation
 * works.
 */
#include "core/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/messenger.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

namespace fs = std::filesystem;

// The UTF-8 byte-order mark. It is three bytes long, which is where the offsets of 3 in these
// tests come from.
const std::string kBom = "\xEF\xBB\xBF";

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "12/20/2026 2:03:07 PM": month, day, year, hour on 12, minutes, seconds, AM or PM.
bool IsTimeText(std::string_view t) {
  // The position both lambdas share. It moves over matched characters alone, so it never passes
  // the end of the text.
  size_t i = 0;
  // Takes up to max digits and succeeds if there were at least min, so a one-digit month or hour
  // passes where 1 is the minimum.
  auto digits = [&](size_t min, size_t max) {
    size_t n = 0;
    while (i < t.size() && n < max && t[i] >= '0' && t[i] <= '9') ++i, ++n;
    return n >= min;
  };
  auto lit = [&](std::string_view s) {
    if (t.substr(i, s.size()) != s) return false;
    i += s.size();
    return true;
  };
  // The calls run left to right and stop at the first mismatch, so their order is the format. Only
  // the shape is checked, not the ranges: a month of 99 would pass. The final comparison refuses
  // trailing text.
  return digits(1, 2) && lit("/") && digits(1, 2) && lit("/") && digits(4, 4) && lit(" ") && digits(1, 2) &&
         lit(":") && digits(2, 2) && lit(":") && digits(2, 2) && lit(" ") && (lit("AM") || lit("PM")) &&
         i == t.size();
}

// The file's lines after the byte-order mark, each "[time]" prefix checked and dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  // The text must hold at least the three bytes of the mark, since substr throws on a start beyond
  // the end. The caller asserts the mark first.
  std::stringstream in(text.substr(3));
  for (std::string line; std::getline(in, line);) {
    // A line that does not open with a bracket is taken as the continuation of a message with line
    // breaks and kept as it is.
    if (!line.empty() && line[0] == '[') {
      auto close = line.find(']');
      if (close == std::string::npos || !IsTimeText(std::string_view(line).substr(1, close - 1))) {
        // A bad prefix becomes part of the result, so the comparison in the test fails and shows
        // the line.
        out.push_back("bad time: " + line);
        continue;
      }
      // The time changes from run to run, so it is cut out: "[12/20/2026 2:03:07 PM]---x" becomes
      // "[]---x".
      line = "[]" + line.substr(close + 1);
    }
    out.push_back(line);
  }
  return out;
}

class LoggerTest : public varel::testing::GameTest {
 protected:
  // The temporary stream closes at the end of the statement, so the file is on disk before Init
  // looks for it. The name brings its own leading slash.
  void Marker(const char* name) { std::ofstream(engine::app::PersistentDataPath() + name).put('\n'); }
  void BothMarkers() {
    Marker("/logger.enable");
    Marker("/logger.file");
    Logger::Init();
  }
  std::string LogFile() { return ReadFile(Logger::LogFilePath()); }
};

TEST_F(LoggerTest, MarkerFilesSwitchConsoleAndFile) {
  struct Case {
    const char* name;
    bool enable, file;
    size_t consoleLines;
    bool fileWritten;
  };
  // The file marker has no effect without the enable marker. Three console lines stand for the
  // three calls below, one per level.
  const Case cases[] = {
      {"no markers", false, false, 0, false},
      {"file marker alone", false, true, 0, false},
      {"enable marker alone", true, false, 3, false},
      {"both markers", true, true, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away what the previous case left. Removing a file that does not exist is not an error.
    fs::remove(engine::app::PersistentDataPath() + "/logger.enable");
    fs::remove(engine::app::PersistentDataPath() + "/logger.file");
    fs::remove(Logger::LogFilePath());
    if (c.enable) Marker("/logger.enable");
    if (c.file) Marker("/logger.file");
    // Init may be called repeatedly and goes by the markers present at that moment. The log is
    // cleared after it so that the three calls alone are counted.
    Logger::Init();
    log.Clear();
    Logger::Log("info");
    Logger::LogWarning("warn");
    Logger::LogError("error");
    EXPECT_EQ(log.Entries().size(), c.consoleLines);
    EXPECT_EQ(fs::exists(Logger::LogFilePath()), c.fileWritten);
  }
}

TEST_F(LoggerTest, NothingIsWrittenBeforeInit) {
  Marker("/logger.enable");
  Marker("/logger.file");
  // The markers are in place but Init has not run, so the logger must still be off.
  Logger::Log("early");
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_FALSE(fs::exists(Logger::LogFilePath()));
}

TEST_F(LoggerTest, LinesCarryTimeLevelMarkAndMessage) {
  BothMarkers();
  Logger::Log("plain");
  Logger::LogWarning("x");
  Logger::LogError("two\nlines");
  Logger::Log(1.5f);
  Logger::Log(true);

  auto entries = log.Entries();
  // Five calls give five console entries, although one message spans two lines and so adds an
  // extra line to the file.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].level, engine::LogLevel::Info);
  EXPECT_EQ(entries[1].level, engine::LogLevel::Warning);
  EXPECT_EQ(entries[2].level, engine::LogLevel::Error);
  EXPECT_EQ(entries[1].text, "x") << "the console gets the message alone";

  std::string text = LogFile();
  ASSERT_EQ(text.substr(0, 3), kBom) << "a new file starts with the byte-order mark";
  // In the file an info line has no mark, a warning has "---" and an error "===". A bool is
  // written as "True".
  EXPECT_EQ(Lines(text), (std::vector<std::string>{"[]plain", "[]---x", "[]===two", "lines", "[]1.5", "[]True"}));
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find(kBom, 3), std::string::npos) << "appending adds no second mark";
}

TEST_F(LoggerTest, FileLinesGoOnWhileTheConsoleIsOff) {
  BothMarkers();
  engine::console::SetEnabled(false);
  Logger::Log("quiet");
  engine::console::SetEnabled(true);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_NE(LogFile().find("]quiet\n"), std::string::npos);
}

TEST_F(LoggerTest, AnUnwritableFileIsReportedOnceAndTheGameGoesOn) {
  BothMarkers();
  // Opening a folder for writing fails, so both lines below hit the error while the warning comes
  // once.
  fs::create_directories(Logger::LogFilePath());  // a folder where the file should be
  EXPECT_NO_THROW(Logger::Log("one"));
  EXPECT_NO_THROW(Logger::LogError("two"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Logger: can't write the log file"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "two")) << "the console line is still written";

  // Once the disk is fine again, lines are written, and a later failure is reported anew.
  fs::remove(Logger::LogFilePath());
  // A successful write ends the failed state. The log is not cleared in this test, so the failure
  // after it raises the count from 1 to 2.
  Logger::Log("three");
  EXPECT_NE(LogFile().find("]three\n"), std::string::npos);
  fs::remove(Logger::LogFilePath());
  fs::create_directories(Logger::LogFilePath());
  Logger::Log("four");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

// The log is a regular file of one name in its place or nothing: a pipe there (read or not) neither holds the
// start nor takes the lines, and a link (symbolic, or a second name of a file outside) is not written through,
// to a file or a device. Each is refused once, with why.
TEST_F(LoggerTest, OnlyARegularFileInItsPlaceIsWritten) {
  const std::string outside = DataPath() + "/outside.txt";
  const struct {
    const char* name;
    // Puts the obstacle at the given path. An ASSERT in such a lambda leaves the lambda and not
    // the test.
    std::function<void(const std::string&)> plant;
    const char* why;
  } cases[] = {
      {"a FIFO nobody reads", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "it is not a plain file"},
      {"a FIFO that is read", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "it is not a plain file"},
      {"a link to a file outside",
       [&](const std::string& p) { ASSERT_EQ(::symlink(outside.c_str(), p.c_str()), 0); }, "it is a link"},
      {"a link to a device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); },
       "it is a link"},
      {"a second name of a file outside",
       [&](const std::string& p) { ASSERT_EQ(::link(outside.c_str(), p.c_str()), 0); },
       engine::platform_files::kSecondName},
  };
  BothMarkers();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Logger::LogFilePath();
    // A line into a plain file first, so that the failure below is a new one.
    fs::remove(path);
    Logger::Log("before");
    // The path has to be free, because mkfifo, symlink and link fail on a name that exists.
    fs::remove(path);
    log.Clear();
    // Written anew for each case: the hard link needs an existing file, and the known content
    // reveals any write that gets through.
    std::ofstream(outside, std::ios::binary) << "kept";
    c.plant(path);
    // symlink_status looks at the link itself and does not follow it, so a replaced link would
    // show as a changed type.
    const fs::file_type planted = fs::symlink_status(path).type();
    int reader = -1;
    // With a reader on the pipe, even a non-blocking open for writing would succeed, so the
    // refusal has to come from the file's type. O_NONBLOCK keeps this open from waiting for a
    // writer.
    if (std::string_view(c.name) == "a FIFO that is read") reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    Logger::Log("one");
    Logger::Log("two");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "reported once";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("can't write the log file: cannot open ") + path +
                                                             ": " + c.why));
    if (reader >= 0) {
      char buffer[64];
      // A read gives 0 when no writer has the pipe open and -1 when there is nothing to read yet.
      // A positive count would mean a line arrived.
      EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "no line went into the pipe";
      ::close(reader);
    }
    EXPECT_EQ(ReadFile(outside), "kept");
    EXPECT_EQ(fs::symlink_status(path).type(), planted) << "what was there stays as it was";
    // Removes the link or pipe, not the file it points to.
    fs::remove(path);
  }
  // A regular file in its place again: written, and the refusals are over.
  Logger::Log("three");
  EXPECT_NE(LogFile().find("]three\n"), std::string::npos);
}

TEST_F(LoggerTest, AFullFileStartsAnewKeepingOnePrevious) {
  BothMarkers();
  // Ten bytes below the cap. The time prefix alone is longer than that, so the next line would
  // pass the cap and the file is moved aside before the write.
  const std::string old(Logger::kMaxFileBytes - 10, 'a');
  std::ofstream(Logger::LogFilePath(), std::ios::binary) << old;
  Logger::Log("fits");  // the line is longer than the 10 bytes left
  EXPECT_EQ(ReadFile(Logger::PreviousLogFilePath()), old);
  std::string fresh = LogFile();
  // The new file gets its own byte-order mark, while the one moved aside keeps its content
  // unchanged.
  EXPECT_EQ(fresh.substr(0, 3), kBom);
  EXPECT_NE(fresh.find("]fits\n"), std::string::npos);

  // The next rotation replaces the previous file: only one is kept.
  std::ofstream(Logger::LogFilePath(), std::ios::binary) << std::string(Logger::kMaxFileBytes, 'b');
  Logger::Log("again");
  // The file was exactly at the cap, so any line starts a new one. The previous file now holds the
  // b's, and the a's are gone.
  EXPECT_EQ(ReadFile(Logger::PreviousLogFilePath()), std::string(Logger::kMaxFileBytes, 'b'));
  EXPECT_NE(LogFile().find("]again\n"), std::string::npos);
  // Room for the mark and one short line, but not for anything carried over.
  EXPECT_LE(fs::file_size(Logger::LogFilePath()), uintmax_t(100));

  // Below the cap nothing moves.
  fs::remove(Logger::PreviousLogFilePath());
  // The current file is tiny here and the previous one was just removed, so a previous file could
  // appear only through a wrong rotation.
  Logger::Log("small");
  EXPECT_FALSE(fs::exists(Logger::PreviousLogFilePath()));
}

TEST_F(LoggerTest, TimeTextIsShortDateAndLongTime) {
  EXPECT_TRUE(IsTimeText(Logger::TimeText())) << Logger::TimeText();
  // Fails early: two digits are taken from "2026", and the next character is not a slash.
  EXPECT_FALSE(IsTimeText("2026-12-20 14:03:07"));
}

struct ShowListener {
  // Keeps the values in the order they came, so a missing, repeated or swapped announcement would
  // show.
  std::vector<bool> seen;
  void OnShow(bool on) { seen.push_back(on); }
};

TEST_F(LoggerTest, LogHelperQueuesOnlyWhenEnabledAndAnnouncesShowing) {
  // The switch is off at this point, so the entry is dropped and does not wait for a later enable.
  LogHelper::Log("hidden", "FFFFFF");
  EXPECT_TRUE(LogHelper::infos.empty());

  LogHelper::isEnable = true;
  LogHelper::Log("request sent", "FFFFFF");
  LogHelper::LogError("request failed");
  ASSERT_EQ(LogHelper::infos.size(), 2u);
  EXPECT_EQ(LogHelper::infos[0].info, "request sent");
  EXPECT_EQ(LogHelper::infos[0].color, "FFFFFF");
  EXPECT_EQ(LogHelper::infos[1].color, "FF0000");

  ShowListener listener;
  Messenger::AddEventListener("LOG_SHOW", ENGINE_BIND(&listener, ShowListener::OnShow));
  // No window exists in this test. Setting the value announces it through LOG_SHOW all the same,
  // and reading it back gives the last value set.
  LogHelper::isShow(true);
  LogHelper::isShow(false);
  EXPECT_EQ(listener.seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(LogHelper::isShow());
}

TEST_F(LoggerTest, StackTextHasOneBlockPerFrameAndTheClosingLine) {
  std::string text = LogHelper::GetStackTraceModelName();
  EXPECT_EQ(text.rfind(" FileName=", 0), 0u);
  EXPECT_NE(text.find("\n Fullname="), std::string::npos);
  EXPECT_NE(text.find("\n Function="), std::string::npos);
  // Each block ends with a line number of 0 and a rule of 50 dashes. A single find shows that at
  // least one block is complete.
  EXPECT_NE(text.find("\n FileLineNo=0\n " + std::string(50, '-') + "\n"), std::string::npos);
  const std::string closing = "\n<color=#00FF00>" + std::string(33, '#') + "</color>\n";
  // Compares the tail of the text, so nothing may follow the green closing line and its line
  // break.
  EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
}

}  // namespace
}  // namespace varel::game
