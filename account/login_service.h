#pragma once
// The entry points that start an auth connection, one per way of logging in, and the pending binding of a
// guest account that the account-binding tab writes and the auth layer reads.
#include <optional>
#include <string>

#include "account/sdk_manager.h"
#include "core/callback.h"
#include "core/singleton.h"

namespace varel::game {

// The development account of the test logins: a setting read from a file, never part of the code. Only
// development builds take one.
struct PresetAccount {
  std::string account;
  std::string password;
};

class LoginService : public BaseService<LoginService> {
 public:
  static constexpr const char* kRandomAccountKey = "PRESET_RANDOM_ACCOUNT";
  static constexpr const char* kRandomPasswordKey = "PRESET_RANDOM_PASSWORD";

  // The pending binding of a guest account to a platform account.
  std::string UID;
  std::string Token;
  DefaultAccountBindType BindingType = DefaultAccountBindType::None;

  // An empty name is the device's unique identifier; hasName and onError are not used.
  void LoginWithNameAndPassword(const std::string& name, const std::string& password, bool hasName = true,
                                CallBack<> onError = {});
  // The preset development account; logged and nothing else when none is set.
  void LogInWithPresetAccount();
  void SuperLogInWithAccount(const std::string& name);
  // A random account made once per install, kept in protected storage with its (empty) password.
  void LogInWithPresetRandomAccount();
  // Both are needed: an empty one is logged and nothing is sent.
  void LogInWithToken(const std::string& token, const std::string& openId);

  // Whether this build takes a preset account at all.
  static bool DevelopmentBuild();
  // Reads {"account": ..., "password": ...} from a settings file; the error text when the file cannot be
  // read, holds no account, or the build is not a development build.
  static std::optional<std::string> LoadPresetAccount(const std::string& path);
  static void SetPresetAccount(std::optional<PresetAccount> preset);
  static const std::optional<PresetAccount>& Preset();

  // 10 characters: the first a letter, the others letters or digits, each letter upper-case with
  // probability 1/2, from a secure random source.
  static std::string GenerateRandomString(int length);
};

}  // namespace varel::game
