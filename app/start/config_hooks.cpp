// What the config loading asks of the layers above it: the decipher of enciphered config texts (the network
// code's cipher, with its default key pair) and the loading text in the selected language.
#include "config/config_cipher.h"
#include "config/data_config.h"
#include "frame/prefs/language_setting.h"
#include "net/des_encrypt.h"

namespace varel::game {
namespace {

const bool g_configHooksInstalled = [] {
  SetConfigDecipher([](const std::string& text) { return DESEncrypt::Decrypt(text, "", ""); });
  DataConfig::SetLoadingText([] {
    auto language = LanguageSetting::gi();
    return language ? language->GetText("加载配置文件") : std::string("加载配置文件");
  });
  return true;
}();

}  // namespace
}  // namespace varel::game
