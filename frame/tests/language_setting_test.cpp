/*
 * Checks text lookup against the asset in the source tree. Known keys give text, an argument fills
 * the placeholder, a missing key gives an empty string and an error in the log, and a change of
 * type gives Traditional text.
 */
#include "frame/prefs/language_setting.h"

#include "engine/assets/resources.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class LanguageSettingTest : public varel::testing::GameTest {};

TEST_F(LanguageSettingTest, BuiltInAssetTextsAndPlaceholders) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  auto setting = LanguageSetting::gi();
  ASSERT_NE(setting, nullptr);
  for (const char* key : {"网络异常,是否重试", "网络配置异常", "发现新版本", "游戏需要下载M资源,是否下载", "修复",
                          "修复完毕", "解析配置文件", "初始化资源中", "加载网络资源", "加载配置文件", "取消", "确认"})
    EXPECT_NE(setting->GetText(key), "") << key;

  EXPECT_EQ(setting->GetText("游戏需要下载M资源,是否下载", {"12"}), "游戏需要下载12M资源,是否下载?");
  // The cache keeps the placeholder: a second value starts again from it.
  EXPECT_EQ(setting->GetText("游戏需要下载M资源,是否下载", {"30"}), "游戏需要下载30M资源,是否下载?");
  log.Clear();
  EXPECT_EQ(setting->GetText("没有这一行"), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no finded languagesetting text:没有这一行"));

  setting->type = LanguageSetting::LanguageType::Traditional;
  // Emptied along with the change of type, so that the lookup below cannot be answered from an
  // entry loaded under the earlier one.
  setting->map.clear();
  EXPECT_EQ(setting->GetText("修复"), "修復");
}

}  // namespace
}  // namespace varel::game
