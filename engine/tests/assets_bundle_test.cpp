// Bundles read at their offset from a file, from memory and from an entry of the app package.
#include "engine/assets/bundle.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/support/engine_fixture.h"
#include "tools/bundle_packer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives the whole file as raw bytes; a path that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The helpers build bundles in memory from a real PNG and a small JSON text, and write them below
// the data folder for the tests that need a path.
class BundleTest : public varel::testing::EngineTest {
 protected:
  std::string Png() const {
    return ReadBytes(std::string(VAREL_SOURCE_DIR) + "/ui/widgets/tests/fixtures/Resources/Icons/Icon/11.png");
  }
  std::string Bundle() const {
    return varel::tools::MakeBundle({{"Config/Base.json", R"({"a": 1})"}, {"Icons/Icon/11.png", Png()}});
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = DataPath() + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(BundleTest, AFileIsReadPastItsPrefixAndGivesItsAssetsInTheFormsAsked) {
  const std::string bytes = Bundle();
  ASSERT_GT(bytes.size(), AssetBundle::kPrefixBytes);
  AssetBundle* bundle = AssetBundle::LoadFromFile(Write("a.png.assetbundle", bytes), AssetBundle::kPrefixBytes);
  ASSERT_NE(bundle, nullptr);
  // Names keep their folders and extensions, and the bundle's own manifest is not listed among
  // them.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"Config/Base.json", "Icons/Icon/11.png"}));
  auto* text = bundle->LoadAsset<TextAsset>("Config/Base.json");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), R"({"a": 1})");
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("Config/Base.json"), text) << "made once";
  // The requested type decides the form: the same PNG entry serves as a sprite here and as a
  // texture below.
  auto* sprite = bundle->LoadAsset<Sprite>("Icons/Icon/11.png");
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->texture(), nullptr);
  EXPECT_GT(sprite->texture()->width(), 0);
  // Only the image can be a texture, so the text entry is left out of the result.
  EXPECT_EQ(bundle->LoadAllAssets(typeid(Texture2D)).size(), 1u);
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("Nowhere.json"), nullptr);

  // Closing keeps what was taken out unless asked otherwise.
  Ref<TextAsset> kept(text);
  bundle->Unload(false);
  driver.Step();
  EXPECT_TRUE(kept);
}

TEST_F(BundleTest, WrongOffsetsMissingFilesAndNonBundlesGiveNullWithAnError) {
  const std::string path = Write("b.assetbundle", Bundle());
  EXPECT_EQ(AssetBundle::LoadFromFile(path, 0), nullptr) << "the prefix is no zip";
  EXPECT_EQ(AssetBundle::LoadFromFile(DataPath() + "/none.assetbundle", 13), nullptr);
  // The offset is right, but what follows the 13 filler bytes is no archive.
  EXPECT_EQ(AssetBundle::LoadFromFile(Write("c.assetbundle", std::string(13, 'x') + "not a zip"), 13), nullptr);
  // Five bytes of data, so the offset lies past their end.
  EXPECT_EQ(AssetBundle::LoadFromMemory("short", 13), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetBundle"));
  // The same offset opens a real bundle, so the failures above come from their input and not from
  // the number 13.
  EXPECT_NE(AssetBundle::LoadFromMemory(Bundle(), 13), nullptr);
}

TEST_F(BundleTest, APackageEntryOpensAsABundleAndAsyncLoadsCompleteNextFrame) {
  const std::string package = DataPath() + "/app.package";
  const std::string bytes = Bundle();
  int code = 0;
  // Create with truncate starts from an empty archive, even if a file is already there.
  zip_t* zip = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  // The final 0 means libzip does not take over the buffer. It reads it when the archive is
  // closed, so bytes must live until zip_close returns.
  zip_source_t* src = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
  ASSERT_GE(zip_file_add(zip, "assets/Icons/x.png.assetbundle", src, 0), 0);
  ASSERT_EQ(zip_close(zip), 0);

  // The part before "!/" is the package file and the part after it is the entry within.
  const std::string url = "jar:file://" + package + "!/assets/Icons/x.png.assetbundle";
  EXPECT_NE(AssetBundle::LoadFromFile(url, 13), nullptr);
  EXPECT_EQ(AssetBundle::LoadFromFile("jar:file://" + package + "!/assets/none", 13), nullptr);

  auto request = bundles::LoadFromFileAsync(url, 13);
  // The request is never done within the call that makes it, even for a local file; one frame
  // completes it.
  EXPECT_FALSE(request->isDone());
  driver.Step();
  ASSERT_TRUE(request->isDone());
  EXPECT_NE(request->assetBundle(), nullptr);
}

// Found by the fuzzer: an entry whose headers claim gigabytes for a few bytes was read into a buffer of the
// claimed size. It now reads as the data comes, and the mismatch refuses the entry.
TEST_F(BundleTest, AnEntryClaimingMoreThanItHoldsIsRefusedWithoutAllocatingTheClaim) {
  std::string bytes = varel::tools::MakeBundle({{"Config/Base.json", R"({"a": 1})"}});
  // Every header's uncompressed size: local headers at 22, central directory entries at 24.
  auto patch = [&](const char* signature, size_t offset) {
    for (size_t at = bytes.find(signature, 0, 4); at != std::string::npos; at = bytes.find(signature, at + 4, 4))
      for (int i = 0; i < 4; ++i) bytes[at + offset + i] = i == 3 ? '\x7f' : '\xf0';
  };
  // Both copies of the size are changed alike, so the headers agree with each other and only the
  // data contradicts them.
  patch("PK\x03\x04", 22);
  patch("PK\x01\x02", 24);
  EXPECT_EQ(AssetBundle::LoadFromMemory(bytes, AssetBundle::kPrefixBytes), nullptr);
  // The manifest's entry is patched along with the rest, so it is the first thing that cannot be
  // read.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetBundle: no manifest in memory"));
}

TEST(BundlePacker, RefusesNamesThatLeaveTheTreeOrRepeat) {
  // A parent step at the start or in the middle, an absolute path, a backslash, an empty name, and
  // the name the packer keeps for its own manifest.
  for (const char* name : {"../x.json", "/abs.json", "a/../b.json", "a\\b.json", "", "manifest.json"})
    EXPECT_THROW(varel::tools::MakeBundle({{name, "x"}}), varel::tools::PackError) << name;
  EXPECT_THROW(varel::tools::MakeBundle({{"a.json", "1"}, {"a.json", "2"}}), varel::tools::PackError);
}

}  // namespace
}  // namespace engine
