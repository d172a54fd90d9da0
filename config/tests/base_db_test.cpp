#include "config/base_db.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/reward_db.h"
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
