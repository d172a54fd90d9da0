#pragma once
// The game settings asset of the app's built-in resources ("ScriptableObjects/GameSetting.asset"): the auth
// server's address and port, the content host and the local content folder, and the start-up's waits.
// The patch key is read from the built-in asset only: nothing downloaded may replace it.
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

  std::string ip;
  uint32_t port = 0;
  // Content host address without a trailing "/" ("http://host:port" or "file:///folder").
  std::string cdn;
  // The content folder's name, on the content host and in the local data folder.
  std::string netAssets = "NetAssets";
  // The asset header folder inside the content folder (the platform's bundles and patches).
  std::string assetHeader = "Android";
  // How long the start-up waits for the legal notice before going on without it.
  float copyrightWaitSeconds = 3;
  // Time-out of one file download from the content host.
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
