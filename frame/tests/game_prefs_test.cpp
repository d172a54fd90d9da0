#include "frame/prefs/game_prefs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/assets/files.h"
#include "engine/platform/app.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class GamePrefsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ResourceManager::PERSISTENT_HEADER = engine::app::PersistentDataPath() + "/TestContent/";
  }
  std::string Read() { return engine::files::ReadAllText(GamePrefs::FilePath()); }
};

TEST_F(GamePrefsTest, FirstRunCreatesEmptyObjectAndValuesRoundTrip) {
  GamePrefs::Init();
  EXPECT_EQ(nlohmann::json::parse(Read()), nlohmann::json::object());
  GamePrefs::SetInfo("ver_1.2.0", 1);
  GamePrefs::SetInfo("name", "小明");
  const std::string text = Read();
  EXPECT_EQ(text.back(), '\n');
  auto json = nlohmann::json::parse(text);
  EXPECT_TRUE(json["ver_1.2.0"].is_number_integer());
  EXPECT_EQ(json["name"], "小明");

  GamePrefs::gamePrefs.clear();
  GamePrefs::Init();
  EXPECT_TRUE(GamePrefs::HasKey("ver_1.2.0"));
  EXPECT_EQ(GamePrefs::GetInt("ver_1.2.0"), 1);
  EXPECT_EQ(GamePrefs::GetString("ver_1.2.0"), "1");
  EXPECT_EQ(GamePrefs::GetString("name"), "小明");
  EXPECT_EQ(GamePrefs::GetInt("name"), 0);  // not a number
  EXPECT_EQ(GamePrefs::GetFloat("absent"), 0);
  EXPECT_EQ(GamePrefs::GetString("absent"), "");

  // Deleting only touches memory: a restart without a write brings the key back.
  GamePrefs::DeleteKey("name");
  EXPECT_FALSE(GamePrefs::HasKey("name"));
  GamePrefs::Init();
  EXPECT_TRUE(GamePrefs::HasKey("name"));
  GamePrefs::DeleteAll("");
  GamePrefs::SetInfo("k", 2.5);
  GamePrefs::Init();
  EXPECT_FALSE(GamePrefs::HasKey("name"));
  EXPECT_FLOAT_EQ(GamePrefs::GetFloat("k"), 2.5f);
}

// The file is hand-editable: a number past the int reads as none (0), never wrapped or cut to its low bits,
// and one past long long is kept as the number it is.
TEST_F(GamePrefsTest, NumbersPastTheIntReadAsNone) {
  engine::files::CreateDirectory(ResourceManager::PERSISTENT_HEADER);
  engine::files::WriteAllText(GamePrefs::FilePath(), R"({"top": 2147483647, "low": -2147483648, "over": 2147483648,
      "wide": 1099511627781, "huge": 9223372036854775808, "far": 1e300, "half": 1.5})");
  GamePrefs::Init();
  const std::pair<const char*, int> rows[] = {{"top", INT32_MAX}, {"low", INT32_MIN}, {"over", 0}, {"wide", 0},
                                              {"huge", 0},        {"far", 0},         {"half", 0}};
  for (const auto& [key, value] : rows) EXPECT_EQ(GamePrefs::GetInt(key), value) << key;
  EXPECT_NE(GamePrefs::GetString("huge").front(), '-') << GamePrefs::GetString("huge");
}

// Each unreadable file is kept beside the new one, under a name of its own, before the write replaces it.
TEST_F(GamePrefsTest, CorruptFileReadsAsEmptyAndIsKeptAsideWhenReplaced) {
  const std::string deep = std::string(1000, '[') + std::string(1000, ']');
  const std::vector<std::string> bad = {"{\"ver_1\": 1", "[1, 2]", "\xff\xfe garbage", deep};
  for (const std::string& text : bad) {
    engine::files::CreateDirectory(ResourceManager::PERSISTENT_HEADER);
    engine::files::WriteAllText(GamePrefs::FilePath(), text);
    log.Clear();
    GamePrefs::Init();
    EXPECT_TRUE(GamePrefs::gamePrefs.empty()) << text;
    EXPECT_TRUE(log.Contains("GamePrefs")) << text;
    GamePrefs::SetInfo("ver_2", 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "kept as")) << text;
    GamePrefs::Init();
    EXPECT_EQ(GamePrefs::GetInt("ver_2"), 1) << text;
  }
  const std::string path = GamePrefs::FilePath();
  EXPECT_EQ(engine::files::ReadAllText(path + ".corrupt"), bad[0]);
  EXPECT_EQ(engine::files::ReadAllText(path + ".corrupt.2"), bad[1]);
  EXPECT_EQ(engine::files::ReadAllText(path + ".corrupt.4"), bad[3]);
  // A readable file is replaced without a copy.
  GamePrefs::SetInfo("ver_3", 1);
  EXPECT_FALSE(engine::files::Exists(path + ".corrupt.5"));
}

// Anything but a file in its place is no first run: it reads as empty with its reason (a FIFO without
// blocking the start), and the first write keeps it aside, as it was, before it puts the file there.
TEST_F(GamePrefsTest, SomethingOtherThanAFileIsSaidAndKeptAsideNotTakenAsMissing) {
  namespace fs = std::filesystem;
  const struct {
    const char* kind;
    std::function<void(const std::string&)> plant;
    const char* reason;
    fs::file_type kept;
  } cases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "it is a FIFO, not a regular file", fs::file_type::fifo},
      {"link to nothing", [](const std::string& p) { fs::create_symlink(p + ".gone", p); },
       "No such file or directory", fs::file_type::symlink},
      {"folder",
       [](const std::string& p) {
         fs::create_directory(p);
         engine::files::WriteAllText(p + "/inside", "kept");
       },
       "Is a directory", fs::file_type::directory},
  };
  for (const auto& c : cases) {
    const std::string path = GamePrefs::FilePath();
    fs::remove_all(ResourceManager::PERSISTENT_HEADER);
    engine::files::CreateDirectory(ResourceManager::PERSISTENT_HEADER);
    c.plant(path);
    log.Clear();
    GamePrefs::Init();
    EXPECT_TRUE(GamePrefs::gamePrefs.empty()) << c.kind;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.reason)) << c.kind;
    EXPECT_EQ(fs::symlink_status(path).type(), c.kept) << c.kind << ": left in place until a write";
    GamePrefs::SetInfo("ver_1", 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "kept as " + path + ".corrupt")) << c.kind;
    EXPECT_EQ(fs::symlink_status(path + ".corrupt").type(), c.kept) << c.kind;
    GamePrefs::Init();
    EXPECT_EQ(GamePrefs::GetInt("ver_1"), 1) << c.kind;
  }
  EXPECT_EQ(engine::files::ReadAllText(GamePrefs::FilePath() + ".corrupt/inside"), "kept") << "the folder's files";
}

// A huge file in its place (6 GB, sparse) is not read whole: it is unreadable, said so, and kept aside when the
// next write replaces it, as any unreadable file is.
TEST_F(GamePrefsTest, AHugeFileIsUnreadableRatherThanReadWhole) {
  engine::files::CreateDirectory(ResourceManager::PERSISTENT_HEADER);
  const std::string path = GamePrefs::FilePath();
  engine::files::WriteAllText(path, "{}");
  ASSERT_EQ(::truncate(path.c_str(), off_t{6} << 30), 0);
  GamePrefs::Init();
  EXPECT_TRUE(GamePrefs::gamePrefs.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "it is larger than 1048576 bytes"));
  GamePrefs::SetInfo("ver_1", 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "kept as"));
  GamePrefs::Init();
  EXPECT_EQ(GamePrefs::GetInt("ver_1"), 1);
}

}  // namespace
}  // namespace varel::game
