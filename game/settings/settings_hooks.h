#pragma once
// What the settings screens ask of the login and the web API, installed by their owners at start; an
// unset hook reads as that service being absent (logged, nothing sent).
#include <functional>
#include <string>

namespace varel::game {

struct SettingsHooks {
  // The web API's gift-code redemption, which shows its own result texts.
  std::function<void(const std::string& code)> redeemGiftCode;
  // The guest account binding: keeps the platform user id, token and bind type for the bind request and
  // repeats the guest login (device id, empty password).
  std::function<void(const std::string& uid, const std::string& token, int bindType)> repeatGuestLoginToBind;

  static SettingsHooks& Get() {
    static SettingsHooks hooks;
    return hooks;
  }
};

}  // namespace varel::game
