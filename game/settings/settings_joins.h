#pragma once
// What the settings screens ask of the login and the web API, filled by the top; an empty join reads as that
// service being absent (logged, nothing sent).
#include <string>

#include "engine/base/join.h"

namespace varel::game {

struct SettingsJoins {
  static SettingsJoins& Get();

  // The web API's gift-code redemption, which shows its own result texts.
  engine::RequiredJoin<void(const std::string& code)> redeemGiftCode{"SettingsJoins::redeemGiftCode"};
  // The guest account binding: keeps the platform user id, token and bind type for the bind request and
  // repeats the guest login (device id, empty password).
  engine::RequiredJoin<void(const std::string& uid, const std::string& token, int bindType)>
      repeatGuestLoginToBind{"SettingsJoins::repeatGuestLoginToBind"};
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireSettingsJoins();
}  // namespace varel::game
