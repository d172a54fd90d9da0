/*
 * Checks MD5 helpers against known digests and random helpers against the bounds their results
 * must keep. The weighted choice is tested on ready lists, on text cells that are parsed into such
 * lists, and on maps from id to weight. Since draws vary, those tests assert ranges, distinctness
 * or wide statistical margins instead of exact picks. Tests that depend on the engine's shared
 * generator first set its state, so their draws repeat from run to run.
 */
#include "core/utils/hash_random.h"

#include <gmock/gmock.h>

#include <cctype>
#include <fstream>
#include <set>

#include "engine/base/random.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using ::testing::UnorderedElementsAre;

TEST(Hashes, Md5TextsOfUtf8Bytes) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
  };
  for (auto [text, hash] : cases) EXPECT_EQ(Utils::GetMD5Key(text), hash) << text;
  // 0x00 and 0x0F would lose a digit without zero padding; the result must have two lowercase
  // digits per byte.
  const uint8_t bytes[] = {0x00, 0xAB, 0x0F, 0xF0};
  EXPECT_EQ(Utils::FormatMD5(std::span<const uint8_t>(bytes)), "00ab0ff0");
}

TEST(Hashes, ApiSignatureSortsTheCallersListByName) {
  std::vector<std::pair<std::string, std::string>> params{{"b", "2"}, {"a", "1"}, {"c", "3"}};
  // Sorted by name, the values 1, 2 and 3 are joined without names or separators and then hashed.
  // The next check shows that the caller's own list is reordered.
  EXPECT_EQ(Utils::GetApiMD5Key(params), "202cb962ac59075b964b07152d234b70");  // MD5 of "123"
  EXPECT_EQ(params, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));

  // Letters order without regard to case, as the culture-aware comparison does.
  std::vector<std::pair<std::string, std::string>> mixed{{"B", "x"}, {"a", "y"}};
  // Comparing by character code would put "B" (66) before "a" (97) and hash "xy"; ignoring case
  // puts a first and gives "yx".
  EXPECT_EQ(Utils::GetApiMD5Key(mixed), Utils::GetMD5Key("yx"));
}

using FileHashTest = varel::testing::GameTest;

TEST_F(FileHashTest, HashOfAFileOrNoneWithALoggedError) {
  std::string path = DataPath() + "/sample.bin";
  {
    // The inner block closes the stream, so the bytes are flushed before the file is hashed.
    std::ofstream out(path, std::ios::binary);
    out << "abc";
  }
  EXPECT_EQ(Utils::BuildFileMd5(path), std::optional<std::string>("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

  EXPECT_EQ(Utils::BuildFileMd5(DataPath() + "/missing.bin"), std::nullopt);
  EXPECT_EQ(Utils::BuildFileMd5(DataPath()), std::nullopt);
  // The absent file and the directory each add one error; the successful hash before them added
  // none.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

TEST(RandomHelpers, SeedsVary) {
  std::set<int32_t> seeds;
  for (int i = 0; i < 16; ++i) seeds.insert(Utils::GetRandomSeed());
  EXPECT_GT(seeds.size(), 1u);
}

std::vector<std::pair<std::string, int32_t>> Flat(const std::vector<Weight<std::string>>& list) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (const auto& w : list) out.emplace_back(w.key, w.value);
  return out;
}

TEST(WeightedChoice, ComparerNeverAnswersZero) {
  EXPECT_EQ(Utils::Comparer(Weight<int>(1, 5), Weight<int>(2, 3)), -1);
  EXPECT_EQ(Utils::Comparer(Weight<int>(1, 3), Weight<int>(2, 5)), 1);
  // A tie answers 1, so callers cannot use 0 to recognise equal weights.
  EXPECT_EQ(Utils::Comparer(Weight<int>(1, 4), Weight<int>(2, 4)), 1);
}

TEST(WeightedChoice, WithoutADrawTheListComesBackAsGiven) {
  std::vector<Weight<std::string>> list{{"a", 5}, {"b", 0}, {"c", 9}};
  // A draw needs a count from 1 up to one less than the list size. Outside that, here 0, -1, 3 and
  // 4 for three entries, order and weights come back unchanged, including the zero weight.
  for (int count : {0, -1, 3, 4}) EXPECT_EQ(Flat(Utils::GetWeight(list, count)), Flat(list)) << count;
  std::vector<Weight<std::string>> one{{"x", 7}};
  EXPECT_EQ(Flat(Utils::GetWeight(one, 1)), Flat(one));
  EXPECT_TRUE(Utils::GetWeight(std::vector<Weight<std::string>>{}, 1).empty());
}

TEST(WeightedChoice, ScoresAreWeightPlusADrawBestFirst) {
  std::vector<Weight<std::string>> list{{"A", 0}, {"B", 1000}};
  int picksOfB = 0;
  for (int i = 0; i < 500; ++i) {
    auto picked = Utils::GetWeight(list, 1);
    ASSERT_EQ(picked.size(), 1u);
    if (picked[0].key == "B") {
      ++picksOfB;
      EXPECT_GE(picked[0].value, 1000);  // the score, not the weight
      EXPECT_LE(picked[0].value, 2001);
    }
  }
  // B's bounds allow a draw of 0 to 1001 on top of its weight of 1000. A starts from 0, so it wins
  // only with about 1001 against B's 1000 + 0; one such miss in 500 rounds is tolerated.
  EXPECT_GE(picksOfB, 499);  // A wins only with both draws at their extremes

  std::vector<Weight<int>> three{{1, 10}, {2, 20}, {3, 30}};
  for (int i = 0; i < 50; ++i) {
    auto two = Utils::GetWeight(three, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0].key, two[1].key);
    EXPECT_GE(two[0].value, two[1].value);
  }
}

TEST(WeightedChoice, FromACell) {
  // Bars separate entries and an underscore separates key from weight. Count 0 skips the draw, so
  // the parsed entries can be checked in cell order.
  auto all = Utils::GetWeight<int>("3001_60|3002_40", 0);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].key, 3001);
  EXPECT_EQ(all[0].value, 60);
  EXPECT_EQ(all[1].key, 3002);
  EXPECT_EQ(all[1].value, 40);
  // The extra "_x" is ignored: parts after the weight do not make an entry invalid.
  auto one = Utils::GetWeight<int>("3001_60|3002_40_x", 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0].key == 3001 || one[0].key == 3002);
  EXPECT_EQ(Flat(Utils::GetWeight<std::string>("a_1|b_2", 0)), (std::vector<std::pair<std::string, int32_t>>{{"a", 1}, {"b", 2}}));

  EXPECT_THROW(Utils::GetWeight<int>("", 1), ArgumentException);
  EXPECT_THROW(Utils::GetWeight<int>("3001", 1), ArgumentException);
  // The trailing bar leaves an empty last entry, which lacks a weight just as "3001" does. Parts
  // that are present but do not parse, such as "x" or "1.5" for an int, raise FormatException
  // instead.
  EXPECT_THROW(Utils::GetWeight<int>("3001_60|", 1), ArgumentException);
  EXPECT_THROW(Utils::GetWeight<int>("x_1", 1), FormatException);
  EXPECT_THROW(Utils::GetWeight<int>("1_1.5", 1), FormatException);
  EXPECT_EQ(Utils::GetValue<bool>(" True "), true);
  EXPECT_EQ(Utils::GetValue<float>("2.5"), 2.5f);
}

TEST(WeightedChoice, OneIdFromAMap) {
  EXPECT_THROW(Utils::GetARandomWithWeight({}), ArgumentException);
  engine::OrderedMap<int32_t, int32_t> single;
  single.Set(42, 0);
  // A lone entry is returned even with weight 0, while an empty map throws.
  EXPECT_EQ(Utils::GetARandomWithWeight(single), 42);
  engine::OrderedMap<int32_t, int32_t> lopsided;
  lopsided.Set(1, 0);
  lopsided.Set(2, 100000);
  int twos = 0;
  for (int i = 0; i < 200; ++i) twos += Utils::GetARandomWithWeight(lopsided) == 2;
  EXPECT_GE(twos, 199);
}

TEST(RandomHelpers, DistinctNumbersWidenTheRange) {
  // 1 to 2 holds two numbers but three are asked for, so the upper end grows to 3 and all of 1, 2
  // and 3 come back.
  EXPECT_THAT(Utils::getRandomNum(3, 1, 2), UnorderedElementsAre(1, 2, 3));
  for (int i = 0; i < 20; ++i) {
    auto v = Utils::getRandomNum(5, 10, 20);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(std::set<int32_t>(v.begin(), v.end()).size(), 5u);
    for (int32_t x : v) {
      EXPECT_GE(x, 10);
      EXPECT_LE(x, 20);
    }
  }
  EXPECT_TRUE(Utils::getRandomNum(0, 1, 5).empty());
  EXPECT_THAT(Utils::getRandomNum(1, 7, 7), UnorderedElementsAre(7));
}

using SharedRandomTest = varel::testing::GameTest;

TEST_F(SharedRandomTest, RandomStrings) {
  engine::SharedRandom().InitState(1234);
  EXPECT_EQ(Utils::GenerateRandomString(0), "");
  EXPECT_EQ(Utils::GenerateRandomString(-2), "");
  bool upper = false, lower = false, digit = false;
  for (int i = 0; i < 200; ++i) {
    std::string first = Utils::GenerateRandomString(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(first[0]))) << first;
    std::string s = Utils::GenerateRandomString(10);
    ASSERT_EQ(s.size(), 10u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(s[0])));
    for (char c : s) {
      ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
      upper |= std::isupper(static_cast<unsigned char>(c)) != 0;
      lower |= std::islower(static_cast<unsigned char>(c)) != 0;
      digit |= std::isdigit(static_cast<unsigned char>(c)) != 0;
    }
  }
  EXPECT_TRUE(upper && lower && digit);
}

TEST_F(SharedRandomTest, ProbabilityInPercent) {
  engine::SharedRandom().InitState(99);
  int passes = 0;
  for (int i = 0; i < 1000; ++i) {
    EXPECT_FALSE(Utils::CheckProbability(0));
    EXPECT_FALSE(Utils::CheckProbability(-5));
    EXPECT_TRUE(Utils::CheckProbability(100));
    EXPECT_TRUE(Utils::CheckProbability(250));
  }
  for (int i = 0; i < 20000; ++i) passes += Utils::CheckProbability(0.5f);
  // 0.5 means half a percent, not one half: 20000 * 0.005 = 100.
  EXPECT_GT(passes, 40);  // about 100 expected
  EXPECT_LT(passes, 200);
}

// A check at 0 percent must use up one draw, exactly like a single Range(0, 100). Both runs start
// from state 7, so the following NextUInt values match; returning early at 0 would shift the
// sequence for later users of the shared generator.
TEST_F(SharedRandomTest, ProbabilityDrawsEvenWhenItCannotPass) {
  engine::SharedRandom().InitState(7);
  Utils::CheckProbability(0);
  const uint32_t afterCheck = engine::SharedRandom().NextUInt();
  engine::SharedRandom().InitState(7);
  engine::SharedRandom().Range(0.0f, 100.0f);
  EXPECT_EQ(engine::SharedRandom().NextUInt(), afterCheck);
}

}  // namespace
}  // namespace varel::game
