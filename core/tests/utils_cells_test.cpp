/*
 * Checks the parsers that turn the text of one config cell into numbers, lists, maps, vectors and
 * game elements, and the text made from an element. Cells are split into groups and the groups
 * into parts, by default at '|' and '_' for nested lists and maps. The parsers differ in how they
 * treat bad or missing pieces: some throw, some fall back to zero, some leave the piece out, and
 * one logs and stops. The cases pin down which rule belongs to which parser, so a change in one of
 * them shows up here.
 */
#include "core/utils/cells.h"

#include <gmock/gmock.h>

#include "config/item_db.h"
#include "config/resource_enum_db.h"
#include "core/tests/utils_support.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using IntLists = std::vector<std::vector<int32_t>>;

// Copies the map into a vector of pairs, so that a comparison covers the order of the entries as
// well as their content.
template <class K, class V>
std::vector<std::pair<K, V>> Pairs(const engine::OrderedMap<K, V>& map) {
  return {map.begin(), map.end()};
}

TEST(CellNumbers, StrictAndLenientReadTheSameSyntax) {
  struct Case {
    const char* text;
    std::optional<int32_t> asInt;
    std::optional<float> asFloat;
  };
  // Blanks around a number are accepted, blanks inside it are not, and a lone sign is no number.
  // 2147483648 is one past the int32 range, so it has no int value but still reads as a float.
  const Case cases[] = {
      {"7", 7, 7.0f},          {" -4 ", -4, -4.0f},  {"+5", 5, 5.0f},      {"1.5", std::nullopt, 1.5f},
      {".5", std::nullopt, 0.5f}, {"-2.", std::nullopt, -2.0f}, {"", std::nullopt, std::nullopt},
      {"x", std::nullopt, std::nullopt}, {"1,5", std::nullopt, std::nullopt}, {"1 2", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt}, {"2147483647", 2147483647, 2147483647.0f},
      {"-2147483648", INT32_MIN, -2147483648.0f}, {"2147483648", std::nullopt, 2147483648.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utils::TryParseInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(Utils::TryParseFloat(c.text), c.asFloat) << c.text;
  }
  // The strict forms throw for text on which the Try forms return an empty optional.
  EXPECT_THROW(Utils::ParseInt("1.5"), FormatException);
  EXPECT_THROW(Utils::ParseFloat("abc"), FormatException);
}

// Stamps and other 64-bit cells: the same syntax, the whole int64 range, nothing past it.
TEST(CellNumbers, SixtyFourBitReadsTheWholeRangeAndNoMore) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  // Both ends of the range are paired with the value one past them, which must give an empty
  // result and not wrap or clamp.
  const Case cases[] = {
      {"1767225600", 1767225600},
      {" -4 ", -4},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12a", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::TryParseInt64(c.text), c.value) << c.text;
}

TEST(CellLists, FlatListsReadEveryPartStrictly) {
  // A wholly empty cell is an empty list, although an empty part inside a filled cell is an error.
  EXPECT_THAT(Utils::ParseEncodedIntArray(""), IsEmpty());
  EXPECT_THAT(Utils::ParseEncodedIntArray("7"), ElementsAre(7));
  EXPECT_THAT(Utils::ParseEncodedIntArray("1|-2| 3"), ElementsAre(1, -2, 3));
  EXPECT_THAT(Utils::ParseEncodedIntArray("1_2", '_'), ElementsAre(1, 2));
  EXPECT_THAT(Utils::ParseEncodedFloatArray("1.5|-2|.25"), ElementsAre(1.5f, -2.0f, 0.25f));
  // Empty parts are read, so trailing and doubled separators fail the cell.
  for (const char* bad : {"7|", "1||2", "|1", "a", "1.5"}) EXPECT_THROW(Utils::ParseEncodedIntArray(bad), FormatException) << bad;
  EXPECT_THROW(Utils::ParseEncodedFloatArray("1|"), FormatException);
}

TEST(CellLists, NestedListsSkipEmptyGroupsAndParts) {
  EXPECT_EQ(Utils::ParseEncodedIntArrayArray("1_2_3|4_5"), (IntLists{{1, 2, 3}, {4, 5}}));
  // The cell splits into five groups, three of them empty; those are dropped and two lists remain.
  EXPECT_EQ(Utils::ParseEncodedIntArrayArray("|1_2||3|"), (IntLists{{1, 2}, {3}}));
  // The group itself is not empty, so it is kept, but both of its parts are, which leaves one
  // empty list.
  EXPECT_EQ(Utils::ParseEncodedIntArrayArray("_"), (IntLists{{}}));
  EXPECT_EQ(Utils::ParseEncodedIntArrayArray("1__2"), (IntLists{{1, 2}}));
  EXPECT_THAT(Utils::ParseEncodedIntArrayArray(""), IsEmpty());
  // Skipping covers empty parts; a part with text that is not a number still throws.
  EXPECT_THROW(Utils::ParseEncodedIntArrayArray("1_x"), FormatException);
  EXPECT_EQ(Utils::ParseEncodedfloatArrayArray("1.5_2|-3"), (std::vector<std::vector<float>>{{1.5f, 2.0f}, {-3.0f}}));

  using Texts = std::vector<std::vector<std::string>>;
  EXPECT_EQ(Utils::ParseEncodedStringArrayArray("a;b|c", '|', ';'), (Texts{{"a", "b"}, {"c"}}));
  // Text parts keep their blanks, so " a " is not trimmed. The empty middle group is skipped and
  // "_" leaves an empty list.
  EXPECT_EQ(Utils::ParseEncodedStringArrayArray(" a _b||_"), (Texts{{" a ", "b"}, {}}));
}

TEST(CellLists, WithDefaultKeepsEveryGroupAndReadsBadPartsAsZero) {
  // The unreadable x becomes 0 and the empty middle group stays as an empty list, so positions in
  // the result match positions in the cell.
  EXPECT_EQ(Utils::ParseEncodedIntArrayArrayWithDefault("1_x||3"), (IntLists{{1, 0}, {}, {3}}));
  EXPECT_EQ(Utils::ParseEncodedIntArrayArrayWithDefault("1__2|"), (IntLists{{1, 0, 2}, {}}));
  EXPECT_THAT(Utils::ParseEncodedIntArrayArrayWithDefault(""), IsEmpty());
}

TEST(CellMaps, KeyValueGroupsInCellOrder) {
  EXPECT_EQ(Pairs(Utils::ParseEncodedIntIntDic("101_5|102_10")), (std::vector<std::pair<int32_t, int32_t>>{{101, 5}, {102, 10}}));
  // The keys 9, 3, 5 come back as written; a map sorted by key would give 3, 5, 9.
  EXPECT_EQ(Pairs(Utils::ParseEncodedIntIntDic("9_1|3_2|5_3")), (std::vector<std::pair<int32_t, int32_t>>{{9, 1}, {3, 2}, {5, 3}}));
  // Parts after the key and the value are ignored, here the 9.
  EXPECT_EQ(Pairs(Utils::ParseEncodedIntIntDic("1_2_9")), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
  EXPECT_TRUE(Utils::ParseEncodedIntIntDic("").empty());
  EXPECT_EQ(Pairs(Utils::ParseEncodedIntFloatDic("1_0.5")), (std::vector<std::pair<int32_t, float>>{{1, 0.5f}}));
  EXPECT_EQ(Pairs(Utils::ParseEncodedFloatIntDic("0.5_1|1.5_2")), (std::vector<std::pair<float, int32_t>>{{0.5f, 1}, {1.5f, 2}}));
  EXPECT_EQ(Pairs(Utils::ParseEncodedFloatFloatDic("2.5;-1", ',', ';')), (std::vector<std::pair<float, float>>{{2.5f, -1.0f}}));

  EXPECT_THROW(Utils::ParseEncodedIntIntDic("1_2|1_3"), ArgumentException);  // repeated key
  EXPECT_THROW(Utils::ParseEncodedIntIntDic("1_2|3"), ArgumentException);    // no value
  EXPECT_THROW(Utils::ParseEncodedIntIntDic("1_2|"), ArgumentException);     // no group is skipped
  EXPECT_THROW(Utils::ParseEncodedIntIntDic("1_x"), FormatException);
  EXPECT_THROW(Utils::ParseEncodedFloatFloatDic("0.5_0.5|0.5_1"), ArgumentException);
}

TEST(CellMaps, CustomPositionsStopAtAShortGroupWithALogLine) {
  // Has to exist before the first parse, since it collects the lines logged from then on.
  engine::LogCapture log;
  // Key and value are picked by position: 0 and 2 take 1 and 60 out of "1_30_60".
  EXPECT_EQ(Pairs(Utils::ParseEncodedCustomIndexIntIntDic("1_30_60|2_45_90", 0, 2)),
            (std::vector<std::pair<int32_t, int32_t>>{{1, 60}, {2, 90}}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  // "4_5" has no part at position 2, so reading ends there: the 1 to 3 entry read before it is
  // kept and "6_7_8" is not read, though it is complete.
  EXPECT_EQ(Pairs(Utils::ParseEncodedCustomIndexIntIntDic("1_2_3|4_5|6_7_8", 0, 2)),
            (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "1_2_3|4_5|6_7_8配置错误"));
  // The value may stand before the key: position 1 gives the key 6 and position 0 the value 5.
  EXPECT_EQ(Pairs(Utils::ParseEncodedCustomIndexIntIntDic("5_6", 1, 0)), (std::vector<std::pair<int32_t, int32_t>>{{6, 5}}));
  EXPECT_THROW(Utils::ParseEncodedCustomIndexIntIntDic("1_x_3", 0, 1), FormatException);
}

TEST(CellVectors, LenientComponents) {
  struct Case {
    const char* text;
    char separator;
    engine::Vector2 expected;
  };
  // A cell with a single part gives (0, 0) and does not keep the 5 as x. A bad part costs only its
  // own component, and a third part is ignored.
  for (const Case& c : {Case{"0.5_-120", '_', {0.5f, -120}}, Case{"5", '_', {0, 0}}, Case{"a_2", '_', {0, 2}},
                        Case{"", '_', {0, 0}}, Case{"1_2_3", '_', {1, 2}}, Case{"3|4", '|', {3, 4}}}) {
    engine::Vector2 v = Utils::ParseEncodedVec2(c.text, c.separator);
    EXPECT_EQ(v.x, c.expected.x) << c.text;
    EXPECT_EQ(v.y, c.expected.y) << c.text;
  }

  // Returns the components as a vector so that ElementsAre can compare them.
  auto v3 = [](const char* text, char separator = '|') {
    engine::Vector3 v = Utils::ParseEncodedVec3(text, separator);
    return std::vector<float>{v.x, v.y, v.z};
  };
  EXPECT_THAT(v3("1.5|0|-2"), ElementsAre(1.5f, 0.0f, -2.0f));
  // Unlike the two-part form, a short cell keeps the components it has and sets the missing one to
  // 0.
  EXPECT_THAT(v3("1|2"), ElementsAre(1.0f, 2.0f, 0.0f));
  EXPECT_THAT(v3("1|x|3"), ElementsAre(1.0f, 0.0f, 3.0f));
  EXPECT_THAT(v3("4_5_6", '_'), ElementsAre(4.0f, 5.0f, 6.0f));
  EXPECT_THAT(v3("1 2 3", ' '), ElementsAre(0.0f, 0.0f, 0.0f));
  EXPECT_THAT(v3("", '|'), ElementsAre(0.0f, 0.0f, 0.0f));
  // A fourth part throws here, whereas the two-part form ignores its surplus.
  EXPECT_THROW(Utils::ParseEncodedVec3("1|2|3|4"), IndexOutOfRangeException);
}

// Reduces an element to type, id and count, so that one comparison covers all three.
std::vector<int32_t> Fields(const PTGameElement& e) { return {static_cast<int32_t>(e.etype()), e.nid(), e.ncount()}; }

TEST(CellElements, SingleEntry) {
  EXPECT_FALSE(Utils::ParseEncodedPTGameElement("").has_value());
  struct Case {
    const char* text;
    std::vector<int32_t> expected;
  };
  // Fewer than three parts, or a type that is 0 or unreadable, give a blank element. Once the type
  // is read, a bad count becomes 0 while type and id stay.
  for (const Case& c : {Case{"1_5", {0, 0, 0}}, Case{"0_5_5", {0, 0, 0}}, Case{"x_5_5", {0, 0, 0}},
                        Case{"1_5_x", {1, 5, 0}}, Case{"3_0_500", {3, 0, 500}}, Case{"1_5_2_9", {1, 5, 2}},
                        Case{"99_1_1", {99, 1, 1}}}) {
    auto e = Utils::ParseEncodedPTGameElement(c.text);
    ASSERT_TRUE(e.has_value()) << c.text;
    EXPECT_EQ(Fields(*e), c.expected) << c.text;
  }
  EXPECT_EQ(Fields(*Utils::ParseEncodedPTGameElement("1;7;2", ';')), (std::vector<int32_t>{1, 7, 2}));
}

TEST(CellElements, ListLeavesOutShortEmptyAndTypelessGroups) {
  auto list = Utils::ParseEncodedPTGameElementArray("1_20001_2|3_0_500");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(Fields(list[0]), (std::vector<int32_t>{1, 20001, 2}));
  EXPECT_EQ(Fields(list[1]), (std::vector<int32_t>{3, 0, 500}));

  // Of the five groups the first has type 0, the second is short, and the third and fifth are
  // empty, so just "1_3_4" remains. The single-entry parser would return blank elements for the
  // first two.
  list = Utils::ParseEncodedPTGameElementArray("0_1_1|1_2||1_3_4|");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(Fields(list[0]), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_THAT(Utils::ParseEncodedPTGameElementArray(""), IsEmpty());
}

using ElementTextTest = varel::testing::GameTest;

TEST_F(ElementTextTest, NameFromItemOrResourceKindThenAmount) {
  using varel::testing::LoadTable;
  // Names are ids into the Text table: item 20001 leads to text 10, "Rose", and resource kind 3 to
  // text 11, "金币".
  LoadTable<TextDB>("Text", {{{"Id", 10}, {"Text", "Rose"}}, {{"Id", 11}, {"Text", "金币"}}});
  LoadTable<ItemDB>("Item", {{{"Id", 20001}, {"Name", 10}}});
  LoadTable<ResourceEnumDB>("ResourceEnum", {{{"Id", 3}, {"Name", 11}}});

  PTGameElement item;
  item.set_etype(GAME_ELE_T_ITEM);
  item.set_nid(20001);
  item.set_ncount(3);
  EXPECT_EQ(Utils::ConvertPTGameElementToString(item), "RoseX3");

  PTGameElement coin;
  // A coin is named by its type through the ResourceEnum table, so no nid is set.
  coin.set_etype(GAME_ELE_T_COIN);
  coin.set_ncount(12345);
  EXPECT_EQ(Utils::ConvertPTGameElementToString(coin), "金币X12345");

  // A missing row leaves the name empty; the accessor reports the miss.
  item.set_nid(77);
  EXPECT_EQ(Utils::ConvertPTGameElementToString(item), "X3");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ItemModel没有找到Key: 77"));
}

}  // namespace
}  // namespace varel::game
