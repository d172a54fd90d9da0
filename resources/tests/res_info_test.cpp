// The resource lists as the content host serves them: numbers read into their fields, and those that do
// not fit refused rather than converted.
#include "resources/res_info.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/platform/source_dir.h"
#include "resources/tests/content_support.h"
#include "tools/waits.h"

namespace varel::game {
namespace {

TEST(ResListParse, ReadsEachEntryInFileOrder) {
  ResList list = ResList::Parse(R"({"b.json": {"ver": 3, "packageVer": "1.0.1", "resType": 2, "md5": "m", "len": 8589934592},
                                    "a.png": {"ver": 2.9}})");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.entries()[0].first, "b.json");
  const ResInfo& b = list.entries()[0].second;
  EXPECT_EQ(b.ver, 3);
  EXPECT_EQ(b.resType, 2);
  EXPECT_EQ(b.len, 8589934592);
  const ResInfo* a = list.Find("a.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->ver, 2) << "a fraction is dropped";
  EXPECT_EQ(a->len, 0);
  EXPECT_EQ(a->resType, 0);
}

// Found by the fuzzer: a number beyond the field's range was converted, which is undefined.
TEST(ResListParse, RefusesNumbersThatDoNotFitTheirField) {
  for (const char* text : {R"({"a": {"ver": 1e100}})", R"({"a": {"ver": 2147483648}})", R"({"a": {"resType": -3e9}})",
                           R"({"a": {"len": 1e300}})", R"({"a": {"len": 18446744073709551615}})",
                           R"({"a": {"ver": "1"}})"}) {
    try {
      (void)ResList::Parse(text);
      ADD_FAILURE() << text << " was read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("entry a: "), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ResList::Parse(R"({"a": {"ver": -2147483648, "len": -9223372036854775808}})").Find("a")->ver, -2147483648);
}

// Each entry used to be inserted into an ordered document and then into the list, each time after a search of
// every name before it: 300,000 entries took minutes. Reading and writing now take linear time.
TEST(ResListParse, AListOfHundredsOfThousandsOfEntriesReadsAndWritesInLinearTimeInFileOrder) {
  constexpr int kCount = 100000;
  // Names in an order no sorting gives back, one of them twice: the first place is kept, the last value.
  auto nameOf = [](int i) { return "Prefabs/UI/P" + std::to_string(static_cast<int64_t>(i) * 7919 % kCount) + ".prefab"; };
  std::string text = "{";
  for (int i = 0; i < kCount; ++i)
    text += "\"" + nameOf(i) + "\": {\"ver\": " + std::to_string(i % 9) +
            R"(, "packageVer": "1.0.2", "resType": 2, "md5": "0123456789abcdef0123456789abcdef", "len": 1234},)";
  text += "\"" + nameOf(5) + "\": {\"ver\": 42}}";
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const ResList list = ResList::Parse(text);
  const std::string written = list.Dump();
  const ResList back = ResList::Parse(written);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // It ends: the quadratic reading took minutes for this many.
  EXPECT_LT(seconds, std::chrono::duration<double>(varel::testing::kMustCome).count())
      << "two reads and a write of " << kCount << " entries";
  ASSERT_EQ(list.size(), static_cast<size_t>(kCount));
  ASSERT_EQ(back.size(), list.size());
  for (int i : {0, 1, 5, 4321, kCount - 1}) {
    EXPECT_EQ(list.entries()[i].first, nameOf(i));
    EXPECT_EQ(back.entries()[i].first, nameOf(i));
  }
  EXPECT_EQ(list.entries()[5].second.ver, 42);
  EXPECT_EQ(list.Find(nameOf(6))->ver, 6);
  EXPECT_EQ(back.Find(nameOf(kCount - 1))->md5, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(ResList::Parse(R"({"a": {"ver": 1}, "b": {}, "a": {"ver": 2}})").entries()[0].second.ver, 2);
}

// The shipped lists go stale whenever a file or a story is added without tools/config_tables/
// make_resource_tables.py: a resource check then logs the file as missing from every list.
TEST(ShippedResourceLists, NameEveryShippedFileAndStory) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(VAREL_SOURCE_DIR) / "assets" / "Resources";
  const std::string baseName = "ResourceTable/BaseResInfo.json";
  const ResList base = ResList::Parse(testing::ReadFile((root / baseName).string()));
  std::set<std::string> shipped;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (name == baseName) continue;
    shipped.insert(name);
    EXPECT_TRUE(base.Contains(name)) << name << " is not in the base list";
  }
  for (const auto& [name, info] : base.entries()) EXPECT_TRUE(shipped.count(name)) << name << " is listed but not shipped";

  const auto stories = nlohmann::json::parse(testing::ReadFile((root / "ResourceTable/StoryRes.json").string()));
  const auto table = nlohmann::json::parse(testing::ReadFile((root / "Config/Story.json").string()));
  for (const auto& row : table.at("Story")) {
    const std::string file = row.value("StoryFile", std::string());
    if (!file.empty()) {
      EXPECT_TRUE(stories.contains(file)) << file << " is not in the story resource table";
    }
  }
}

}  // namespace
}  // namespace varel::game
