// Names a resource path takes and the order of the places it is read from: memory, the download cache
// (hot update on), the streaming assets of the app package, the built-in resources.
#include <gtest/gtest.h>

#include <zip.h>

#include "engine/assets/assets.h"
#include "engine/render/sprite.h"
#include "resources/file_helper.h"
#include "resources/tests/content_support.h"
#include "tools/bundle_packer.h"

namespace varel::game {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// Plants copies of one resource in the built-in folder, the app package and the download cache,
// then loads it and checks which copy answers. A file on disk is half of the set-up: the tests
// also fill the manager's own state (streamingAssetsInfo, hotUpdate, localResLoadedInfo) before
// they load. Package writes a zip entry, and Text reads a text without leaving it in memory, so
// successive reads in one test can give different answers. Other tests cover the naming rules,
// asynchronous loads that share a key, what clearing keeps and the checksum lookup.
class LookupTest : public testing::ContentTest {
 protected:
  // Opens the archive if it is there and creates it if not, so several calls in one test add up in
  // one package. An entry of the same name is replaced.
  void Package(const std::string& entry, const std::string& bytes) {
    const std::string package = ResourceManager::PackageFile();
    fs::create_directories(fs::path(package).parent_path());
    int code = 0;
    zip_t* zip = zip_open(package.c_str(), ZIP_CREATE, &code);
    ASSERT_NE(zip, nullptr);
    // libzip reads a source buffer during zip_close, and the last argument 0 leaves freeing it to
    // the caller. The delete therefore has to come after the close.
    auto* copy = new std::string(bytes);
    zip_file_add(zip, ("assets/" + entry).c_str(), zip_source_buffer(zip, copy->data(), copy->size(), 0),
                 ZIP_FL_OVERWRITE);
    ASSERT_EQ(zip_close(zip), 0);
    delete copy;
  }
  // The package lies at a fixed path and Package adds to what it finds there, so an archive left
  // behind would carry its entries into the next test. Removing a file that does not exist is no
  // error, which covers the tests that pack nothing.
  void TearDown() override {
    fs::remove(ResourceManager::PackageFile());
    ContentTest::TearDown();
  }
  std::string Text(const std::string& path) {
    auto* asset = manager->LoadResources<engine::TextAsset>(path, {}, false);
    return asset ? asset->text() : "<none>";
  }
};

TEST_F(LookupTest, NamesOfAPath) {
  // The suffix is appended after the original extension, not put in its place; json and ttf files
  // keep their names because they are not wrapped in a bundle.
  const struct {
    const char* path;
    const char* bundle;
  } suffixes[] = {
      {"Prefabs/UI/A.prefab", "Prefabs/UI/A.prefab.assetbundle"},
      {"Atlas/a.png", "Atlas/a.png.assetbundle"},
      {"Atlas/a.PNG", "Atlas/a.PNG"},  // the suffix test is case-sensitive
      {"Config/Base.json", "Config/Base.json"},
      {"Fonts/a.ttf", "Fonts/a.ttf"},
  };
  for (const auto& c : suffixes) EXPECT_EQ(ResourceManager::ChangeSuffixToAssetbundle(c.path), c.bundle);

  // The version goes in front of the last extension of the final name: AudioRes.json at 3 becomes
  // AudioRes.v_3.json, while a bundled prefab gets it between .prefab and .assetbundle. Version -1
  // adds no version part.
  const struct {
    const char* name;
    int ver;
    const char* cached;
  } versions[] = {
      {"Prefabs/UI/Common/UIItem.prefab", 3, "NetAssets/Prefabs/UI/Common/UIItem.prefab.v_3.assetbundle"},
      {"ResourceTable/AudioRes.json", 3, "NetAssets/ResourceTable/AudioRes.v_3.json"},
      {"Atlas/a.PNG", 2, "NetAssets/Atlas/a.PNG.v_2.assetbundle"},  // here the extension is lower-cased
      {"Config/Base.json", -1, "NetAssets/Config/Base.json"},
  };
  for (const auto& c : versions) {
    ResInfo info;
    info.ver = c.ver;
    EXPECT_EQ(manager->GetNeedLoadRes({c.name, info}), c.cached);
  }
  ResInfo info;
  info.ver = 3;
  // The version to delete comes from the second argument: the record says 3, yet the name carries
  // v_7.
  EXPECT_EQ(manager->GetNeedDelRes({"Config/Base.json", info}, 7), "NetAssets/Config/Base.v_7.json");
  // The folder ends in a slash and the file is the full path, not just the name inside that
  // folder.
  const auto [folder, file] = manager->GetLocalSaveInfo({"Prefabs/UI/A.prefab", info});
  EXPECT_EQ(folder, ResourceManager::PERSISTENT_HEADER + "NetAssets/Prefabs/UI/");
  EXPECT_EQ(file, folder + "A.prefab.v_3.assetbundle");

  // Backslashes are turned into slashes, so both spellings give one URL.
  EXPECT_EQ(ResourceManager::GetResourceURL("Prefabs\\UI\\A.prefab", NetResourceType::RESOURCES),
            ResourceManager::GetResourceURL("Prefabs/UI/A.prefab", NetResourceType::RESOURCES));
  EXPECT_EQ(ResourceManager::GetResourceURL("Prefabs/UI/A.prefab", NetResourceType::RESOURCES),
            ResourceManager::NET_HEADER + "NetAssets/Prefabs/UI/A.prefab.assetbundle");
  // A CDN address keeps its own host and gets no NetAssets folder, but the bundle suffix is still
  // added.
  EXPECT_EQ(ResourceManager::GetResourceURL("http://h/x.png", NetResourceType::CDN), "http://h/x.png.assetbundle");
}

TEST_F(LookupTest, ATextIsReadFromTheCacheThenTheStreamingAssetsThenTheBuiltInResources) {
  WriteFile(builtIn + "/Config/Base.json", "built-in");
  EXPECT_EQ(Text("Config/Base.json"), "built-in");

  Package("Config/Base.json", "packaged");
  // The entry is listed under its plain path, without the "assets/" prefix it has inside the zip.
  manager->streamingAssetsInfo["Config/Base.json"] = "";
  EXPECT_EQ(Text("Config/Base.json"), "packaged");

  // The cache counts only while the hot update is on, under the version the loaded-file list gives.
  WriteFile(ResourceManager::PERSISTENT_HEADER + "NetAssets/Config/Base.v_7.json", "cached v7");
  EXPECT_EQ(Text("Config/Base.json"), "packaged");
  manager->hotUpdate = true;
  // The list gives the version from which the cached file name is built: 7 leads to Base.v_7.json,
  // the file written above.
  manager->localResLoadedInfo = std::make_shared<ResList>();
  ResInfo info;
  info.ver = 7;
  manager->localResLoadedInfo->Set("Config/Base.json", info);
  EXPECT_EQ(Text("Config/Base.json"), "cached v7");
  info.ver = 8;  // listed, but not on disk: the next places
  manager->localResLoadedInfo->Set("Config/Base.json", info);
  EXPECT_EQ(Text("Config/Base.json"), "packaged");

  // Memory first: a cached record answers until it is released.
  info.ver = 7;
  manager->localResLoadedInfo->Set("Config/Base.json", info);
  auto* kept = manager->LoadResources<engine::TextAsset>("Config/Base.json");
  WriteFile(ResourceManager::PERSISTENT_HEADER + "NetAssets/Config/Base.v_7.json", "changed");
  // The same pointer comes back although the file has changed on disk, so the second load did not
  // read it.
  EXPECT_EQ(manager->LoadResources<engine::TextAsset>("Config/Base.json"), kept);
  manager->ClearResource();
  EXPECT_EQ(Text("Config/Base.json"), "changed");

  // A name with a space or non-ASCII letters is matched unescaped and read escaped.
  Package("Config/a b 文.json", "escaped");
  manager->streamingAssetsInfo["Config/a b 文.json"] = "";
  EXPECT_EQ(Text("Config/a b 文.json"), "escaped");
}

TEST_F(LookupTest, BundlesAreReadAtTheirOffsetFromTheCacheAndThePackage) {
  const std::string png =
      ReadFile(std::string(VAREL_SOURCE_DIR) + "/ui/widgets/tests/fixtures/Resources/Icons/Icon/11.png");
  // One set of bundle bytes serves both places; the name inside it is the path the asset is later
  // asked for by.
  const std::string bundle = tools::MakeBundle({{"Icons/Icon/11.png", png}});
  Package("Icons/Icon/11.png.assetbundle", bundle);
  // The streaming list is keyed by the bundle's name, with the suffix, whereas the loaded-file
  // list below is keyed by the plain resource path.
  manager->streamingAssetsInfo["Icons/Icon/11.png.assetbundle"] = "";
  auto* fromPackage = manager->LoadResources<engine::Sprite>("Icons/Icon/11.png", {}, false);
  ASSERT_NE(fromPackage, nullptr);
  EXPECT_GT(fromPackage->rect().width, 0);

  manager->hotUpdate = true;
  manager->localResLoadedInfo = std::make_shared<ResList>();
  ResInfo info;
  info.ver = 2;
  manager->localResLoadedInfo->Set("Icons/Icon/11.png", info);
  WriteFile(ResourceManager::PERSISTENT_HEADER + "NetAssets/Icons/Icon/11.png.v_2.assetbundle", bundle);
  auto* fromCache = manager->LoadResources<engine::Texture2D>("Icons/Icon/11.png");
  ASSERT_NE(fromCache, nullptr);
  // The record in memory is filed under the streaming assets URL even though the bytes came from
  // the download cache.
  EXPECT_TRUE(manager->HasCacheAsset(ResourceManager::GetResourceURL("Icons/Icon/11.png", NetResourceType::STREAMING_ASSETS)));

  // A cached file that exists but cannot be read as a bundle ends the lookup with null. The good
  // bundle in the package is not tried, unlike the case of a listed file that is missing from
  // disk.
  WriteFile(ResourceManager::PERSISTENT_HEADER + "NetAssets/Icons/Icon/11.png.v_2.assetbundle", "not a bundle");
  manager->ClearResource();
  EXPECT_EQ(manager->LoadResources<engine::Texture2D>("Icons/Icon/11.png"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "load ab error, url: file://"));
}

TEST_F(LookupTest, AsyncRequestsOfOneKeyShareOneLoadAndReportInRequestOrder) {
  WriteFile(builtIn + "/Config/Base.json", "built-in");
  std::vector<std::string> calls;
  // Both handlers write to local vectors by reference, so each round waits for its reports before
  // it clears them or the test returns. The std::any hands back the caller's own string, which
  // tells the requests apart.
  auto complete = ResourceManager::CompleteHandler([&](LoadResourcePtr r, std::any data) {
    calls.push_back("done " + std::any_cast<std::string>(data) + " " +
                    (r && r->data ? static_cast<engine::TextAsset*>(r->data.get())->text() : "?"));
  });
  auto failed = ResourceManager::FailedHandler(
      [&](LoadResourcePtr, std::any data) { calls.push_back("failed " + std::any_cast<std::string>(data)); });
  for (const char* who : {"a", "b"})
    manager->LoadResourceWithCallBack("Config/Base.json", typeid(engine::TextAsset), {}, {}, failed, complete, true,
                                      std::string(who));
  // Two requests, one pending entry: the second joined the load that the first had started.
  EXPECT_EQ(manager->prepLoad.size(), 1u);
  ASSERT_TRUE(driver.StepUntil([&] { return calls.size() == 2; }, 10));
  EXPECT_EQ(calls, (std::vector<std::string>{"done a built-in", "done b built-in"}));

  // A cached key: begin and completion at once, the progress (record, 1) on the next frame.
  calls.clear();
  std::vector<float> progress;
  manager->LoadResourceWithCallBack(
      "Config/Base.json", typeid(engine::TextAsset), {},
      ResourceManager::ProgressHandler([&](LoadResourcePtr, float p) { progress.push_back(p); }), failed, complete,
      true, std::string("c"));
  EXPECT_EQ(calls, (std::vector<std::string>{"done c built-in"}));
  EXPECT_TRUE(progress.empty());
  driver.Step();
  EXPECT_EQ(progress, (std::vector<float>{1.0f}));

  // A failed load is reported to both waiting requests, again in the order they asked.
  calls.clear();
  for (const char* who : {"a", "b"})
    manager->LoadResourceWithCallBack("Config/None.json", typeid(engine::TextAsset), {}, {}, failed, complete, true,
                                      std::string(who));
  ASSERT_TRUE(driver.StepUntil([&] { return calls.size() == 2; }, 10));
  EXPECT_EQ(calls, (std::vector<std::string>{"failed a", "failed b"}));
  EXPECT_TRUE(manager->prepLoad.empty()) << "the next request starts afresh";
}

TEST_F(LookupTest, ClearingKeepsOutfitAndCutInTexturesAndAnotherKindOfTheSamePathStillLoads) {
  const std::string png =
      ReadFile(std::string(VAREL_SOURCE_DIR) + "/ui/widgets/tests/fixtures/Resources/Icons/Icon/11.png");
  // The folder decides what survives: the first two are kept by ClearResource, and the one under
  // Icons is dropped.
  for (const char* path : {"ClothesTexture/a.png", "CutInTexture/b.png", "Icons/c.png"}) WriteFile(builtIn + "/" + path, png);
  for (const char* path : {"ClothesTexture/a.png", "CutInTexture/b.png", "Icons/c.png"})
    ASSERT_NE(manager->LoadResources<engine::Texture2D>(path), nullptr) << path;
  // The key holds a texture: a sprite of the same path is made beside it, not answered null.
  EXPECT_NE(manager->LoadResources<engine::Sprite>("Icons/c.png"), nullptr);
  manager->ClearResource();
  std::vector<std::string> left;
  // Cuts the key down to the part after the last "NetAssets/", which is ten characters long. The
  // comparison below also depends on the order in which the cache is walked.
  for (const auto& [key, r] : manager->cache) left.push_back(key.substr(key.rfind("NetAssets/") + 10));
  EXPECT_EQ(left, (std::vector<std::string>{"ClothesTexture/a.png.assetbundle", "CutInTexture/b.png.assetbundle"}));
  // Unloading a path that has no record must do nothing; the test passes by getting through the
  // call.
  manager->UnloadResource("Never/Loaded.png");
}

TEST_F(LookupTest, TheChecksumLookupComparesMd5InAnyCase) {
  WriteFile(ResourceManager::PERSISTENT_HEADER + "NetAssets/Config/Base.json", "abc");
  game::LoadResource r;
  r.url = ResourceManager::GetResourceURL("Config/Base.json", NetResourceType::RESOURCES);
  HotUpdateModel model;
  model.md5 = "900150983CD24FB0D6963F7D28E17F72";  // MD5("abc") in upper case
  manager->redirect = false;
  // The expected path holds NetAssets twice, and a match also sets the local flag.
  EXPECT_EQ(manager->CheckLocalExist(r, model), "file:///" + ResourceManager::PERSISTENT_PATH + "/NetAssets/NetAssets/Config/Base.json");
  EXPECT_TRUE(r.local);
  // A checksum that does not match gives back the record's own URL. The same record is used again,
  // so this also proves that the flag set by the match is cleared.
  model.md5 = "00";
  EXPECT_EQ(manager->CheckLocalExist(r, model), r.url);
  EXPECT_FALSE(r.local);
}

}  // namespace
}  // namespace varel::game
