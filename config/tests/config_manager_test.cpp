#include "config/config_manager.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/tables/fishing_tables.h"
#include "config/text_db.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class ConfigManagerTest : public varel::testing::GameTest {};

TEST_F(ConfigManagerTest, InitRegistersEveryTableByNameWithoutReading) {
  ConfigManager::Create();
  ConfigManager::gi()->Init();
  auto& tables = ConfigManager::gi()->db_map;
  EXPECT_EQ(tables.size(), 135u);
  EXPECT_EQ(tables.begin()->first, "AccumulatingRechargeReward");
  EXPECT_EQ(tables.rbegin()->first, "WikiTitle");
  for (const auto& [name, entry] : tables) {
    EXPECT_EQ(entry.type->tableName, name);
    EXPECT_EQ(std::string(entry.type->rowName), name + "Model");
    EXPECT_EQ(entry.type->columns[0].name, "Id") << name;
    EXPECT_FALSE(entry.db->IsLoaded()) << name;
  }
  ASSERT_TRUE(TextDB::gi());
  EXPECT_EQ(&ConfigManager::gi()->GetDBMap("Text"), static_cast<IDataBase*>(TextDB::gi().get()));
  EXPECT_THROW(ConfigManager::gi()->GetDBMap("Nope"), ConfigError);

  // A second Init keeps the accessors.
  auto accessor = TextDB::gi();
  ConfigManager::gi()->Init();
  EXPECT_EQ(TextDB::gi(), accessor);

  // A table file reaches its accessor by the registered name; cells read by table and column name.
  ConfigManager::gi()->DataConfigParse("Text", R"({"Text": [{"Id": 7, "Text": "seven", "Extra": 3}]})");
  ASSERT_NE(TextDB::gi()->GetDataById(7), nullptr);
  EXPECT_EQ(TextDB::gi()->GetDataById(7)->Text, "seven");
  IDataBase& db = ConfigManager::gi()->GetDBMap("Text");
  EXPECT_EQ(db.GetValue<std::string>(7, "Text"), "seven");
  EXPECT_EQ(db.GetValue<int>(7, "Extra"), 3) << "a member the row class lacks";
  EXPECT_THROW(db.GetValue<int>(8, "Extra"), ConfigError);
  EXPECT_THROW(db.GetValue<int>(7, "Missing"), ConfigError);
  EXPECT_THROW(ConfigManager::gi()->DataConfigParse("Nope", "{}"), ConfigError);

  ConfigManager::gi()->Reset();
  EXPECT_EQ(TextDB::gi(), nullptr);
  EXPECT_FALSE(db.IsLoaded()) << "the registry keeps the accessor, emptied";
}

TEST_F(ConfigManagerTest, JsonWrapsAValueUnderData) {
  const nlohmann::json value = nlohmann::json::parse(R"([1, {"a": "x"}])");
  EXPECT_EQ(*ConfigManager::GetJsonString(&value), R"({"data":[1,{"a":"x"}]})");
  EXPECT_EQ((*ConfigManager::GetJsonObject(&value))["data"], value);
  EXPECT_FALSE(ConfigManager::GetJsonObject(nullptr));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Config is not find , JToken is null"));
}

TEST_F(ConfigManagerTest, RowClassesKeepTheColumnsAsSpelled) {
  FishingRodDB::Create();
  FishingRodDB::gi()->Init(R"({"FishingRod": [{"Id": 1, "RodLevel": "2"}]})");
  ASSERT_NE(FishingRodDB::gi()->GetDataById(1), nullptr);
  EXPECT_EQ(FishingRodDB::gi()->GetDataById(1)->RodLevel, 2);
}

}  // namespace
}  // namespace varel::game
