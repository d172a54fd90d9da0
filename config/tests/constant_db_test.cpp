#include "config/constant_db.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using ConstantTableTest = varel::testing::GameTest;

TEST_F(ConstantTableTest, RowsAreFoundByTheirNames) {
  ConstantDB::Create();
  ConstantDB::gi()->Init(nlohmann::json{
      {"Constant", {{{"Id", "DeepDreamItemId"}, {"Value", 30001}}, {{"Id", "MaxChapterNum"}, {"Value", "12"}}}}});
  auto coin = ConstantDB::gi()->GetDataById("DeepDreamItemId");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->Value, 30001);
  EXPECT_EQ(ConstantDB::gi()->GetDataById("MaxChapterNum")->Value, 12);  // a number written as text

  EXPECT_EQ(ConstantDB::gi()->GetDataById("deepdreamitemid"), nullptr);  // names match exactly
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ConstantModel没有找到Key: deepdreamitemid"));
}

}  // namespace
}  // namespace varel::game
