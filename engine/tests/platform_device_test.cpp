#include <filesystem>

#include <gtest/gtest.h>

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
