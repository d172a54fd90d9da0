/*
 * Registers the fields of the settings type for reflection and keeps the one loaded settings
 * object. gi() fills a shared slot on first use, the Utils accessors go through a check that
 * throws while the slot stays empty, and a reset handler clears it. Callers share the same object,
 * so a value overridden in memory is seen by the next reader without another load.
 */
#include "resources/game_setting.h"

#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/text.h"
#include "engine/loop/loop.h"
#include "engine/reflect/register.h"
#include "resources/resources_resets.h"

// A new setting needs a line here besides its member in the class, or reflection does not know it.
ENGINE_REGISTER(varel::game::GameSetting, void) {
  t.Field("VERSION", &varel::game::GameSetting::VERSION);
  t.Field("CDN_ADDRESS", &varel::game::GameSetting::CDN_ADDRESS);
  t.Field("NET_ASSETS", &varel::game::GameSetting::NET_ASSETS);
  t.Field("ip", &varel::game::GameSetting::ip);
  t.Field("port", &varel::game::GameSetting::port);
  t.Field("serverType", &varel::game::GameSetting::serverType);
  t.Field("HOT_UPDATE_VERSION", &varel::game::GameSetting::HOT_UPDATE_VERSION);
  t.Field("checkUpdateVer", &varel::game::GameSetting::checkUpdateVer);
  t.Field("copyrightWaitSeconds", &varel::game::GameSetting::copyrightWaitSeconds);
  t.Field("downloadTimeoutSeconds", &varel::game::GameSetting::downloadTimeoutSeconds);
  t.Field("cipherKey", &varel::game::GameSetting::cipherKey);
  t.Field("cipherIV", &varel::game::GameSetting::cipherIV);
  t.Field("loginStartupTimeoutSeconds", &varel::game::GameSetting::loginStartupTimeoutSeconds);
  t.Field("srpN", &varel::game::GameSetting::srpN);
  t.Field("srpG", &varel::game::GameSetting::srpG);
  t.Field("patchPublicKey", &varel::game::GameSetting::patchPublicKey);
  t.Field("packageDownloadHost", &varel::game::GameSetting::packageDownloadHost);
  t.Field("openApiHostNative", &varel::game::GameSetting::openApiHostNative);
  t.Field("openApiHostOversea", &varel::game::GameSetting::openApiHostOversea);
  t.Field("openApiHostVarelOversea", &varel::game::GameSetting::openApiHostVarelOversea);
  t.Field("openApiKey", &varel::game::GameSetting::openApiKey);
  t.Field("questionnaireKey", &varel::game::GameSetting::questionnaireKey);
  t.Field("appPackageId", &varel::game::GameSetting::appPackageId);
}

namespace varel::game {

namespace {
// The function-local static is built on the first call, so the slot does not depend on the
// initialisation order of other files.
std::shared_ptr<GameSetting>& Loaded() {
  static std::shared_ptr<GameSetting> settings;
  return settings;
}

// Returned as a shared pointer, so the object outlives a reset that clears the slot while the
// caller still reads from it.
std::shared_ptr<GameSetting> Required() {
  auto settings = GameSetting::gi();
  if (!settings) throw GameSettingError(std::string("no game settings at ") + GameSetting::kPath);
  return settings;
}
}  // namespace

std::shared_ptr<GameSetting> GameSetting::gi() {
  if (!Loaded()) {
    if (auto* asset = engine::resources::Load<engine::DataAsset>(kPath)) Loaded() = asset->As<GameSetting>();
  }
  return Loaded();
}

namespace Utils {
// Blanks are cut on reading; the stored address keeps them.
std::string ip() { return engine::Trim(Required()->ip); }
uint32_t port() { return Required()->port; }
}  // namespace Utils

}  // namespace varel::game

namespace varel::game::resets {
// The settings are read again after an engine reset.
void GameSettings() { engine::loop::AddResetHandler([] { Loaded().reset(); }); }
}  // namespace varel::game::resets
