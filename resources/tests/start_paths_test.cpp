/*
 * Checks the paths and lists a resource manager derives at start-up, and the text-file writer next
 * to it. SetUp puts a built-in asset folder with one settings file under the test's data folder
 * and makes it the resource root, so each test starts from a valid configuration and then removes
 * or adds files to reach its case. A manager must be initialised before its static paths are
 * compared. Failures are observed as exceptions or, for the shipped list, as log lines with an
 * empty map.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/files.h"
#include "engine/base/text.h"
#include "engine/platform/app.h"
#include "resources/file_helper.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

namespace fs = std::filesystem;

class StartPathsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root = DataPath() + "/BuiltIn";
    fs::create_directories(root + "/ScriptableObjects");
    // The address carries outer spaces and a trailing slash on purpose; the init test expects both
    // to be normalised. The temporary stream closes at the end of the statement, so the file is
    // complete before the root is set.
    std::ofstream(root + "/ScriptableObjects/GameSetting.asset")
        << R"({"$type": "GameSetting", "CDN_ADDRESS": " http://cdn.test:8080/ ", "NET_ASSETS": "Content"})";
    engine::resources::SetRoot(root);
  }
  std::string root;
};

TEST_F(StartPathsTest, InitDerivesEveryPathFromTheSettingsAndTheDataFolder) {
  engine::AppSettings settings = engine::app::Settings();
  // Differs from the expected folder name, so the path check cannot pass just because the
  // configured name was already right.
  settings.productName = "SomeOtherName";
  engine::app::Configure(settings);
  auto manager = ResourceManager::Create(true);
  manager->Init();
  const std::string local = DataPath() + "/TheLegendOfVarel";
  EXPECT_EQ(ResourceManager::PERSISTENT_PATH, local) << "the product name is replaced";
  EXPECT_TRUE(fs::is_directory(local));
  EXPECT_EQ(ResourceManager::NET_ASSETS, "Content");
  EXPECT_EQ(ResourceManager::PERSISTENT_HEADER, local + "/Content/");
  EXPECT_EQ(ResourceManager::CDN_ADDRESS, "http://cdn.test:8080/Content/");
  EXPECT_EQ(ResourceManager::CDN_ASSET_PATH, "http://cdn.test:8080/Content/Packages/Android/NetAssets");
  EXPECT_EQ(ResourceManager::NET_HEADER, "file://" + local + "/Content/");
  EXPECT_EQ(ResourceManager::URL_HEADER, "jar:file://" + ResourceManager::PackageFile() + "!/assets/");
  // The part before the first dot, so "1.2.3" would give "1".
  EXPECT_EQ(ResourceManager::CoreVersion, engine::Split(engine::app::Version(), '.').front());
  EXPECT_TRUE(manager->httpLoad) << "the manager's own downloader";
  EXPECT_EQ(ResourceManager::GetResUpdateByVer("1.2.3"), "ResUpdate.v1.2.3.json");
}

TEST_F(StartPathsTest, InitWithoutSettingsIsAClearError) {
  // Takes away the file SetUp wrote while the root stays set, leaving the missing settings as the
  // difference from the test above.
  fs::remove(root + "/ScriptableObjects/GameSetting.asset");
  EXPECT_THROW(ResourceManager::Create(true)->Init(), GameSettingError);
}

TEST_F(StartPathsTest, StreamingAssetsInfoIsReloadedFromTheShippedList) {
  auto manager = ResourceManager::Create(true);
  // Shows that a reload starts from an empty map instead of merging, even when there is no list to
  // read.
  manager->streamingAssetsInfo["stale"] = "x";
  manager->SetStreamingAssetsInfo();
  EXPECT_TRUE(manager->streamingAssetsInfo.empty());
  EXPECT_TRUE(log.Contains("streaming assets info is null"));

  // The list sits directly in the root, not in ScriptableObjects.
  std::ofstream(root + "/StreamingAssetInfo.json") << R"({"a.bundle": "0cc1", "b.bundle": "77ee"})";
  manager->SetStreamingAssetsInfo();
  EXPECT_EQ(manager->streamingAssetsInfo.size(), 2u);
  // The size is compared first because operator[] would itself insert a missing key.
  EXPECT_EQ(manager->streamingAssetsInfo["b.bundle"], "77ee");
  EXPECT_TRUE(log.Contains("Streaming Assets Info Load Completed. Len: 2"));
}

TEST_F(StartPathsTest, StreamingAssetsInfoNestedTooDeepIsRefused) {
  // A hash that is not a text is kept as its JSON text, which is written recursively.
  std::ofstream(root + "/StreamingAssetInfo.json") << R"({"a.bundle": "0cc1", "b.bundle": )" << std::string(200, '[')
                                                    << std::string(200, ']') << "}";
  // The 200 brackets exceed the limit of 128. The first entry is well formed, yet the map must end
  // up empty: a refused list is dropped whole, not kept up to the bad value.
  auto manager = ResourceManager::Create(true);
  manager->SetStreamingAssetsInfo();
  EXPECT_TRUE(manager->streamingAssetsInfo.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "StreamingAssetInfo.json is unreadable: nested deeper than 128 levels"));
}

TEST_F(StartPathsTest, CreateTxtFileWritesTheTextAndALineEndIntoAFolderItMakes) {
  const std::string folder = DataPath() + "/a/b";
  FileHelper::CreateTxtFile(folder, "List.json", "{}");
  EXPECT_EQ(engine::files::ReadAllText(folder + "/List.json"), "{}\n");
  // The same file again, now through a folder with a trailing slash. Appending would have left
  // "{}\n[1]\n".
  FileHelper::CreateTxtFile(folder + "/", "List.json", "[1]");
  EXPECT_EQ(engine::files::ReadAllText(folder + "/List.json"), "[1]\n") << "replaced whole";
  // The name would resolve to a/escape.json, one level above the folder, which is where the next
  // check looks.
  EXPECT_THROW(FileHelper::CreateTxtFile(folder, "../escape.json", "{}"), engine::PathError);
  EXPECT_FALSE(fs::exists(DataPath() + "/a/escape.json"));
}

}  // namespace
}  // namespace varel::game
