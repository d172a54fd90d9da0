#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/platform/testing.h"

namespace engine {
namespace {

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
  TempDataFolder other;
  EXPECT_NE(device::UniqueIdentifier(), first);

  DeviceFacts facts;
  facts.uniqueIdentifier = "given-id";
  device::SetFacts(facts);
  EXPECT_EQ(device::UniqueIdentifier(), "given-id");
}

// The file is owner-only (the id goes with every crash report), and holds the form made here or is replaced.
TEST_F(DeviceTest, TheIdentifierFileIsOwnerOnlyAndAStrangeOneIsReplaced) {
  TempDataFolder data;
  const std::string file = app::PersistentDataPath() + "/device_id";
  auto mode = [&] {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
  };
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

  for (const std::string& odd : {std::string("abc"), std::string(33, 'a'), std::string(128, '1'),
                                 std::string(32, 'G'), std::string()}) {
    LogCapture log;
    write(odd + "\n", 0600);
    const std::string id = device::UniqueIdentifier();
    EXPECT_NE(id, odd);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "does not hold an identifier")) << odd;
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

TEST_F(DeviceTest, ScreenDefaultsAndResolution) {
  EXPECT_EQ(device::ScreenWidth(), 1080);
  EXPECT_EQ(device::ScreenHeight(), 1920);
  EXPECT_EQ(ToString(device::Type()), std::string("Handheld"));
  device::SetResolution(720, 1280, false);
  EXPECT_EQ(device::CurrentResolution(), (Resolution{720, 1280, 60}));
  EXPECT_FALSE(device::FullScreen());
  EXPECT_THROW(device::SetResolution(0, 1280, true), PlatformError);
  EXPECT_EQ(device::ScreenWidth(), 720);

  DeviceFacts facts;
  facts.internetReachability = NetworkReachability::NotReachable;
  facts.systemMemorySize = 3072;
  device::SetFacts(facts);
  EXPECT_EQ(device::ScreenWidth(), 1080);
  EXPECT_EQ(device::SystemMemorySize(), 3072);
  EXPECT_EQ(device::InternetReachability(), NetworkReachability::NotReachable);
  device::SetInternetReachability(NetworkReachability::ViaCarrierDataNetwork);
  EXPECT_EQ(device::InternetReachability(), NetworkReachability::ViaCarrierDataNetwork);
}

}  // namespace
}  // namespace engine
