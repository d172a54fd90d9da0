// The folder packer's round trip, its file format, and pack entries that would leave the target folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "resources/upk.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened also reads as "", so a test for an empty file has to ask for its
// existence instead.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
// Lowest byte first, as the pack format wants: 258 becomes 02 01 00 00. Written separately from
// the packer's own helper, so the hand-made packs do not depend on the code under test.
void PutInt(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
}

class UpkTest : public varel::testing::GameTest {};

TEST_F(UpkTest, AFolderRoundTripsWithItsNamesAndWithoutMetaFiles) {
  const std::string in = DataPath() + "/src";
  // 3000 bytes make chunks of 1024, 1024 and 952, which covers both full chunks and a short last
  // one.
  Write(in + "/a.txt", std::string(3000, 'a'));
  Write(in + "/sub/b.bin", "b");
  Write(in + "/sub/empty.dat", "");
  Write(in + "/sub/b.bin.meta", "skipped");
  const std::string pack = DataPath() + "/src.upk";
  int64_t lastDone = 0, lastTotal = 0;
  int progressCalls = 0;
  std::string completed;
  Compress::UPK::PackFolder(in, pack, [&](const std::string&, int64_t total, int64_t done) {
    ++progressCalls;
    lastTotal = total;
    lastDone = done;
  }, [&](const std::string& file) { completed = file; });
  EXPECT_EQ(completed, pack);
  EXPECT_EQ(lastTotal, 3001);
  EXPECT_EQ(lastDone, 3001);
  EXPECT_EQ(progressCalls, 4) << "1024-byte chunks: three for a.txt, one for b.bin, none for the empty file";

  // The trailing slash matters: unpacking joins this text and the packed path without adding a
  // separator. The empty delegates in the call below also cover running without callbacks.
  const std::string out = DataPath() + "/out/";
  Compress::UPK::UnPackFolder(pack, out, {}, {});
  // Without a trailing "/" the packed paths begin with the folder's own name.
  EXPECT_EQ(Read(out + "src/a.txt"), std::string(3000, 'a'));
  EXPECT_EQ(Read(out + "src/sub/b.bin"), "b");
  EXPECT_TRUE(fs::exists(out + "src/sub/empty.dat"));
  EXPECT_FALSE(fs::exists(out + "src/sub/b.bin.meta"));

  const std::string emptyFolder = DataPath() + "/empty";
  fs::create_directories(emptyFolder);
  Compress::UPK::PackFolder(emptyFolder, DataPath() + "/empty.upk", {}, {});
  // Just the count, which is zero.
  EXPECT_EQ(fs::file_size(DataPath() + "/empty.upk"), 4u);
}

TEST_F(UpkTest, EntriesThatWouldLeaveTheFolderAreRefusedAndBrokenPacksThrow) {
  const std::vector<std::string> paths = {"../escape.txt", "/abs.txt", "ok/../../x.txt", "a\\..\\y.txt", "fine.txt"};
  std::string pack;
  PutInt(pack, static_cast<int32_t>(paths.size()));
  // Computes where the contents begin: 4 bytes of count, then 16 bytes plus the path for each
  // entry. The five paths have 53 characters, so this ends at 4 + 80 + 53 = 137.
  int32_t pos = 4;
  for (const auto& p : paths) pos += 16 + static_cast<int32_t>(p.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    PutInt(pack, static_cast<int32_t>(i));
    PutInt(pack, pos + static_cast<int32_t>(i));
    PutInt(pack, 1);
    PutInt(pack, static_cast<int32_t>(paths[i].size()));
    pack += paths[i];
  }
  // One byte per entry in order, so "F" belongs to fine.txt, at position 141.
  pack += "EEEEF";
  Write(DataPath() + "/evil.upk", pack);
  // One level deeper than needed, so that "../escape.txt" and "ok/../../x.txt" would land in
  // "deep", inside the test's own data folder, where the checks can see them.
  const std::string out = DataPath() + "/deep/out/";
  Compress::UPK::UnPackFolder(DataPath() + "/evil.upk", out, {}, {});
  // The good entry comes last, which proves that a refusal skips one entry and does not stop the
  // unpacking.
  EXPECT_EQ(Read(out + "fine.txt"), "F");
  EXPECT_FALSE(fs::exists(DataPath() + "/deep/escape.txt"));
  EXPECT_FALSE(fs::exists("/abs.txt"));
  EXPECT_FALSE(fs::exists(DataPath() + "/deep/x.txt"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Pack entry refused, it would leave the folder: ../escape.txt"));

  std::string broken;
  PutInt(broken, 1);
  PutInt(broken, 0);
  PutInt(broken, 1 << 30);  // content far past the end
  PutInt(broken, 1);
  broken += "x";
  Write(DataPath() + "/broken.upk", broken);
  bool completed = false;
  EXPECT_ANY_THROW(Compress::UPK::UnPackFolder(DataPath() + "/broken.upk", out, {}, [&](const std::string&) { completed = true; }));
  EXPECT_FALSE(completed);
}

// Neither a pack nor an unpacked file is written through another name: a pack whose name is a second name
// of a file outside is refused, and an unpacked file takes the place of a link planted at its name.
TEST_F(UpkTest, NoPackOrUnpackedFileIsWrittenThroughAnotherName) {
  // With the trailing slash the folder's own name is left out of the packed path, hence "a.txt"
  // directly under the output folder below.
  const std::string in = DataPath() + "/src/", outside = DataPath() + "/outside";
  Write(in + "a.txt", "a");
  Write(outside, "precious");
  const std::string pack = DataPath() + "/src.upk";
  fs::create_hard_link(outside, pack);
  try {
    Compress::UPK::PackFolder(in, pack, {}, {});
    // Reached only if packing did not throw. It records a failure without throwing, so the handler
    // below does not swallow it.
    ADD_FAILURE() << "packed through a second name";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + pack + ": it has another name (a hard link)");
  }
  EXPECT_EQ(Read(outside), "precious");

  // Removes one name only; the content lives on under the outside name. The pack can then be
  // created as a new file.
  fs::remove(pack);
  Compress::UPK::PackFolder(in, pack, {}, {});
  const std::string out = DataPath() + "/out/";
  fs::create_directories(out);
  fs::create_hard_link(outside, out + "a.txt");
  Compress::UPK::UnPackFolder(pack, out, {}, {});
  EXPECT_EQ(Read(out + "a.txt"), "a");
  EXPECT_EQ(Read(outside), "precious");
}

}  // namespace
}  // namespace varel::game
