/*
 * Checks how the game settings are read from a JSON asset: the tests write it, or leave it out,
 * under the fixture's resource root, then read it through GameSetting::gi() and the Utils getters.
 */
#include "resources/game_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/resources.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class GameSettingTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root = DataPath() + "/BuiltIn";
    // An ofstream creates no folders, so without this Write() would fail silently.
    std::filesystem::create_directories(root + "/ScriptableObjects");
    engine::resources::SetRoot(root);
  }
  void Write(const std::string& json) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next read.
    std::ofstream(root + "/ScriptableObjects/GameSetting.asset") << json;
  }
  std::string root;
};

TEST_F(GameSettingTest, AddressWithoutBlanksAndPortComeFromTheSettingsAsset) {
  // In the raw string \t is a JSON escape, which parsing turns into the tab expected below.
  Write(R"({"$type": "GameSetting", "ip": "  127.0.0.1 \t", "port": 4001})");
  EXPECT_EQ(Utils::ip(), "127.0.0.1");
  EXPECT_EQ(Utils::port(), 4001u);
  EXPECT_EQ(GameSetting::gi()->ip, "  127.0.0.1 \t") << "the asset keeps its own text";
  // Loaded once: a changed asset is not read again.
  auto first = GameSetting::gi();
  // Both values differ from the first asset's, so a second read would show in either getter.
  Write(R"({"$type": "GameSetting", "ip": "10.0.0.9", "port": 9})");
  engine::resources::UnloadUnusedAssets();
  EXPECT_EQ(GameSetting::gi(), first);
  EXPECT_EQ(Utils::ip(), "127.0.0.1");
  EXPECT_EQ(Utils::port(), 4001u);
}

TEST_F(GameSettingTest, AMissingAssetIsAnErrorWhereAValueIsNeeded) {
  EXPECT_EQ(GameSetting::gi(), nullptr);
  EXPECT_THROW(Utils::ip(), GameSettingError);
  EXPECT_THROW(Utils::port(), GameSettingError);
  // The failed lookups above must not be remembered: the same getter that threw now gives 7.
  Write(R"({"$type": "GameSetting", "ip": "127.0.0.1", "port": 7})");
  EXPECT_EQ(Utils::port(), 7u) << "found once it is there";
}

}  // namespace
}  // namespace varel::game
