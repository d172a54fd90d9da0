#pragma once
// The real client against the stand-in auth and logic servers: the test group set, the settings asset
// pointing at the stand-in, the login processors ready. Tests install the start-up steps they need and log in.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/auth_processor.h"
#include "net/logic_processor.h"
#include "net/net_joins.h"
#include "net/srp6.h"
#include "net/tests/net_fixture.h"
#include "tests/support/game_setting.h"
#include "tools/standin/servers.h"

namespace varel::testing {

class StandInTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    scene = "Login";
    game::SRP6::SetGroup(game::SRP6::MakeGroup(kTestSrpN, kTestSrpG));
    standIn = std::make_unique<standin::StandIn>("", game::SRP6::Group());
    standIn->logic.KeepReceived(true);  // the tests read what the client sent
    standIn->Start();
    WriteGameSetting(DataPath(), standIn->auth.Port());
    game::AuthProcessor::Init();
    game::LogicProcessor::Init();
  }
  void TearDown() override {
    if (standIn) standIn->Stop();
    game::SRP6::ClearGroup();
    NetTest::TearDown();
  }

  // An account with the password "pw" and, when given, the player's state (the stand-in's JSON form).
  [[nodiscard]] bool AddAccount(const std::string& name, const std::string& player = "") {
    const auto reg = game::SRP6::Register(game::SRP6::Group(), "pw");
    return standIn->accounts.Add(name, reg.salt, reg.verifier) &&
           (player.empty() || standIn->accounts.SetPlayer(name, player));
  }
  // Logs `name` on with "pw" and pumps until `done`; false when it did not come in time.
  [[nodiscard]] bool LogIn(const std::string& name, const std::function<bool()>& done) {
    net->ConnectAuth_Login(name, "pw");
    return Pump(done);
  }
  // Logs `name` on as above, the account's services left unstarted: the login counts as in once the client
  // would start them. For tests that speak to the logic server directly.
  [[nodiscard]] bool LogInWithoutServices(const std::string& name) {
    if (!servicesHeld_) {
      joins.Replace(game::NetJoins::Get().startAccountServices,
                    [this](const void*, game::CallBack<>) { servicesAsked_ = true; });
      servicesHeld_ = true;
    }
    servicesAsked_ = false;
    return LogIn(name, [this] { return servicesAsked_; });
  }
  // Sends `message` as `request` and pumps until the reply `reply`; that reply parsed, none when it did not come
  // or came as the server's error.
  template <class M>
  std::optional<M> Ask(int request, const google::protobuf::Message& message, int reply) {
    std::optional<game::TcpClientEventArgs> got;
    net->SendPktWithCallback(request, message, reply,
                             game::NetworkManager::Handler([&](game::TcpClientEventArgs a) { got = a; }));
    Pump([&] { return got.has_value(); });
    if (!got || got->hasErrors) return std::nullopt;
    M m;
    EXPECT_TRUE(m.ParseFromString(got->msg));
    return m;
  }

  std::unique_ptr<standin::StandIn> standIn;

 private:
  bool servicesHeld_ = false;
  bool servicesAsked_ = false;
};

}  // namespace varel::testing
