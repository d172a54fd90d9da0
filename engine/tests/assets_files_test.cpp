/*
 * Checks the file functions on real files: how relative paths, absolute paths and package URLs
 * become paths under the app's folders, which of them are refused, and how reads, writes and
 * deletes report failure. The tests create a temporary data folder first and take their paths from
 * the app and file functions after it. A path that breaks the rules gives PathError, while a file
 * system problem gives FileError, and the tests keep the two apart.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/assets/files.h"
#include "engine/platform/app.h"
#include "engine/platform/testing.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(AssetsFiles, PathsThatLeaveTheirRootAreRefused) {
  TempDataFolder data(true);
  std::string persistent = app::PersistentDataPath();
  // "a/../../x" steps into one folder and out of two, so it ends above the root. The backslash
  // form shows that both slashes count as separators.
  const char* escapes[] = {"..", "../x", "a/../../x", "a\\..\\..\\x", "./../x"};
  for (const char* rel : escapes) {
    SCOPED_TRACE(rel);
    EXPECT_THROW(files::InPersistentData(rel), PathError);
    EXPECT_THROW(files::InStreamingAssets(rel), PathError);
    // Plain string joining skips the InPersistentData check, so reading and writing must refuse
    // such paths on their own.
    EXPECT_THROW(files::ReadAllText(persistent + "/" + rel), PathError);
    EXPECT_THROW(files::WriteAllText(persistent + "/" + rel, "x"), PathError);
  }
  // Escapes hidden in a package URL, also percent-encoded.
  EXPECT_THROW(files::Resolve("jar:file:///data/app/base.apk!/assets/../secret"), PathError);
  // "%2e%2e" is ".." once decoded, so the check has to look at the decoded path.
  EXPECT_THROW(files::Resolve("jar:file:///data/app/base.apk!/assets/%2e%2e/secret"), PathError);
  // A package URL without an entry part names nothing to read.
  EXPECT_THROW(files::Resolve("jar:file:///data/app/base.apk"), PathError);
  // No root, or a NUL.
  EXPECT_THROW(files::Resolve("relative/file.txt"), PathError);
  // The length of 8 keeps the NUL and the "b" after it in the string; built from the literal alone
  // it would end at "/tmp/a".
  EXPECT_THROW(files::Resolve(std::string("/tmp/a\0b", 8)), PathError);
  // An absolute path is refused where a relative one is expected, not joined to the root.
  EXPECT_THROW(files::InPersistentData("/etc/passwd"), PathError);

  // What stays inside is fine, ".." included.
  EXPECT_EQ(files::InPersistentData("a/./b/../c.txt"), persistent + "/a/c.txt");
  EXPECT_EQ(files::Resolve(persistent + "/a/../b"), persistent + "/b");
  EXPECT_EQ(files::Resolve("file://" + persistent + "/b"), persistent + "/b");
}

TEST(AssetsFiles, PackageUrlsReadTheStreamingAssetsFolder) {
  TempDataFolder data(true);
  std::string streaming = app::StreamingAssetsPath();
  // Writing a text does not create its folder, so it has to exist first.
  fs::create_directories(streaming + "/Config dir");
  files::WriteAllText(streaming + "/Config dir/Base.json", "{\"a\":1}");
  // Only what follows "!/assets/" counts: it is decoded and placed under the streaming folder, and
  // the package itself need not exist.
  EXPECT_EQ(files::Resolve("jar:file:///data/app/com.example-1/base.apk!/assets/Config%20dir/Base.json"),
            streaming + "/Config dir/Base.json");
  // A space written as it is works as well as "%20".
  EXPECT_EQ(files::ReadAllText("jar:file:///anything.apk!/assets/Config dir/Base.json"), "{\"a\":1}");
  EXPECT_TRUE(files::Exists("jar:file:///x.apk!/assets/Config%20dir/Base.json"));
}

TEST(AssetsFiles, ReadWriteDeleteAndFolders) {
  TempDataFolder data;
  std::string dir = files::InPersistentData("NetAssets/Sub");
  EXPECT_FALSE(files::DirectoryExists(dir));
  EXPECT_THROW(files::WriteAllText(dir + "/a.txt", "x"), FileError);  // no folder
  files::CreateDirectory(dir);
  EXPECT_TRUE(files::DirectoryExists(dir));

  std::string file = dir + "/a.txt";
  EXPECT_THROW(files::ReadAllText(file), FileError);
  // The literal is split because a hex escape takes in all hex digits that follow, and the "f" of
  // "first" would be one of them.
  files::WriteAllText(file, "\xEF\xBB\xBF" "first");
  files::WriteAllText(file, "\xEF\xBB\xBF" "second");  // replaces the whole file
  EXPECT_EQ(files::ReadAllText(file), "second");
  // Three bytes of mark and six of "second" make 9; the text read drops the mark, the byte read
  // does not.
  EXPECT_EQ(files::ReadAllBytes(file).size(), 9u);  // the byte order mark stays in the bytes
  files::WriteAllBytes(file, {0, 1, 2});
  EXPECT_EQ(files::ReadAllBytes(file), (std::vector<uint8_t>{0, 1, 2}));
  // Nothing left beside the file from the atomic writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  EXPECT_TRUE(files::Exists(file));
  EXPECT_FALSE(files::Exists(dir));  // a folder is not a file
  // Deleting a folder as a file is an error, while deleting a file that is gone just returns
  // false.
  EXPECT_THROW(files::Delete(dir), FileError);
  EXPECT_TRUE(files::Delete(file));
  EXPECT_FALSE(files::Delete(file));
  EXPECT_FALSE(files::Exists(file));

  files::WriteAllText(dir + "/b.txt", "b");
  // Removes the tree with its subfolder and file; true means there was something to remove.
  EXPECT_TRUE(files::DeleteDirectory(files::InPersistentData("NetAssets")));
  EXPECT_FALSE(files::DirectoryExists(dir));
  EXPECT_FALSE(files::DeleteDirectory(files::InPersistentData("NetAssets")));
}

// Whole-file reads take at most the cap of the file's kind and only a regular file: a huge file, a pipe or a
// device in the place of a downloaded list or a settings file is refused at once, naming why.
TEST(AssetsFiles, WholeReadsAreCappedAndTakeOnlyRegularFiles) {
  TempDataFolder data;
  const std::string dir = files::InPersistentData("NetAssets");
  files::CreateDirectory(dir);
  const std::string list = dir + "/ResUpdate.v1.0.1.json", prefs = dir + "/GamePrefs.json";
  const std::string fifo = dir + "/AndroidConfig.json", small = dir + "/GameSetting.json";
  files::WriteAllText(list, "{}");
  // Extending by truncate leaves a hole, so the size is real but no blocks are written. The shift
  // is done in off_t because 6 << 30 does not fit an int.
  ASSERT_EQ(::truncate(list.c_str(), off_t{6} << 30), 0);  // 6 GB that take no disk
  files::WriteAllText(prefs, "{}");
  ASSERT_EQ(::truncate(prefs.c_str(), off_t{2} << 20), 0);
  // An ordinary open of a FIFO for reading waits for a writer, and none ever comes here, so a
  // reader that did so would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  files::WriteAllText(small, std::string(1000, 'x'));
  // The link leads to a device that never ends and reports no useful size, so a cap on the
  // reported size alone would not catch it.
  ASSERT_EQ(::symlink("/dev/zero", (dir + "/zero.json").c_str()), 0);
  const struct {
    std::string path;
    size_t cap;
    const char* why;  // null: read
  } cases[] = {
      {list, platform_files::kContentFileCap, "larger than"},  // the default cap
      {prefs, platform_files::kSmallFileCap, "larger than"},
      {fifo, platform_files::kSmallFileCap, "FIFO"},
      {dir + "/zero.json", platform_files::kSmallFileCap, "character device"},
      {dir + "/none.json", platform_files::kSmallFileCap, "file not found"},
      {dir, platform_files::kSmallFileCap, "Is a directory"},
      {small, 1000, nullptr},
      {small, 999, "larger than 999 bytes"},
  };
  // The cap itself is allowed: 1000 bytes pass with a cap of 1000 and fail with 999. A null reason
  // means that the read must succeed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " cap " + std::to_string(c.cap));
    try {
      const std::string text = files::ReadAllText(c.path, c.cap);
      EXPECT_EQ(c.why, nullptr) << "read " << text.size() << " bytes";
    } catch (const FileError& e) {
      ASSERT_NE(c.why, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
    // The byte read must refuse the same cases. For the one that was readable the cap is lowered
    // by one, 1000 to 999, so that it fails too.
    EXPECT_THROW(files::ReadAllBytes(c.path, c.why ? c.cap : c.cap - 1), FileError);
  }
}

}  // namespace
}  // namespace engine
