/*
 * Checks how the device layer makes, keeps and replaces the identifier in the data folder's
 * device_id file, and how screen and network values change at run time. The identifier tests work
 * in a TempDataFolder, call device::UniqueIdentifier() and then look at the file and the log it
 * leaves. The identifier is also held in memory, so device::Reset() plays the part of a restart
 * and has to come before a call that is meant to read the file again.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/platform/testing.h"

namespace engine {
namespace {

// Device state is shared by the whole process, so it is reset on both sides of a test: facts or a
// resolution set in one would otherwise show up in the next.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { device::Reset(); }
  void TearDown() override { device::Reset(); }
};

TEST_F(DeviceTest, UniqueIdentifierIsStablePerDataFolder) {
  std::string first;
  {
    TempDataFolder data;
    first = device::UniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_TRUE(std::filesystem::exists(app::PersistentDataPath() + "/device_id"));
    device::Reset();  // forget the one in memory: it must come back from the folder
    EXPECT_EQ(device::UniqueIdentifier(), first);
  }
  // No Reset comes before the next call: a change of data folder alone must give another
  // identifier, even with the first one already used in this process.
  TempDataFolder other;
  EXPECT_NE(device::UniqueIdentifier(), first);

  DeviceFacts facts;
  // A given identifier wins over the one already made for this folder.
  facts.uniqueIdentifier = "given-id";
  device::SetFacts(facts);
  EXPECT_EQ(device::UniqueIdentifier(), "given-id");
}

// The file is owner-only (the id goes with every crash report), and holds the form made here or is replaced.
TEST_F(DeviceTest, TheIdentifierFileIsOwnerOnlyAndAStrangeOneIsReplaced) {
  TempDataFolder data;
  const std::string file = app::PersistentDataPath() + "/device_id";
  // lstat looks at the name itself, not at what a link points to. A missing file gives 0, which
  // fails the comparison with 0600.
  auto mode = [&] {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
  };
  // The old file is removed first so that nothing of its mode carries over. The temporary stream
  // closes at the end of its statement, so the text is on file before the mode is set and the
  // identifier forgotten.
  auto write = [&](const std::string& text, mode_t perms) {
    std::filesystem::remove(file);
    std::ofstream(file) << text;
    ::chmod(file.c_str(), perms);
    device::Reset();
  };
  const std::string made = device::UniqueIdentifier();
  EXPECT_EQ(mode(), 0600u);

  // An earlier version's file, readable by all: the same id, made owner-only.
  write(made + "\n", 0644);
  EXPECT_EQ(device::UniqueIdentifier(), made);
  EXPECT_EQ(mode(), 0600u);

  // Wrong in length (3, 33, 128 and 0 characters) or, with 32 times 'G', right in length but not
  // in its characters.
  for (const std::string& odd : {std::string("abc"), std::string(33, 'a'), std::string(128, '1'),
                                 std::string(32, 'G'), std::string()}) {
    LogCapture log;
    write(odd + "\n", 0600);
    const std::string id = device::UniqueIdentifier();
    EXPECT_NE(id, odd);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "does not hold an identifier")) << odd;
    // Shorter texts prove nothing here: "abc" could turn up in a path by chance, and an empty
    // string is found in any text.
    if (odd.size() >= 32) {
      EXPECT_FALSE(log.Contains(odd)) << "the file's text is not logged";
    }
    device::Reset();
    EXPECT_EQ(device::UniqueIdentifier(), id) << "the new one is kept";
  }

  // A FIFO in its place would hang the start in open(): refused with its reason and replaced by a file.
  std::filesystem::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  device::Reset();
  LogCapture log;
  const std::string id = device::UniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is unreadable (it is a FIFO, not a regular file)"));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
  device::Reset();
  EXPECT_EQ(device::UniqueIdentifier(), id);
}

// The file may name an account (the overseas guest's): one that cannot be read or holds no identifier is moved
// aside as it is before a new one is written, said in one line; the new one is kept from then on.
TEST_F(DeviceTest, AnIdentifierFileThatCannotBeReadIsKeptAsideBeforeANewOne) {
  namespace fs = std::filesystem;
  // A well-formed identifier, so the rows that plant it are refused for the state of the file and
  // not for its text. Padded with 5000 spaces it comes to 5033 bytes, past the cap of 4096.
  const std::string old = "0123456789abcdef0123456789abcdef\n";
  // A file that cannot be opened also reads as "", so the "empty" row checks the type and size
  // instead.
  auto readFile = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto writeFile = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
  // Each row plants something at the file's path, tells whether the same thing arrived at the
  // .corrupt path, and gives the reason expected in the log. "guest-7f3a\n" is reported as 10
  // characters: the newline is not counted.
  const struct {
    const char* name;
    bool readableByRoot;  // root reads a file of mode 000: the row means nothing there
    std::function<void(const std::string&)> plant;
    std::function<bool(const std::string&)> kept;  // the .corrupt holds what was there
    std::string said;
  } cases[] = {
      {"mode 000", false,
       [&](const std::string& f) {
         // Written before the mode is taken away; the check gives the moved file a readable mode
         // again before comparing its text.
         writeFile(f, old);
         ::chmod(f.c_str(), 0);
       },
       [&](const std::string& a) { return ::chmod(a.c_str(), 0600) == 0 && readFile(a) == old; },
       "is unreadable (Permission denied)"},
      {"over the cap", true, [&](const std::string& f) { writeFile(f, old + std::string(5000, ' ')); },
       [&](const std::string& a) { return readFile(a) == old + std::string(5000, ' '); },
       "is unreadable (it is larger than 4096 bytes)"},
      {"empty", true, [&](const std::string& f) { writeFile(f, ""); },
       [&](const std::string& a) { return fs::is_regular_file(a) && fs::file_size(a) == 0; },
       "does not hold an identifier (0 characters)"},
      {"no identifier", true, [&](const std::string& f) { writeFile(f, "guest-7f3a\n"); },
       [&](const std::string& a) { return readFile(a) == "guest-7f3a\n"; },
       "does not hold an identifier (10 characters)"},
      {"a folder", true,
       [&](const std::string& f) {
         // A folder has to move whole, so the file inside it is looked for under the new name.
         fs::create_directory(f);
         writeFile(f + "/id", old);
       },
       [&](const std::string& a) { return readFile(a + "/id") == old; }, "is unreadable (Is a directory)"},
      {"a FIFO", true, [&](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       [&](const std::string& a) { return fs::is_fifo(fs::symlink_status(a)); },
       "is unreadable (it is a FIFO, not a regular file)"},
      {"a link to nothing", true, [&](const std::string& f) { fs::create_symlink(f + ".gone", f); },
       [&](const std::string& a) { return fs::is_symlink(a); }, "is unreadable (No such file or directory)"},
  };
  for (const auto& c : cases) {
    if (!c.readableByRoot && ::geteuid() == 0) continue;
    SCOPED_TRACE(c.name);
    TempDataFolder data;
    device::Reset();
    const std::string file = app::PersistentDataPath() + "/device_id";
    const std::string aside = file + ".corrupt";
    // The row plants its file before the first device call, so the folder must exist by now.
    fs::create_directories(app::PersistentDataPath());
    c.plant(file);
    // Starts after the planting and lasts to the end of the row, so the second count of errors
    // below also covers the read after Reset.
    LogCapture log;
    const std::string id = device::UniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(c.kept(aside)) << "the old content is in " << aside;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(readFile(file), id + "\n");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "device id file " + file + " " + c.said + "; kept as " + aside +
                                                  ", making a new identifier"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "said in one line";
    device::Reset();
    EXPECT_EQ(device::UniqueIdentifier(), id);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // symlink_status sees a link that leads nowhere, which a plain exists() on the path would
    // miss. No second copy means the new file was accepted on the second read.
    EXPECT_FALSE(fs::exists(fs::symlink_status(aside + ".2")));
  }
}

TEST_F(DeviceTest, ScreenDefaultsAndResolution) {
  EXPECT_EQ(device::ScreenWidth(), 1080);
  EXPECT_EQ(device::ScreenHeight(), 1920);
  EXPECT_EQ(ToString(device::Type()), std::string("Handheld"));
  device::SetResolution(720, 1280, false);
  EXPECT_EQ(device::CurrentResolution(), (Resolution{720, 1280, 60}));
  EXPECT_FALSE(device::FullScreen());
  // A refused size changes nothing: the width stays at the 720 set before.
  EXPECT_THROW(device::SetResolution(0, 1280, true), PlatformError);
  EXPECT_EQ(device::ScreenWidth(), 720);

  DeviceFacts facts;
  facts.internetReachability = NetworkReachability::NotReachable;
  facts.systemMemorySize = 3072;
  // Facts are taken as a whole: the width was not set in them, so it goes from 720 back to the
  // default 1080.
  device::SetFacts(facts);
  EXPECT_EQ(device::ScreenWidth(), 1080);
  EXPECT_EQ(device::SystemMemorySize(), 3072);
  EXPECT_EQ(device::InternetReachability(), NetworkReachability::NotReachable);
  // A single value can still be changed on top of the given facts.
  device::SetInternetReachability(NetworkReachability::ViaCarrierDataNetwork);
  EXPECT_EQ(device::InternetReachability(), NetworkReachability::ViaCarrierDataNetwork);
}

}  // namespace
}  // namespace engine
