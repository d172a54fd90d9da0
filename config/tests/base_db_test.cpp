#include "config/base_db.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/reward_db.h"
#include "config/constant_db.h"
#include "config/text_db.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;
using TableTest = varel::testing::GameTest;

TEST_F(TableTest, RowsAreBuiltOnceByIdAndMissesAreLogged) {
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text",
                           {{{"Id", 5}, {"Text", "first"}},
                            {{"Id", 6}, {"Text", "a\\nb"}},
                            {{"Id", 5}, {"Text", "later"}}}},
                          {"Other", 1}});
  auto row = TextDB::gi()->GetDataById(5);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Text, "later");  // the later row with the same Id wins
  EXPECT_EQ(TextDB::gi()->GetDataById("5"), row);
  row->Text = "changed";
  EXPECT_EQ(TextDB::gi()->GetDataById(5)->Text, "changed");  // the same object every time
  EXPECT_EQ(TextDB::gi()->GetDataById(6)->ReturnText(), "a\nb");

  EXPECT_EQ(TextDB::gi()->GetDataById(0), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(TextDB::gi()->GetDataById(-7), nullptr);
  EXPECT_EQ(TextDB::gi()->GetDataById(-7), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);  // every miss logs again
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TextModel没有找到Key: -7"));
}

TEST_F(TableTest, ColumnsMatchByNameThenIgnoringCaseAndConvertNumbersAndTexts) {
  RewardDB::Create();
  RewardDB::gi()->Init(json{{"Reward", {{{"Id", "3"}, {"type", "4"}, {"Num", 12}, {"Unknown", true}}}}});
  auto row = RewardDB::gi()->GetDataById(3);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Id, 3);
  EXPECT_EQ(row->Type, 4);
  EXPECT_EQ(row->Num, 12);
  EXPECT_EQ(row->ItemId, 0);  // no member: the default

  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", {{{"Id", 1}, {"Text", 250}}}}});
  EXPECT_EQ(TextDB::gi()->GetDataById(1)->Text, "250");

  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{{"Id", 1}, {"Name", "x"}}}}});
  EXPECT_THROW(ItemDB::gi()->GetDataById(1), ConfigError);
}

TEST_F(TableTest, LoadsOnceAndResetForgetsTheTableAndTheInstance) {
  ItemDB::Create();
  auto db = ItemDB::gi();
  db->Init(json{{"Item", {{{"Id", 1}, {"Name", 10}}}}});
  db->Init(json{{"Item", {{{"Id", 2}, {"Name", 20}}}}});  // ignored
  EXPECT_NE(db->GetDataById(1), nullptr);
  EXPECT_EQ(db->GetDataById(2), nullptr);

  db->Reset();
  EXPECT_EQ(ItemDB::gi(), nullptr);
  EXPECT_FALSE(db->IsLoaded());

  // A table member that is not an array loads an empty table.
  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{"Id", 1}}}});
  EXPECT_TRUE(ItemDB::gi()->IsLoaded());
  EXPECT_EQ(ItemDB::gi()->GetDataById(1), nullptr);
}

TEST_F(TableTest, ATableNestedTooDeepIsRefusedNamingIt) {
  // The file object, the table's array and the row take three levels before the column's own.
  struct Case {
    int columnDepth;
    bool loads;
  };
  for (const Case& c : {Case{125, true}, Case{126, false}, Case{20000, false}}) {
    SCOPED_TRACE(c.columnDepth);
    const std::string nested = std::string(c.columnDepth, '[') + std::string(c.columnDepth, ']');
    const json file = json::parse(R"({"Text": [{"Id": 1, "Text": "x", "Deep": )" + nested + "}]}");
    TextDB::Create();
    if (c.loads) {
      TextDB::gi()->Init(file);
      ASSERT_NE(TextDB::gi()->GetDataById(1), nullptr);
      EXPECT_EQ(TextDB::gi()->GetDataById(1)->Text, "x");
    } else {
      try {
        TextDB::gi()->Init(file);
        ADD_FAILURE() << "loaded";
      } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "table Text: the file nests deeper than 128 levels");
      }
    }
    TextDB::gi()->Reset();
  }
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

using LookupTest = varel::testing::GameTest;

constexpr const char* kItems = R"({"Item": [
  {"Id": 5, "Type": 1, "Name": 50, "Hidden": "a"},
  {"Id": 6, "Type": "1", "Name": 60, "Hidden": "b"},
  {"Id": 5, "Type": 2, "Name": 51},
  {"Id": 7, "Type": 3}
]})";

TEST_F(LookupTest, LookupsByColumnValueReadTheStoredTextsInFileOrder) {
  ItemDB::Create();
  auto db = ItemDB::gi();
  db->Init(kItems);
  EXPECT_EQ(db->RowCount(), 4u);
  EXPECT_EQ(db->GetDataById(5)->Name, 51) << "the later row of an Id";
  EXPECT_EQ(db->GetDataById(5), db->GetDataById("5"));

  auto first = db->GetDataByProperty("Id", 5);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name, 50) << "the first in file order";
  EXPECT_NE(first, db->GetDataByProperty("Id", 5)) << "a new object every call";
  EXPECT_EQ(db->GetDataByProperty("Type", 9), nullptr);
  EXPECT_NE(db->GetDataByProperty("Hidden", "a"), nullptr) << "a member the row class lacks";

  const auto& ones = db->GetDatasByProperty("Type", 1);
  ASSERT_EQ(ones.size(), 2u) << "the number 1 and the text \"1\" both match";
  EXPECT_EQ(ones[0]->Id, 5);
  EXPECT_EQ(ones[1]->Id, 6);
  EXPECT_EQ(&db->GetDatasByProperty("Type", "1"), &ones) << "one cache entry for int and text";
  EXPECT_TRUE(db->GetDatasByProperty("Type", 9).empty());

  // A change to the shared row object stays out of the stored text.
  db->GetDataById(7)->Type = 42;
  EXPECT_EQ(db->GetDataById(7)->Type, 42);
  EXPECT_EQ(db->GetDataByProperty("Id", 7)->Type, 3);
  EXPECT_EQ(db->GetValue<int>(7, "Type"), 3);
  EXPECT_EQ(db->GetValue<std::string>(6, "Hidden"), "b");
  EXPECT_THROW(db->GetValue<std::string>(5, "Hidden"), ConfigError) << "the later row of Id 5 has none";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(LookupTest, BadFilesAndRowsAreErrorsNamingTheTable) {
  struct Case {
    const char* text;
    size_t rows;  // loaded before the error, or in all
    bool throws;
  };
  const Case cases[] = {
      {R"({"Item": {"Id": 1}})", 0, false},              // not an array: no rows
      {R"({"Other": []})", 0, false},                    // no member: no rows
      {R"({"Item": [{"Id": 1}, {"Type": 2}]})", 1, true},  // a row without Id
      {R"({"Item": [{"Id": 1}, {"id": 2}]})", 1, true},    // the Id must be spelled exactly
      {R"({"Item": [{"Id": null}]})", 0, true},
      {R"({"Item": [3]})", 0, true},
      {R"([1, 2])", 0, true},
      {R"({"Item": [{"Id": 1}, {"Id": 2)", 0, true},  // cut short
      {"\xEF\xBB\xBF{\"Item\": [{\"Id\": 1}]}", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ItemDB::Create();
    if (c.throws) EXPECT_THROW(ItemDB::gi()->Init(c.text), ConfigError);
    else EXPECT_NO_THROW(ItemDB::gi()->Init(c.text));
    EXPECT_TRUE(ItemDB::gi()->IsLoaded()) << "a failed table stays loaded";
    EXPECT_EQ(ItemDB::gi()->RowCount(), c.rows);
    ItemDB::gi()->Reset();
  }
}

TEST_F(LookupTest, CellsConvertBetweenNumbersAndTexts) {
  struct Case {
    const char* row;
    int intValue;
    float floatValue;
    const char* text;
  };
  // Constant: Value int, ValueFloat float, ValueStr string.
  const Case cases[] = {
      {R"("Value": 3, "ValueFloat": 1.5, "ValueStr": "x")", 3, 1.5f, "x"},
      {R"("Value": " 12 ", "ValueFloat": "0.25", "ValueStr": 7)", 12, 0.25f, "7"},
      {R"("value": 4, "VALUEFLOAT": 2, "valuestr": 2.5)", 4, 2.0f, "2.5"},
      {R"("Value": null, "ValueStr": null)", 0, 0.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ConstantDB::Create();
    ConstantDB::gi()->Init(std::string(R"({"Constant": [{"Id": "K", )") + c.row + "}]}");
    auto row = ConstantDB::gi()->GetDataById("K");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Value, c.intValue);
    EXPECT_FLOAT_EQ(row->ValueFloat, c.floatValue);
    EXPECT_EQ(row->ValueStr, c.text);
    ConstantDB::gi()->Reset();
  }
  for (const char* bad : {R"("Value": 1.5)", R"("Value": "1x")", R"("Value": 3000000000)", R"("ValueStr": [1])",
                          R"("Value": true)"}) {
    SCOPED_TRACE(bad);
    ConstantDB::Create();
    ConstantDB::gi()->Init(std::string(R"({"Constant": [{"Id": "K", )") + bad + "}]}");
    EXPECT_THROW(ConstantDB::gi()->GetDataById("K"), ConfigError);
    ConstantDB::gi()->Reset();
  }
}

TEST_F(LookupTest, TextsFillPlaceholdersAndConstantsMatchWholeIds) {
  TextModel text;
  text.Text = "<p1> and <p1>, <p2>\\n<p3>";
  EXPECT_EQ(text.ReplaceParms(5, "x"), "5 and 5, x\\n<p3>");
  EXPECT_EQ(text.ReplaceParms(), text.Text);
  EXPECT_EQ(text.ReplaceParms("<p2>", "y"), "y and y, y\\n<p3>") << "a value holding a later placeholder";
  EXPECT_EQ(text.ReturnText(), "<p1> and <p1>, <p2>\n<p3>");

  ConstantModel ids;
  ids.ValueStr = "112|5_30 ;-4";
  for (int id : {112, 5, 30, -4}) EXPECT_TRUE(ids.ValueStrHasId(id)) << id;
  for (int id : {12, 11, 1, 3, 4, 0}) EXPECT_FALSE(ids.ValueStrHasId(id)) << id;
}

}  // namespace
}  // namespace varel::game
