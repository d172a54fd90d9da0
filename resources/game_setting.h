#pragma once
// The game settings asset of the app's built-in resources ("ScriptableObjects/GameSetting.asset"): the auth
// server's address and port.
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
