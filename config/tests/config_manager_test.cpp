#include "config/config_manager.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/text_db.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class ConfigManagerTest : public varel::testing::GameTest {};

TEST_F(ConfigManagerTest, InitMakesEveryAccessorAndRegistersItByTableNameWithoutReading) {
  ConfigManager::Create();
  ConfigManager::gi()->Init();
  ASSERT_TRUE(TextDB::gi());
  ASSERT_TRUE(ItemDB::gi());
  EXPECT_FALSE(TextDB::gi()->IsLoaded()) << "no table is read yet";
  const ConfigManager::Table* text = ConfigManager::gi()->Find("Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->rowType, &engine::registry::Of<TextModel>());
  EXPECT_EQ(ConfigManager::gi()->Find("Nope"), nullptr);

  const size_t count = ConfigManager::gi()->tables.size();
  auto accessor = TextDB::gi();
  ConfigManager::gi()->Init();
  EXPECT_EQ(ConfigManager::gi()->tables.size(), count) << "a second Init changes nothing";
  EXPECT_EQ(TextDB::gi(), accessor);

  // The table file reaches its accessor by the registered name.
  text->load(nlohmann::json::parse(R"({"Text": [{"Id": 7, "Text": "seven"}]})"));
  ASSERT_NE(TextDB::gi()->GetDataById(7), nullptr);
  EXPECT_EQ(TextDB::gi()->GetDataById(7)->Text, "seven");
}

}  // namespace
}  // namespace varel::game
