#include "net/net_joins.h"

#include <string>

#include "core/core_joins.h"
#include "engine/base/join.h"
#include "net/des_encrypt.h"
#include "net/game_tcp_client.h"

namespace varel::game {

NetJoins& NetJoins::Get() {
  static NetJoins joins;
  return joins;
}

void WireNetJoins() {
  const engine::joins::WiringStep step("WireNetJoins");
  // Config texts read through core are deciphered with this library's cipher and its default key pair.
  CoreJoins& core = CoreJoins::Get();
  core.decipher = [](const std::string& text) { return DESEncrypt::Decrypt(text, "", ""); };
  // The time manager writes the client's copy of the time scale whenever the client exists.
  core.networkTimeScale = [](float value) {
    if (auto client = GameTcpClient::gi()) client->timeScale = value;
  };
}

}  // namespace varel::game
