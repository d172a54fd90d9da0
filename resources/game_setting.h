#pragma once
// The connection settings built into the app ("ScriptableObjects/GameSetting.asset"): content host, asset
// folder, auth server address and port, server id; the game settings step overrides them in memory at
// every start. The same field names are the JSON keys of the settings files.
//
// Besides them the build's own settings: the HTTP time-outs and the code patch key. Those are read from
// the built-in asset only: no settings file may replace them.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/reflect/reflect.h"

namespace varel::game {

// The settings asset is missing or unreadable where a value of it is needed.
class GameSettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameSetting : public engine::Reflected {
 public:
  static constexpr const char* kPath = "ScriptableObjects/GameSetting";

  std::string VERSION;
  // Content host address without a trailing "/" ("http://host:port").
  std::string CDN_ADDRESS;
  // The asset folder's name, on the content host and in the download cache.
  std::string NET_ASSETS;
  std::string ip;
  uint32_t port = 0;
  // Server (zone) id of the reports.
  int serverType = 1;
  std::string HOT_UPDATE_VERSION;
  bool checkUpdateVer = true;

  // How long the start-up waits for the legal notice before going on without it.
  float copyrightWaitSeconds = 3;
  // Time-out of every other request to the content host (settings, lists, files, patches).
  float downloadTimeoutSeconds = 60;
  // The default key (8 bytes) and IV (its first 8 bytes serve) of the config texts' cipher: the pair the
  // shipped config files were enciphered with.
  std::string cipherKey;
  std::string cipherIV;
  // How long the logic login's start-up may take before the player is sent back to the login screen.
  float loginStartupTimeoutSeconds = 45;
  // The SRP-6 group of the auth logon, which the auth server must share: the modulus N (a 256-bit prime, in
  // hex digits) and the generator g (below 256).
  std::string srpN;
  uint32_t srpG = 0;
  // Ed25519 public key (64 hex digits) that code patches must be signed with; empty refuses every patch.
  std::string patchPublicKey;
  // The host that serves app packages of the channels that download them directly.
  std::string packageDownloadHost;
  // The publisher's web API: its host ("name" or "name:port") per build variant, and the signing secret
  // shared with it (32 characters).
  std::string openApiHostNative;
  std::string openApiHostOversea;
  std::string openApiHostVarelOversea;
  std::string openApiKey;
  // The signing secret shared with the questionnaire service (32 characters); empty signs no link.
  std::string questionnaireKey;
  // The app's package identifier, which names its store page.
  std::string appPackageId;

  // Loaded on first use and kept; null when the asset is missing (the next call looks again).
  static std::shared_ptr<GameSetting> gi();
};

namespace Utils {
// The auth server address of the game settings without surrounding blanks, and its port. Throw
// GameSettingError without a settings asset.
std::string ip();
uint32_t port();
}  // namespace Utils

}  // namespace varel::game
