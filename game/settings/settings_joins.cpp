// The settings service reaches the character stage's main background through its join: the stage sits
// above the account.
#include "game/settings/settings_joins.h"

#include "account/account_joins.h"
#include "engine/base/join.h"
#include "game/models/live2_d_capture.h"

namespace varel::game {

SettingsJoins& SettingsJoins::Get() {
  static SettingsJoins joins;
  return joins;
}

void WireSettingsJoins() {
  const engine::joins::WiringStep step("WireSettingsJoins");
  AccountJoins::Get().setMainViewBGName = [](const std::string& name) { Live2DCapture::MainViewBGName = name; };
}

}  // namespace varel::game
