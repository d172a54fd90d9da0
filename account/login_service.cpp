#include "account/login_service.h"

#include <nlohmann/json.hpp>

#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/crypto/crypto.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/host.h"
#include "net/game_tcp_client.h"
#include "net/network_manager.h"

namespace varel::game {

namespace {

std::optional<PresetAccount>& PresetSlot() {
  static std::optional<PresetAccount> preset;
  return preset;
}

void Connect(const std::string& account, const std::string& password) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("LoginService: no network manager to log in with");
    return;
  }
  network->ConnectAuth_Login(account, password);
}

}  // namespace

bool LoginService::DevelopmentBuild() {
#ifdef VAREL_DEVELOPMENT
  return true;
#else
  return false;
#endif
}

std::optional<std::string> LoginService::LoadPresetAccount(const std::string& path) {
  if (!DevelopmentBuild()) return "preset accounts exist only in development builds";
  std::string why;
  const std::optional<std::string> text = engine::platform_files::ReadAll(path, &why, engine::platform_files::kSmallFileCap);
  if (!text) return "cannot read the preset account file " + path + ": " + why;
  const nlohmann::json json =
      engine::JsonWithinDepth(*text) ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!json.is_object() || !json.contains("account") || !json["account"].is_string() ||
      json["account"].get<std::string>().empty() || (json.contains("password") && !json["password"].is_string()))
    return "the preset account file " + path + " holds no {\"account\": text, \"password\": text}";
  PresetAccount preset;
  preset.account = json["account"].get<std::string>();
  preset.password = json.value("password", std::string());
  SetPresetAccount(std::move(preset));
  return std::nullopt;
}

void LoginService::SetPresetAccount(std::optional<PresetAccount> preset) {
  PresetSlot() = DevelopmentBuild() ? std::move(preset) : std::nullopt;
}

const std::optional<PresetAccount>& LoginService::Preset() { return PresetSlot(); }

std::string LoginService::GenerateRandomString(int length) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
  static constexpr char kAll[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  if (length <= 0) return out;
  // Two bytes per character: one picks it, one its case; 256 is no multiple of 26 or 36, so a draw at or
  // past the largest multiple is drawn again.
  auto pick = [](size_t n) {
    const unsigned limit = 256 - 256 % n;
    for (;;) {
      const auto b = engine::crypto::RandomBytes(1)[0];
      if (b < limit) return static_cast<size_t>(b % n);
    }
  };
  for (int i = 0; i < length; ++i) {
    char c = i == 0 ? kLetters[pick(26)] : kAll[pick(36)];
    if (c >= 'a' && c <= 'z' && (engine::crypto::RandomBytes(1)[0] & 1)) c = static_cast<char>(c - 'a' + 'A');
    out.push_back(c);
  }
  return out;
}

void LoginService::LoginWithNameAndPassword(const std::string& name, const std::string& password, bool, CallBack<>) {
  Connect(name.empty() ? engine::device::UniqueIdentifier() : name, password);
  Messenger::DispatchEvent(Notif::LOG_IN);
}

void LoginService::LogInWithPresetAccount() {
  const auto& preset = Preset();
  if (!preset) {
    engine::console::Warning("LoginService: no preset account is set");
    return;
  }
  Connect(preset->account, preset->password);
  Messenger::DispatchEvent(Notif::LOG_IN);
}

void LoginService::SuperLogInWithAccount(const std::string& name) {
  if (auto network = NetworkManager::gi()) network->ConnectAuth_SuperLogin(name);
  Messenger::DispatchEvent(Notif::LOG_IN);
}

void LoginService::LogInWithPresetRandomAccount() {
  auto host = engine::host::Current();
  std::string account = host ? host->GetCredential(kRandomAccountKey).value_or("") : "";
  std::string password = host ? host->GetCredential(kRandomPasswordKey).value_or("") : "";
  if (account.empty()) {
    account = GenerateRandomString(10);
    password.clear();
    if (host) {
      host->SetCredential(kRandomAccountKey, account);
      host->SetCredential(kRandomPasswordKey, password);
    }
  }
  Connect(account, password);
  Messenger::DispatchEvent(Notif::LOG_IN);
}

void LoginService::LogInWithToken(const std::string& token, const std::string& openId) {
  if (token.empty() || openId.empty()) {
    engine::console::Warning("Token/openId 为空");
    return;
  }
  if (auto client = GameTcpClient::gi()) client->Wait2NetReturn();
  if (auto sdk = SDKManager::gi()) sdk->UploadDeviceInfo(DeviceUpload::SendEnterServer);
  if (auto network = NetworkManager::gi()) network->ConnectAuth_TokenLogin(token, openId);
  Messenger::DispatchEvent(Notif::LOG_IN);
}

}  // namespace varel::game
